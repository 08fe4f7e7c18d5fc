/*
 * Feeds byte strings through a SpanSource into a TextReader, by way of lines_of, and compares the
 * lines that come back.
 */
#include "platform/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// Every line read_line gives, with its line feed, until the end.
std::vector<std::string> lines_of(const std::string& bytes, std::size_t max_chars = 256) {
  SpanSource source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  TextReader reader(source);
  std::vector<std::string> lines;
  std::string line(max_chars + 1, '\0');
  long n;
  // A negative result ends the loop. The returned length, not a NUL, sets each line's size, so
  // zero bytes survive.
  while ((n = reader.read_line(line.data(), max_chars)) >= 0)
    lines.emplace_back(line.data(), static_cast<std::size_t>(n));
  return lines;
}

TEST(TextReader, DropsEveryCarriageReturn) {
  EXPECT_EQ(lines_of("a\r\nb\rc\n"), (std::vector<std::string>{"a\n", "bc\n"}));
}

TEST(TextReader, CtrlZEndsTheInput) {
  // The literal is split after \x1A because a hex escape would take the following c as another
  // digit.
  EXPECT_EQ(lines_of("a\nb\x1A"
                     "c\nd\n"),
            (std::vector<std::string>{"a\n", "b"}));
}

TEST(TextReader, LastLineWithoutLineFeedKeepsItsCharacters) {
  EXPECT_EQ(lines_of("a\nlast"), (std::vector<std::string>{"a\n", "last"}));
}

TEST(TextReader, CutsALongLineAndGivesTheRestAsTheNextLine) {
  EXPECT_EQ(lines_of("abcdefg\n", 3), (std::vector<std::string>{"abc", "def", "g\n"}));
  // Exactly max characters leaves the line feed alone for the next read.
  EXPECT_EQ(lines_of("abc\n", 3), (std::vector<std::string>{"abc", "\n"}));
}

TEST(TextReader, KeepsNulBytesAsCharacters) {
  // The explicit length of 4 keeps the bytes after the NUL, where a plain literal would stop.
  std::string bytes("a\0b\n", 4);
  auto lines = lines_of(bytes);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string("a\0b\n", 4));
}

TEST(TextReader, ReadsAcrossBlockBoundaries) {
  std::string bytes;
  // 50 lines of 202 bytes make 10100 in all; neighbouring lines differ in letter, so a lost or
  // repeated one shows.
  for (int i = 0; i < 50; ++i) bytes += std::string(200, static_cast<char>('a' + i % 26)) + "\r\n";
  auto lines = lines_of(bytes);
  ASSERT_EQ(lines.size(), 50u);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(lines[static_cast<std::size_t>(i)], std::string(200, static_cast<char>('a' + i % 26)) + "\n");
}

}  // namespace
}  // namespace vx
