/*
 * Checks the bytes that AnsiScreenWriter produces for the heading boxes, the credit box and a
 * score row. A fixture sends the writer through a buffered stream into a string, and the tests
 * compare that string with lines put together from named colour escapes, so a misplaced escape
 * fails even where the screen would look the same. The last test drops the escapes and compares
 * what is left with TextScreenWriter's output for the same boxes.
 */
#include "bulletin/ansi_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <span>

#include "bulletin/expected_screens.h"
#include "bulletin/text_writer.h"
#include "platform/files/memory_files.h"

namespace vx {
namespace {

using namespace vx::test;

// Fills the entries from the first on, narrowing each value to 16 bits. The first is the
// background and the rest are pairs of attribute and foreground: in kColours, 40 and the pair 1,36
// become the escape 0;1;36;40.
ColourTable table(std::initializer_list<int> values) {
  ColourTable t;
  std::size_t i = 0;
  for (int v : values) t.entries[i++] = static_cast<std::int16_t>(v);
  return t;
}

// 40; 1,36; 0,36; 1,33; 0,33; 1,37; 1,32; 0,37; 1,35
const ColourTable kColours = table({40, 1, 36, 0, 36, 1, 33, 0, 33, 1, 37, 1, 32, 0, 37, 1, 35});
const std::string kHeadTL = "\x1B[0;1;36;40m";
const std::string kHeadBR = "\x1B[0;0;36;40m";
const std::string kCreditTL = "\x1B[0;1;33;40m";
const std::string kCreditBR = "\x1B[0;0;33;40m";
const std::string kTitle = "\x1B[0;1;37;40m";
const std::string kColumn = "\x1B[0;1;32;40m";
const std::string kScore = "\x1B[0;0;37;40m";
const std::string kCreditText = "\x1B[0;1;35;40m";
const std::string kEnd = " \x1B[0m\r\n";

// Flushes first, since the stream may still hold text, then empties the target, so each call
// returns just what was written since the last one.
std::string written(StringTarget& target, TextOutputStream& out) {
  out.flush();
  std::string s = target.data;
  target.data.clear();
  return s;
}

// A writer with the colours above, and what it has written so far.
class AnsiWriterTest : public ::testing::Test {
 protected:
  // The qualified name is needed: inside the class, this member hides the free function.
  std::string written() { return vx::written(target, out); }
  StringTarget target;
  TextOutputStream out{&target};
  AnsiScreenWriter writer{out, kColours};
};

// The top rule changes colour at its right corner, the bottom rule right after its left one;
// either way a rule has two colour escapes.
const std::string kTopRule = kHeadTL + " \xDA" + rule() + kHeadBR + "\xBF" + kEnd;
const std::string kBottomRule = kHeadTL + " \xC0" + kHeadBR + rule() + "\xD9" + kEnd;

TEST_F(AnsiWriterTest, AlltimeBoxOpensItsTextColoursBeforeTheLeadingSpaces) {
  writer.write_heading_box(HeadingKind::alltime);
  std::string expected = kTopRule;
  expected += kHeadTL + " \xB3" + kTitle + sp(16) + kAlltimeTitle + sp(16) + kHeadBR + "\xB3" + kEnd;
  expected += kHeadTL + " \xB3" + kColumn + sp(39) + kColumns1 + sp(14) + kHeadBR + "\xB3" + kEnd;
  expected += kHeadTL + " \xB3" + kColumn + sp(10) + kColumns2 + sp(3) + kHeadBR + "\xB3" + kEnd;
  expected += kBottomRule;
  EXPECT_EQ(written(), expected);
}

TEST_F(AnsiWriterTest, OtherBoxesOpenTheirTextColoursAfterTheLeadingSpaces) {
  // All but the first, the alltime box.
  for (const HeadingTitle& c : std::span(kHeadingTitles).subspan(1)) {
    writer.write_heading_box(c.kind);
    std::string expected = kTopRule;
    expected += kHeadTL + " \xB3" + sp(c.before) + kTitle + c.title + sp(c.after) + kHeadBR + "\xB3" + kEnd;
    expected += kHeadTL + " \xB3" + sp(39) + kColumn + kColumns1 + sp(14) + kHeadBR + "\xB3" + kEnd;
    expected += kHeadTL + " \xB3" + sp(10) + kColumn + kColumns2 + sp(3) + kHeadBR + "\xB3" + kEnd;
    expected += kBottomRule;
    EXPECT_EQ(written(), expected);
  }
}

TEST_F(AnsiWriterTest, CreditBoxPutsItsTrailingSpacesAfterTheRightEdgeColour) {
  writer.write_credit_box();
  std::string top = kCreditTL + " \xDA" + rule() + kCreditBR + "\xBF" + kEnd;
  std::string line = kCreditTL + " \xB3" + sp(4) + kCreditText + kCredit + kCreditBR + sp(3) + "\xB3" + kEnd;
  std::string bottom = kCreditTL + " \xC0" + kCreditBR + rule() + "\xD9" + kEnd;
  EXPECT_EQ(written(), top + line + bottom);
  // 12 + 2 + 75 + 12 + 1 + 7: a colour, the space and corner, the rule, a colour, the other corner
  // and the line end. The text line has one colour more, hence 121.
  EXPECT_EQ(top.size(), 109u);
  EXPECT_EQ(line.size(), 121u);
}

TEST_F(AnsiWriterTest, ScoreRowLineIs97BytesForAnOrdinaryRow) {
  writer.write_score_row(make_score_row(fallback_record()));
  std::string got = written();
  // 13 spaces, the name, 14 spaces; the numbers in their columns.
  EXPECT_EQ(got, kScore + "             NoOneYet              " + "           0      0           0  00-00-0000" + kEnd);
  // 12 bytes of colour, 78 of row and 7 of line end.
  EXPECT_EQ(got.size(), 97u);
}

TEST_F(AnsiWriterTest, LineSizesWithTwelveByteEscapes) {
  writer.write_heading_box(HeadingKind::top_ten);
  std::string got = written();
  std::vector<std::size_t> sizes;
  // The size includes the line feed itself, hence the + 1.
  for (std::size_t start = 0, end; (end = got.find('\n', start)) != std::string::npos; start = end + 1) {
    sizes.push_back(end - start + 1);
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{109, 121, 121, 121, 109}));
}

TEST_F(AnsiWriterTest, NumbersAreWrittenAsStored) {
  // Entries 1 and 2 colour the top left of the heading, 13 and 14 the score row. Odd values such
  // as 300 and -32768 must come out in decimal as they are, neither clamped nor dropped.
  ColourTable odd = table({0, -1, 300, 0, 36, 1, 33, 0, 33, 1, 37, 1, 32, 7, -32768, 1, 35});
  AnsiScreenWriter(out, odd).write_score_row(make_score_row(fallback_record()));
  std::string got = written();
  EXPECT_EQ(got.substr(0, 16), "\x1B[0;7;-32768;0m ");
  AnsiScreenWriter(out, odd).write_heading_box(HeadingKind::alltime);
  got = written();
  EXPECT_EQ(got.substr(0, 14), "\x1B[0;-1;300;0m ");
}

// With the escapes taken out, every box line is the text screen's line with
// one more space before the line end.
TEST(AnsiWriter, WithoutEscapesEqualsTheTextScreenPlusOneSpace) {
  StringTarget ansi_target;
  StringTarget text_target;
  TextOutputStream ansi_out(&ansi_target);
  TextOutputStream text_out(&text_target);
  AnsiScreenWriter ansi(ansi_out, kColours);
  TextScreenWriter text(text_out);
  for (HeadingKind k :
       {HeadingKind::alltime, HeadingKind::last_month, HeadingKind::top_ten, HeadingKind::single_game}) {
    ansi.write_heading_box(k);
    text.write_heading_box(k);
  }
  ansi.write_credit_box();
  text.write_credit_box();
  // The pattern takes any run of digits, minus signs and semicolons, so the reset at each line end
  // goes along with the colours.
  std::string stripped = std::regex_replace(written(ansi_target, ansi_out), std::regex("\x1B\\[[-0-9;]*m"), "");
  std::string expected;
  for (char c : written(text_target, text_out)) {
    if (c == '\r') expected += ' ';
    expected += c;
  }
  EXPECT_EQ(stripped, expected);
}

}  // namespace
}  // namespace vx
