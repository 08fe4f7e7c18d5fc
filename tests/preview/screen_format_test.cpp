/*
 * Checks that a screen's format is judged from its bytes alone, and that binary data is told from
 * text that holds some control bytes.
 */
#include "preview/screen_format.h"

#include <gtest/gtest.h>

#include <string>

#include "preview_test_support.h"

namespace vxpreview {
namespace {

using testing::bytes_of;

// "!|" counts only at the start of a line, and there it outranks an earlier ANSI escape.
TEST(Format, IsTakenFromTheContent) {
  struct Case {
    const char* content;
    ScreenFormat format;
  } cases[] = {
      {"!|1K|w0010271610\r\n", ScreenFormat::rip},      {"Header line\r\n!|1K\r\n", ScreenFormat::rip},
      {"\x1B[0;1;36;40m \xDA\r\n", ScreenFormat::ansi}, {" \xDA\xC4\xBF\r\n", ScreenFormat::text},
      {"a !| in the middle\r\n", ScreenFormat::text},   {"\x1B[0m\r\n!|1K\r\n", ScreenFormat::rip},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_format(bytes_of(c.content)), c.format) << c.content;
}

TEST(Format, BinaryDataIsToldFromText) {
  EXPECT_FALSE(looks_binary(bytes_of("\x1B[0;1;33;44m Name\t12\r\n\x1A")));
  // The explicit length 5 keeps the NUL and the byte after it.
  EXPECT_TRUE(looks_binary(bytes_of(std::string("MZ\x90\0\x03", 5))));
  EXPECT_TRUE(looks_binary(bytes_of("\x01\x02\x03\x04\x05\x06 abc")));
}

}  // namespace
}  // namespace vxpreview
