#include "preview/ansi_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "preview/html_writer.h"
#include "preview_test_support.h"

namespace vxpreview {
namespace {

using testing::bytes_of;

// The rows as text: each written cell's character, '.' for a cell that
// nothing was written to, up to the last written cell of the row.
std::vector<std::string> layout(const std::string& bytes) {
  AnsiScreen screen = interpret_ansi(bytes_of(bytes), 100);
  std::vector<std::string> rows;
  for (const auto& row : screen.rows) {
    std::string text;
    for (const AnsiCell& cell : row) text += cell.written ? static_cast<char>(cell.character) : '.';
    text.erase(text.find_last_not_of('.') + 1);
    rows.push_back(text);
  }
  return rows;
}

using Rows = std::vector<std::string>;

TEST(AnsiScreen, BytesAreLaidOutAsThePictureShowsThem) {
  struct Case {
    std::string bytes;
    Rows rows;
  } cases[] = {
      {"ab\r\ncd", {"ab", "cd"}},
      {"ab\r\n\r\ncd\r\n", {"ab", "", "cd"}},
      {"a\rb", {"ab"}},          // a carriage return moves nothing
      {"a\tb", {"a........b"}},  // a tab is 8 columns on
      {std::string(81, 'x'), {std::string(80, 'x'), "x"}},
      {std::string(80, 'x') + "\r\ny", {std::string(80, 'x'), "", "y"}},
      {"abc\x1A"
       "def",
       {"abc"}},  // Ctrl-Z ends the file
      {"\x1B[2Cx", {"..x"}},
      {"\x1B[3;5Hy", {"", "", "....y"}},
      {"\x1B[;3Hy", {"..y"}},
      {"ab\x1B[1Dc", {"ac"}},
      {"a\r\nb\x1B[Ac", {"ac", "b"}},
      {"\x1B[2Bz", {"", "", "z"}},
      {"\x1B[sab\x1B[uc", {"cb"}},
      {"junk\r\nmore\x1B[2Jz", {"z"}},
      {"\x1B[?25hX\x1B[0KY", {"XY"}},  // other escapes are skipped
      {"\x1Bx", {"x"}},                // an escape without "[" draws nothing
      // An escape inside an unfinished sequence starts a new one.
      {"\x1B[\x1B[0mx", {"x"}},
      {"\x1B[12;\x1B[2Cx", {"..x"}},
      {"\x1B[\x1B\x1B[Hx", {"x"}},
      {"\x07\x08\x0C\x01", {"\x07\x08\x0C\x01"}},  // control bytes are characters
  };
  for (const Case& c : cases) EXPECT_EQ(layout(c.bytes), c.rows) << c.bytes;
}

TEST(AnsiScreen, ColourEscapesSelectThePaletteEntries) {
  // Foreground and background of the cell "X", as kAnsiPalette indices:
  // 30-37 and 40-47 in SGR order, bold adding 8 to the foreground, blink
  // adding nothing (iCE colours off), reverse swapping them with the bright
  // bit kept on the foreground.
  struct Case {
    const char* bytes;
    int foreground, background;
  } cases[] = {
      {"X", 7, 0},
      {"\x1B[1;33;44mX", 11, 4},
      {"\x1B[1m\x1B[31mX", 9, 0},
      {"\x1B[31;1mX", 9, 0},
      {"\x1B[1;31m\x1B[0;32mX", 2, 0},
      {"\x1B[5;34;47mX", 4, 7},
      {"\x1B[7mX", 0, 7},
      {"\x1B[1;36;41;7mX", 9, 6},
      {"\x1B[7;27mX", 7, 0},
      {"\x1B[0;1;37;40mX", 15, 0},
      {"\x1B[32;45mX", 2, 5},
      // The unfinished sequence before the escape changes nothing.
      {"\x1B[1;44\x1B[31mX", 1, 0},
  };
  for (const Case& c : cases) {
    AnsiScreen screen = interpret_ansi(bytes_of(c.bytes), 10);
    ASSERT_EQ(screen.rows.size(), 1u) << c.bytes;
    const AnsiCell& cell = screen.rows[0][0];
    EXPECT_EQ(cell.character, 'X') << c.bytes;
    EXPECT_EQ(cell.foreground, c.foreground) << c.bytes;
    EXPECT_EQ(cell.background, c.background) << c.bytes;
  }
}

TEST(AnsiScreen, RowsPastTheLimitAreNotKept) {
  EXPECT_EQ(interpret_ansi(bytes_of("a\nb\nc\nd\n"), 2).rows.size(), 2u);
  EXPECT_EQ(interpret_ansi(bytes_of("\x1B[999999Bx"), 5).rows.size(), 0u);
}

TEST(HtmlScreen, RowsAreLinesOfTextWithColouredRuns) {
  AnsiScreen screen = interpret_ansi(bytes_of("\r\n\x1B[1;33;44mAB\x1B[0m<&\r\n\x1B[2CC\xC4"), 10);
  // The line feed after <pre> is eaten by the HTML parser; the one after it
  // is the empty first row.
  const std::string rows =
      "<pre class=\"vx\">\n"
      "\n"
      "<span class=\"f11 b4\">AB</span>&lt;&amp;\n"
      "  C\u2500</pre>\n";
  // In a box that scrolls and takes focus: a region to read.
  EXPECT_EQ(html_screen(screen, "top"),
            "<div class=\"screen\" tabindex=\"0\" role=\"region\" aria-label=\"top\">\n" + rows + "</div>\n");
}

// The bound counts the rows the cursor reaches, the last one too even when
// nothing is written on it: every row of the picture, wraps and tabs
// included, and never fewer.
TEST(AnsiScreen, RowsReachedBoundTheRowsDrawn) {
  struct Case {
    std::string bytes;
    long rows;
  } cases[] = {
      {"one line", 1},
      {"a\r\nb\r\n", 3},
      {"\x1B[10Bx", 11},
      {"\x1B[B\x1B[0;1;33;44mx", 2},
      {"\x1B[30;1Hx\r\n", 31},
      {"\x1B[99999999Bx", 1000001},  // parameters stop at 1,000,000
      {"a\n\x1A\n\n\n", 2},          // the picture ends at the Ctrl-Z
      // Long lines wrap at column 80: the 208,000-byte file without a line
      // feed is 2,600 rows.
      {std::string(80, 'x'), 1},
      {std::string(81, 'x'), 2},
      {std::string(208000, 'x'), 2600},
      {std::string(80, 'x') + "\r\n", 3},
      // Tabs: ten of them reach column 80, so the next character wraps;
      // 70 columns and a tab leave two cells on the row.
      {std::string(10, '\t') + "x", 2},
      {std::string(70, 'x') + "\tab", 1},
      {std::string(70, 'x') + "\tabc", 2},
      // Cursor moves on a wrapped row count from the row it wrapped to.
      {std::string(85, 'x') + "\x1B[3B\x1B[2Ay", 5},
      {std::string(80, 'x') + "\x1B[s\r\n\x1B[uz", 3},
  };
  for (const Case& c : cases) {
    std::string shown = c.bytes.substr(0, 40);
    EXPECT_EQ(reachable_rows(bytes_of(c.bytes)), c.rows) << shown;
    // One row more than the bound is kept, if any is drawn there.
    long keep = std::min(c.rows + 1, 3000L);
    long drawn = static_cast<long>(interpret_ansi(bytes_of(c.bytes), keep).rows.size());
    EXPECT_LE(drawn, c.rows) << shown;
  }
}

}  // namespace
}  // namespace vxpreview
