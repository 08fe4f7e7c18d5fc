/*
 * Checks the plain-text score table and the way a stored name is made printable. Records are built
 * in memory, grouped under file names and passed to format_score_table, and the text that comes
 * back is cut into lines, so a row is compared with its exact spacing. The escaping of names is
 * checked directly through printable_name.
 */
#include "vxscores/score_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "support/hostile_values.h"

namespace vx {
namespace {

// The copy leaves out the terminating NUL, so the name ends in the right place because the rest of
// a new record's user_name is zero. The name may have at most the field's 36 bytes.
ScoreRecord named(const char* name, std::uint32_t points) {
  ScoreRecord record;
  std::memcpy(record.user_name, name, std::strlen(name));
  record.date_part_1 = 7;
  record.date_part_2 = -1;
  record.date_year = 1996;
  record.games_played = 10;
  record.games_won = 3;
  record.total_points = points;
  return record;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ScoreTable, OneHeaderThenOneAlignedLinePerRecordNumberedWithinItsFile) {
  std::vector<ScoreFileRecords> files = {
      {"VEXO.MB4", {named("Night Owl", 270315)}},
      {"GAMEHIGH.DAT", {named("Kat", 5), named("Lady Ace", 9870)}},
  };
  std::vector<std::string> lines = lines_of(format_score_table(files));
  ASSERT_EQ(lines.size(), 4u);
  // A column is as wide as its widest cell or heading, with two spaces after it: GAMEHIGH.DAT has
  // 12 characters, so Row starts at offset 14.
  EXPECT_EQ(lines[0], "File          Row  User name  Date 1  Date 2  Year  Played  Won  Points");
  EXPECT_EQ(lines[1], "VEXO.MB4        1  Night Owl       7      -1  1996      10    3  270315");
  EXPECT_EQ(lines[2], "GAMEHIGH.DAT    1  Kat             7      -1  1996      10    3       5");
  EXPECT_EQ(lines[3], "GAMEHIGH.DAT    2  Lady Ace        7      -1  1996      10    3    9870");
}

TEST(ScoreTable, NoRecordsGivesTheHeaderAlone) {
  EXPECT_EQ(format_score_table({{"VEXO.SCR", {}}}),
            "File  Row  User name  Date 1  Date 2  Year  Played  Won  Points\n");
}

TEST(ScoreTable, NameBytesThatCouldActOnATerminalAreShownAsEscapes) {
  struct Case {
    const char* name;
    const char* shown;
  };
  // The backslash is escaped too, so a name that spells out \x1B cannot be mistaken for one that
  // holds the byte 0x1B.
  const Case cases[] = {
      {"\x1B[2J", "\\x1B[2J"},   {"bell\a", "bell\\x07"},           {"del\x7F", "del\\x7F"},
      {"\xDB box", "\\xDB box"}, {"back\\slash", "back\\x5Cslash"}, {"@HANGUP@", "@HANGUP@"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable_name(named(c.name, 0)), c.shown) << c.shown;
}

// A file name is a path the sysop gave, perhaps a name the BBS user chose
// (vxscores /home/bbs/*): shown as every message shows a path.
TEST(ScoreTable, ControlBytesOfAFileNameAreShownAsInMessages) {
  for (const test::HostileValue& value : test::kHostileValues) {
    SCOPED_TRACE(value.shown);
    std::vector<std::string> lines = lines_of(format_score_table({{value.raw, {named("Kat", 5)}}}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, value.shown.size() + 2), value.shown + "  ");
    EXPECT_EQ(lines[0].find("Row"), value.shown.size() + 2) << "the column as wide as the name shown";
  }
}

TEST(ScoreTable, ANameFieldWithoutNulIsShownWhole) {
  ScoreRecord record;
  // With the whole field filled there is no NUL to find, so reading must stop at the field's end.
  std::memset(record.user_name, 'A', ScoreRecord::kUserNameSize);
  EXPECT_EQ(printable_name(record), std::string(36, 'A'));
}

}  // namespace
}  // namespace vx
