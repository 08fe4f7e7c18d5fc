#include "vxscores/score_csv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vx {
namespace {

const std::string kHeader =
    "user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n";

ScoreRecord make_record(const std::string& name, int part_1, int part_2, int year, std::uint32_t played, int won,
                        std::uint32_t points) {
  ScoreRecord record;
  std::memcpy(record.user_name, name.data(), name.size());
  record.date_part_1 = static_cast<std::int8_t>(part_1);
  record.date_part_2 = static_cast<std::int8_t>(part_2);
  record.date_year = static_cast<std::int16_t>(year);
  record.games_played = played;
  record.games_won = static_cast<std::int16_t>(won);
  record.total_points = points;
  return record;
}

std::string name_of(const ScoreRecord& record) { return record.user_name; }

TEST(ScoreCsv, RowIsTheFieldsInHeaderOrder) {
  EXPECT_EQ(format_score_csv_row(make_record("Captain Crunch", 12, 3, 1996, 412, 301, 1843210)),
            "Captain Crunch,12,3,1996,412,301,1843210\n");
  EXPECT_EQ(format_score_csv_row(make_record("", -1, -128, -32768, 4294967295u, -32768, 0)),
            ",-1,-128,-32768,4294967295,-32768,0\n");
}

TEST(ScoreCsv, NamesThatCsvWouldMisreadAreQuoted) {
  struct Case {
    const char* name;
    const char* field;
  };
  const Case cases[] = {
      {"Smith, J", "\"Smith, J\""},
      {"Say \"hi\"", "\"Say \"\"hi\"\"\""},
      {" lead", "\" lead\""},
      {"trail\t", "\"trail\t\""},
      {"two\nlines", "\"two\nlines\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {"plain name", "plain name"},
      {"\xDB\xB2 box", "\xDB\xB2 box"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_score_csv_row(make_record(c.name, 1, 2, 3, 4, 5, 6)), std::string(c.field) + ",1,2,3,4,5,6\n")
        << c.name;
  }
}

TEST(ScoreCsv, EveryNameReadsBackAsTheSameBytes) {
  const char* names[] = {"Smith, J", "Say \"hi\"", " lead", "trail ", "two\nlines", "cr\r\nlf", "\"",
                         "\x01\x1B[2J\x7F", "\xDB\xB2 box", "", "12345678901234567890123456789012345"};
  std::string csv = kHeader;
  for (const char* name : names) csv += format_score_csv_row(make_record(name, 1, 2, 1996, 4, 5, 6));
  ParsedScoreCsv parsed = parse_score_csv(csv);
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].line << ": " << parsed.errors[0].reason;
  ASSERT_EQ(parsed.records.size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(name_of(parsed.records[i]), names[i]);
}

TEST(ScoreCsv, ReadsEveryFieldAndTheRangeLimits) {
  ParsedScoreCsv parsed = parse_score_csv(kHeader +
                                          "Night Owl,11,30,1996,61,44,270315\n"
                                          "Lows,-128,-128,-32768,0,-32768,0\n"
                                          "Highs,127,127,32767,4294967295,32767,4294967295");
  ASSERT_TRUE(parsed.errors.empty());
  ASSERT_EQ(parsed.records.size(), 3u);
  const ScoreRecord& owl = parsed.records[0];
  EXPECT_EQ(name_of(owl), "Night Owl");
  EXPECT_EQ(owl.date_part_1, 11);
  EXPECT_EQ(owl.date_part_2, 30);
  EXPECT_EQ(owl.date_year, 1996);
  EXPECT_EQ(owl.games_played, 61u);
  EXPECT_EQ(owl.games_won, 44);
  EXPECT_EQ(owl.total_points, 270315u);
  EXPECT_EQ(parsed.records[1].date_part_1, -128);
  EXPECT_EQ(parsed.records[1].date_year, -32768);
  EXPECT_EQ(parsed.records[1].games_won, -32768);
  EXPECT_EQ(parsed.records[2].games_played, 4294967295u);
  EXPECT_EQ(parsed.records[2].total_points, 4294967295u);
  EXPECT_EQ(parsed.records[2].date_year, 32767);
}

TEST(ScoreCsv, CrLfLinesAndAByteOrderMarkAreAccepted) {
  ParsedScoreCsv parsed = parse_score_csv(
      "\xEF\xBB\xBFuser_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\r\n"
      "Kat,12,20,1996,97,61,420118\r\n"
      "\"Grey, Fox\",7,4,1996,150,98,655210\r\n");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].reason;
  ASSERT_EQ(parsed.records.size(), 2u);
  EXPECT_EQ(name_of(parsed.records[0]), "Kat");
  EXPECT_EQ(parsed.records[0].total_points, 420118u);
  EXPECT_EQ(name_of(parsed.records[1]), "Grey, Fox");
}

TEST(ScoreCsv, HeaderOnlyIsAFileWithoutRecords) {
  ParsedScoreCsv parsed = parse_score_csv(kHeader);
  EXPECT_TRUE(parsed.errors.empty());
  EXPECT_TRUE(parsed.records.empty());
}

TEST(ScoreCsv, BadRowsAreRefusedWithTheirLineAndReason) {
  struct Case {
    const char* row;
    const char* reason;
  };
  const Case cases[] = {
      {"Kat,12,20,1996,97,61", "6 fields, expected 7"},
      {"Kat,12,20,1996,97,61,420118,9", "8 fields, expected 7"},
      {"", "empty line"},
      {"Kat,12,20,1996,lots,61,420118", "games_played: \"lots\" is not a whole number"},
      {"Kat,12,20,1996,9.5,61,420118", "games_played: \"9.5\" is not a whole number"},
      {"Kat,12,20,1996,,61,420118", "games_played: \"\" is not a whole number"},
      {"Kat, 12,20,1996,97,61,420118", "date_part_1: \" 12\" is not a whole number"},
      {"Kat,+12,20,1996,97,61,420118", "date_part_1: \"+12\" is not a whole number"},
      {"Kat,-,20,1996,97,61,420118", "date_part_1: \"-\" is not a whole number"},
      {"Kat,128,20,1996,97,61,420118", "date_part_1: 128 is out of range (-128 to 127)"},
      {"Kat,12,-129,1996,97,61,420118", "date_part_2: -129 is out of range (-128 to 127)"},
      {"Kat,12,20,32768,97,61,420118", "date_year: 32768 is out of range (-32768 to 32767)"},
      {"Kat,12,20,1996,-1,61,420118", "games_played: -1 is out of range (0 to 4294967295)"},
      {"Kat,12,20,1996,97,40000,420118", "games_won: 40000 is out of range (-32768 to 32767)"},
      {"Kat,12,20,1996,97,61,4294967296", "total_points: 4294967296 is out of range (0 to 4294967295)"},
      {"Kat,12,20,1996,97,61,99999999999999999999999",
       "total_points: 99999999999999999999999 is out of range (0 to 4294967295)"},
      {"123456789012345678901234567890123456,12,20,1996,97,61,420118",
       "user_name is 36 bytes long, at most 35 fit"},
      {"Ka\"t,12,20,1996,97,61,420118",
       "a quote inside a field that does not start with one (quote the field and double the quote)"},
      {"\"Kat\"x,12,20,1996,97,61,420118", "text after the closing quote of a field"},
  };
  for (const Case& c : cases) {
    ParsedScoreCsv parsed = parse_score_csv(kHeader + "Lady Ace,12,18,1996,1,1,9870\n" + c.row + "\nKat,1,2,3,4,5,6\n");
    ASSERT_EQ(parsed.errors.size(), 1u) << c.row;
    EXPECT_EQ(parsed.errors[0].line, 3u) << c.row;
    EXPECT_EQ(parsed.errors[0].reason, c.reason) << c.row;
    EXPECT_TRUE(parsed.records.empty()) << c.row;
  }
}

TEST(ScoreCsv, ANulByteInANameIsRefused) {
  std::string csv = kHeader + std::string("Ka\0t,12,20,1996,97,61,420118\n", 29);
  ParsedScoreCsv parsed = parse_score_csv(csv);
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].reason, "user_name holds a NUL byte");
}

TEST(ScoreCsv, EveryBadRowIsListedAndLinesCountInsideQuotedNames) {
  ParsedScoreCsv parsed = parse_score_csv(kHeader +
                                          "\"two\nline name\",1,2,3,4,5,6\n"  // lines 2 and 3
                                          "Kat,1,2,3,4,5\n"                   // line 4
                                          "Kat,1,2,3,4,5,6\n"
                                          "Kat,1,2,3,4,5,x\n");  // line 6
  ASSERT_EQ(parsed.errors.size(), 2u);
  EXPECT_EQ(parsed.errors[0].line, 4u);
  EXPECT_EQ(parsed.errors[1].line, 6u);
  EXPECT_TRUE(parsed.records.empty());
}

TEST(ScoreCsv, AQuoteNeverClosedEndsTheReadingAtItsLine) {
  ParsedScoreCsv parsed = parse_score_csv(kHeader + "Kat,1,2,3,4,5,6\n\"Open,1,2,3,4,5,6\nKat,1,2,3,4,5,6\n");
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].line, 3u);
  EXPECT_EQ(parsed.errors[0].reason, "a quoted field is never closed");
}

TEST(ScoreCsv, TheHeaderMustComeFirst) {
  struct Case {
    std::string text;
    const char* reason_start;
  };
  const Case cases[] = {
      {"", "no header line"},
      {"Kat,12,20,1996,97,61,420118\n", "the first line must be the header user_name,"},
      {"user_name,date_part_2,date_part_1,date_year,games_played,games_won,total_points\n",
       "the first line must be the header user_name,"},
      {"USER_NAME,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n",
       "the first line must be the header user_name,"},
  };
  for (const Case& c : cases) {
    ParsedScoreCsv parsed = parse_score_csv(c.text);
    ASSERT_EQ(parsed.errors.size(), 1u) << c.text;
    EXPECT_EQ(parsed.errors[0].line, 1u);
    EXPECT_EQ(parsed.errors[0].reason.rfind(c.reason_start, 0), 0u) << parsed.errors[0].reason;
  }
}

}  // namespace
}  // namespace vx
