/*
 * Checks how RIPscrip bytes become commands and text lines, and how a file is measured before
 * drawing. Most parser cases run through one helper that flattens the parsed items into name and
 * body pairs, so a whole file is compared as a list. Bodies come out still quoted; unquoting and
 * base-36 number reading are separate steps with tables of their own. The last two tests hold the
 * measured counts against the parser's items and try each size bound on both sides.
 */
#include "preview/rip_parser.h"

#include <gtest/gtest.h>

#include "preview_test_support.h"

namespace vxpreview {
namespace {

using testing::bytes_of;

struct Command {
  std::string name, body;
  bool operator==(const Command&) const = default;
};

// Drops the line numbers and gives text items the name "text", so order, splitting and raw bodies
// can be compared at once.
std::vector<Command> commands_of(const std::string& rip) {
  std::vector<Command> out;
  for (const RipItem& item : parse_rip(bytes_of(rip)))
    out.push_back(item.kind == RipItem::Kind::command ? Command{item.name, item.body} : Command{"text", item.body});
  return out;
}

// A level digit belongs to the name, as in "1K", while digits after the letter start the body:
// "W00" is "W" with "00".
TEST(RipParser, CommandsOfOneLineAreSplitAtEachBarWithTheirLevelDigits) {
  EXPECT_EQ(commands_of("!|1K|w0010271610|W00|=00000001\r\n"),
            (std::vector<Command>{{"1K", ""}, {"w", "0010271610"}, {"W", "00"}, {"=", "00000001"}}));
}

TEST(RipParser, ButtonsJoinedWithoutALineEndAreTwoCommands) {
  EXPECT_EQ(commands_of("!|1U0U14GY1K0000<>Games<>|1U0U1KGY200000<>User Name<>\r\n"),
            (std::vector<Command>{{"1U", "0U14GY1K0000<>Games<>"}, {"1U", "0U1KGY200000<>User Name<>"}}));
}

TEST(RipParser, AQuotedBarStaysInsideTheText) {
  EXPECT_EQ(commands_of("!|1U0000000000000<>a\\|b<>\n"), (std::vector<Command>{{"1U", "0000000000000<>a\\|b<>"}}));
}

TEST(RipParser, ABackslashAtTheEndOfALineContinuesTheCommand) {
  // The example of the description: a command split across two lines.
  EXPECT_EQ(commands_of("!|c02|L0203\\\r\n0405\r\n"), (std::vector<Command>{{"c", "02"}, {"L", "02030405"}}));
}

// The escapes in the literal leave three backslashes before the newline. The first two are a
// quoted backslash and stay in the body until unquoting makes them one; the third joins the lines
// and vanishes.
TEST(RipParser, ThreeClosingBackslashesAreALiteralBackslashAndAContinuation) {
  // The temporary string ends with this statement, so the items must not point into the input.
  auto items = parse_rip(bytes_of("!|@2233this is a text line with a literal \\\\\\\nused in the message\n"));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(unquote_rip_text(items[0].body), "2233this is a text line with a literal \\used in the message");
}

// A command line needs its "!" in the first column: one leading space makes " !|1K" text. The
// backslash after "C:" is kept and joins nothing.
TEST(RipParser, LinesThatAreNoCommandsAreTextEvenWhenTheyEndInABackslash) {
  EXPECT_EQ(commands_of("Welcome to C:\\\r\nBBS |1K\r\n !|1K\r\n!|1K\r\n"),
            (std::vector<Command>{{"text", "Welcome to C:\\"}, {"text", "BBS |1K"}, {"text", " !|1K"}, {"1K", ""}}));
}

// The L command stands on the fourth line of the input but reports 3, where its continued line
// began; the B after it still counts both lines and reports 5.
TEST(RipParser, ItemsCarryTheLineTheyBeganOn) {
  auto items = parse_rip(bytes_of("!|1K\r\nheader\r\n!|c0\\\r\n1|L00000101\r\n!|B"));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].line, 1);
  EXPECT_EQ(items[1].line, 2);
  EXPECT_EQ(items[2].line, 3);
  EXPECT_EQ(items[3].line, 3);
  EXPECT_EQ(items[4].line, 5);
  EXPECT_EQ(items[2].body, "01");
}

// A lone backslash at the very end has nothing to quote and is kept.
TEST(RipParser, UnquotingDropsTheBackslashBeforeAnyCharacter) {
  struct Case {
    const char* quoted;
    const char* plain;
  } cases[] = {
      {"Save \\| Quit \\! \\\\ end", "Save | Quit ! \\ end"},
      {"C:\\DOS", "C:DOS"},
      {"\\$DATE\\$ \\<\\>", "$DATE$ <>"},
      {"trailing \\", "trailing \\"},
      {"\\\\\\|", "\\|"},
  };
  for (const Case& c : cases) EXPECT_EQ(unquote_rip_text(c.quoted), c.plain) << c.quoted;
}

// "HR" is 17 * 36 + 27 = 639. A field that runs past the end or holds a non-digit gives -1, but a
// width of zero gives 0 even on empty text.
TEST(RipParser, NumbersAreFixedWidthBase36) {
  struct Case {
    const char* text;
    std::size_t pos, width;
    long value;
  } cases[] = {
      {"0K", 0, 2, 20},    {"H8", 0, 2, 620},   {"6W", 0, 2, 248}, {"HR9P", 0, 2, 639},
      {"HR9P", 2, 2, 349}, {"0074", 0, 4, 256}, {"1", 0, 1, 1},    {"0", 0, 2, -1},
      {"0-", 0, 2, -1},    {"", 0, 0, 0},       {"AB", 3, 1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(rip_number(c.text, c.pos, c.width), c.value) << c.text;
}

// The counts that judge a file before it is drawn are never fewer than
// what the parser takes apart.
TEST(RipExtent, CommandsTextLinesAndTextBytesAreCounted) {
  struct Case {
    std::string rip;
    std::size_t commands, text_lines, text_bytes;
  };
  // Line ends are not counted as text bytes: "Hello", "world|x\" and "more" make 5 + 8 + 4 = 17.
  // Empty lines still count as lines.
  const Case cases[] = {
      {"", 0, 0, 0},
      {"!|L0000HR9P|c0E\r\n", 2, 0, 0},
      {"!|1U0000HR9P0000<>a\\|b<>\r\n", 1, 0, 0},  // a quoted bar is no command
      {"!|L0000\\\r\nHR9P|c0E\r\n", 2, 0, 0},      // continued on the next line
      {"\x01|L0000HR9P\r\n\x02|c0E", 2, 0, 0},
      {"Hello\r\n!|c0E\r\nworld|x\\\r\nmore\n", 1, 3, 17},  // text lines end no command
      {"\n\n\n", 0, 3, 0},
  };
  for (const Case& c : cases) {
    RipExtent extent = measure_rip(bytes_of(c.rip));
    EXPECT_EQ(extent.commands, c.commands) << c.rip;
    EXPECT_EQ(extent.text_lines, c.text_lines) << c.rip;
    EXPECT_EQ(extent.text_bytes, c.text_bytes) << c.rip;
    std::size_t parsed = 0;
    for (const RipItem& item : parse_rip(bytes_of(c.rip))) parsed += item.kind == RipItem::Kind::command;
    EXPECT_GE(extent.commands, parsed) << c.rip;
  }
}

// A file is drawn up to each bound and refused one past it, with the count
// and the bound.
TEST(RipExtent, AFilePastABoundIsRefusedWithTheCountAndTheBound) {
  struct Case {
    std::string within, past, refusal;
  };
  // Each input crosses one bound alone: 5001 commands of four bytes stay far below the byte limit,
  // and bare newlines add no text bytes.
  std::string commands, lines, text;
  for (std::size_t i = 0; i < kMaxRipCommands; ++i) commands += "|c0E";
  for (std::size_t i = 0; i < kMaxRipTextLines; ++i) lines += "\n";
  text.assign(kMaxRipTextBytes, 'A');
  const Case cases[] = {
      {"!" + commands, "!" + commands + "|c0E", "5001 RIPscrip commands, more than the 5000 vxpreview draws"},
      {lines, lines + "\n", "501 lines of text, more than the 500 vxpreview draws"},
      {text, text + "A", "32769 bytes of text, more than the 32768 vxpreview draws"},
      {"!|" + std::string(kMaxRipBytes - 2, '0'), "!|" + std::string(kMaxRipBytes - 1, '0'),
       "262145 bytes of RIPscrip, more than the 262144 vxpreview draws"},
  };
  // An empty refusal means the file is accepted.
  for (const Case& c : cases) {
    EXPECT_EQ(rip_refusal(bytes_of(c.within)), "");
    EXPECT_EQ(rip_refusal(bytes_of(c.past)), c.refusal);
  }
}

}  // namespace
}  // namespace vxpreview
