/*
 * Checks the text of one score row: a name centred in 35 characters, followed by 43 characters of
 * number columns, 78 in all. Most tests fill in a record, encode it to bytes and decode it again
 * before the row is made, so the decoder is tested along the way. Long names and wide numbers
 * lengthen the row and are never cut. Bytes in a name that a terminal or a BBS would act on become
 * question marks, one for one, so the columns do not move.
 */
#include "scores/score_row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bulletin/expected_screens.h"
#include "support/test_support.h"

namespace vx {
namespace {

using test::sp;

// The row is copied to a string within the same expression, so nothing depends on how long the
// view of the temporary row stays valid.
std::string row_of(const test::RecordBytes& fields) {
  std::string bytes = fields.bytes();
  return std::string(make_score_row(decode_score_record(reinterpret_cast<const unsigned char*>(bytes.data()))).view());
}

// The number columns of a record whose numbers are all zero.
const std::string kZeroNumbers = "  " + sp(9) + "0" + "  " + sp(4) + "0" + "  " + sp(9) + "0" + "  00-00-0000";

TEST(ScoreRow, FallbackRowIsNoOneYetCentredAnd78Characters) {
  std::string row(make_score_row(fallback_record()).view());
  EXPECT_EQ(row, sp(13) + "NoOneYet" + sp(14) + kZeroNumbers);
  EXPECT_EQ(row.size(), 78u);
}

TEST(ScoreRow, CentresTheNameWithTheOddSpaceOnTheRight) {
  struct Case {
    std::size_t length;
    std::size_t left;
    std::size_t right;
  };
  // The left pad is half the free space rounded down: 8 letters leave 27, split into 13 and 14,
  // and 34 letters leave 1, which goes to the right.
  for (Case c : {Case{0, 17, 18}, Case{8, 13, 14}, Case{9, 13, 13}, Case{34, 0, 1}, Case{35, 0, 0}}) {
    test::RecordBytes r;
    r.name = std::string(c.length, 'n');
    EXPECT_EQ(row_of(r), sp(c.left) + r.name + sp(c.right) + kZeroNumbers) << c.length;
  }
}

TEST(ScoreRow, NameOf36CharactersGetsNoPadsAndLengthensTheRow) {
  test::RecordBytes r;
  r.name = std::string(36, 'n');
  std::string row = row_of(r);
  EXPECT_EQ(row, r.name + kZeroNumbers);
  EXPECT_EQ(row.size(), 79u);
}

TEST(ScoreRow, FormatsTheNumbersLikePrintf) {
  test::RecordBytes r;
  r.name = "Ace";
  r.games_played = 4294967295u;
  r.games_won = -5;
  r.total_points = 1843210;
  r.date_part_1 = 0xFF;  // -1
  r.date_part_2 = 7;
  r.date_year = 0;
  // The largest games_played fills its ten characters exactly. The date byte 0xFF is read as
  // signed, giving -1.
  EXPECT_EQ(row_of(r), sp(16) + "Ace" + sp(16) + "  4294967295" + "     -5" + "     1843210" + "  -1-07-0000");
}

TEST(ScoreRow, WideNumbersWidenTheRowAndNothingIsCut) {
  test::RecordBytes r;
  r.name = "Ace";
  r.games_won = -32768;
  r.date_part_1 = -128;
  r.date_part_2 = 100;
  r.date_year = -5;
  std::string row = row_of(r);
  EXPECT_EQ(row, sp(16) + "Ace" + sp(16) + "  " + sp(9) + "0" + "  -32768" + "  " + sp(9) + "0" + "  -128-100--005");
  // -32768 is one character wider than its column of five, -128 two wider and 100 one wider than
  // their columns of two. The year -5 still fits its four as -005.
  EXPECT_EQ(row.size(), 78u + 1 + 2 + 1);
}

TEST(ScoreRow, ControlBytesInANameShowAsQuestionMarks) {
  test::RecordBytes r;
  // The literal is split before the B because a hex escape takes in every hex digit that follows:
  // "\x1FB" would be one escape.
  r.name =
      "A\x1B[2J\a\r\n\x1A\x7F\x01\x1F"
      "B";
  r.name += "\xDB\x80";  // code page 437 characters stay
  std::string row = row_of(r);
  std::string shown = "A?[2J???????B\xDB\x80";
  ASSERT_EQ(shown.size(), r.name.size());
  std::size_t free_count = 35 - shown.size();
  EXPECT_EQ(row, sp(free_count / 2) + shown + sp(free_count - free_count / 2) + kZeroNumbers);
}

TEST(ScoreRow, BbsDisplayCodesInANameShowAsQuestionMarks) {
  struct Case {
    std::string name;
    std::string shown;
  };
  // 33 letters and one leading character make 34, which leaves no left pad, so the name's first
  // byte also starts the row. With 32 letters a space comes first, and a leading "!" stays.
  const std::string x33(33, 'x');
  const Case cases[] = {
      // "@" codes: two or more, or a lone one before a digit, upper case, '#' or '!'.
      {"@HANGUP@", "?HANGUP?"},
      {"@EXEC:x@y@", "?EXEC:x?y?"},
      {"@X1F", "?X1F"},
      {"@#", "?#"},
      {"me@!", "me?!"},
      {"x@7", "x?7"},
      // Pipe codes.
      {"|{sleep 99999}", "?{sleep 99999}"},
      {"|DFfile", "?DFfile"},
      {"|UN", "?UN"},
      {"|15", "?15"},
      {"a|bc", "a?bc"},
      {"|[0|@x|#|$|&|!", "?[0?@x?#?$?&?!"},
      // Percent codes.
      {"%PW", "?PW"},
      {"%%", "?%"},
      {"%%PW", "??PW"},
      // Tilde codes: a "~" before "#".
      {"~#HA", "?#HA"},
      {"~#MCG|", "?#MCG|"},
      {"~#TF/etc/passwd|", "?#TF/etc/passwd|"},
      {"a~#PA~#PA", "a?#PA?#PA"},
      {"~~#", "~?#"},
      // Judged on the name's own bytes, not on earlier replacements.
      {"|@@", "???"},
      {"|||UN", "||?UN"},
      // A control byte is '?' first, and a '?' starts no code.
      {"|\x1BUN", "|?UN"},
      // A row that starts with the name.
      {"!" + x33, "?" + x33},
      {"$" + x33, "?" + x33},
      {"&" + x33, "?" + x33},
      {"% " + std::string(32, 'x'), "? " + std::string(32, 'x')},
      {"!" + x33 + "yy", "?" + x33 + "yy"},
      // Harmless names stay as they are.
      {"!" + std::string(32, 'x'), "!" + std::string(32, 'x')},
      {"O'Brien", "O'Brien"},
      {"Mr. T!", "Mr. T!"},
      {"a|b", "a|b"},
      {"joe@example.com", "joe@example.com"},
      {"me@bbs", "me@bbs"},
      {"@", "@"},
      {"100%", "100%"},
      {"%1", "%1"},
      {"AT&T", "AT&T"},
      {"C:\\DOS", "C:\\DOS"},
      {"!Zer0Cool!", "!Zer0Cool!"},
      {"~tilde~", "~tilde~"},
      {"#~", "#~"},
      {"~ #", "~ #"},
  };
  for (const Case& c : cases) {
    test::RecordBytes r;
    r.name = c.name;
    std::string row = row_of(r);
    // Longer names must be caught first, as 35 - 36 would wrap around in an unsigned type.
    std::size_t free_count = c.name.size() < 35 ? 35 - c.name.size() : 0;
    EXPECT_EQ(row.substr(free_count / 2, c.shown.size()), c.shown) << c.name;
    EXPECT_EQ(row.size(), 43 + (c.name.size() < 35 ? 35 : c.name.size())) << c.name;
  }
}

}  // namespace
}  // namespace vx
