/*
 * Checks that score records become CSV text and that the text becomes the same records again.
 * Records are built with RecordBytes and passed to format_score_csv_row or format_score_csv, whose
 * output is compared with exact text; hand-written CSV goes to parse_score_csv, whose records or
 * errors are checked by line number and wording. The round-trip tests join the two directions, so
 * a change to quoting, to the apostrophe or to the code page 437 mapping has to be made on both
 * sides at once. Wherever the parser reports an error and the records are checked, there are none:
 * one bad row refuses the whole text.
 */
#include "vxscores/score_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/record_bytes.h"

namespace vx {
namespace {

using test::RecordBytes;

const std::string kHeader = "user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n";

// With a std::string on one side EXPECT_EQ compares the bytes; two C strings would be compared by
// address.
std::string name_of(const ScoreRecord& record) { return record.user_name; }

// `times` counts copies of `text`, not bytes: repeated("Å", 36) is 36 characters but 72 bytes of
// UTF-8. Zero or less gives an empty string.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(ScoreCsv, RowIsTheFieldsInHeaderOrder) {
  // RecordBytes is filled in the order of the CSV columns, so games won (301) comes before total
  // points (1843210), although the record stores them the other way round.
  EXPECT_EQ(format_score_csv_row(RecordBytes{"Captain Crunch", 12, 3, 1996, 412, 301, 1843210}.record()),
            "Captain Crunch,12,3,1996,412,301,1843210\n");
  // An empty name is an empty field without quotes, so the row starts with its comma. The numbers
  // sit at or near the ends of their ranges: 4294967295 must not come out as -1, nor -32768 as
  // 32768.
  EXPECT_EQ(format_score_csv_row(RecordBytes{"", -1, -128, -32768, 4294967295u, -32768, 0}.record()),
            ",-1,-128,-32768,4294967295,-32768,0\n");
}

TEST(ScoreCsv, NamesThatCsvWouldMisreadAreQuoted) {
  struct Case {
    const char* name;
    const char* field;
  };
  // A comma, a semicolon, a quote, or a blank at either end brings quotes round the field, and a
  // quote inside is doubled. A blank in the middle does not, as "plain name" shows. The last case
  // needs no quotes either, but its two bytes above 0x7F turn into UTF-8 characters.
  const Case cases[] = {
      {"Smith, J", "\"Smith, J\""}, {"Say \"hi\"", "\"Say \"\"hi\"\"\""}, {" lead", "\" lead\""},
      {"trail ", "\"trail \""},     {"semi;colon", "\"semi;colon\""},     {"plain name", "plain name"},
      {"\xDB\xB2 box", "█▓ box"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_score_csv_row(RecordBytes{c.name, 1, 2, 3, 4, 5, 6}.record()),
              std::string(c.field) + ",1,2,3,4,5,6\n")
        << c.name;
  }
}

// Control bytes are written as their code page 437 glyphs, so no tab or
// line break of a name starts a cell or a record for any reader.
TEST(ScoreCsv, ControlBytesOfANameAreTheirGlyphs) {
  struct Case {
    const char* name;
    const char* field;
  };
  // Since the line feed and the carriage return are replaced, these fields need no quotes. In the
  // last case the tab is gone as a separator too, so the = after it starts no cell and gets no
  // apostrophe.
  const Case cases[] = {
      {"trail\t", "trail\u25CB"},                    // 0x09 is ○
      {"two\nlines", "two\u25D9lines"},              // 0x0A is ◙
      {"carriage\rreturn", "carriage\u266Areturn"},  // 0x0D is ♪
      {"\x01\x1B[2J\x7F", "\u263A\u2190[2J\u2302"},  // ☺, ←, ⌂
      {"a\t=1+1", "a\u25CB=1+1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_score_csv_row(RecordBytes{c.name, 1, 2, 3, 4, 5, 6}.record()),
              std::string(c.field) + ",1,2,3,4,5,6\n")
        << c.name;
  }
}

// Where a reader that splits at commas or semicolons, honouring quotes or
// not, would start a cell, an apostrophe keeps a formula character from
// starting it.
TEST(ScoreCsv, NoCellOfANameStartsWithAFormulaCharacter) {
  struct Case {
    const char* name;
    const char* field;
  };
  // The apostrophe goes in at the start of the name and after a comma or semicolon inside it,
  // judged cell by cell: in a;b,@c;'d the cell b stays as it is while @c and 'd get one. Blanks
  // before a formula character do not hide it, and the apostrophe goes before them. A name that
  // already starts with an apostrophe gets a second, because the parser takes one away and 'quoted
  // would otherwise come back as quoted.
  const Case cases[] = {
      {"=1+1", "'=1+1"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"'quoted", "''quoted"},
      {"  =1", "'  =1"},
      {"x;=1+1", "\"x;'=1+1\""},
      {"x,=1+1", "\"x,'=1+1\""},
      {"a;b,@c;'d", "\"a;b,'@c;''d\""},
      {"=cmd|'/C calc'!A0", "'=cmd|'/C calc'!A0"},
      {"=2+5\n=cmd", "'=2+5\u25D9=cmd"},
      {"x; +1", "\"x;' +1\""},
      {"a-b;c'", "\"a-b;c'\""},  // no cell starts there
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_score_csv_row(RecordBytes{c.name, 1, 2, 3, 4, 5, 6}.record()),
              std::string(c.field) + ",1,2,3,4,5,6\n")
        << c.name;
  }
}

// Every cell of every row, as a reader splits it that ends a record at any
// line break and splits at commas, semicolons or tabs without honouring
// quotes, for the names most likely to start a formula.
TEST(ScoreCsv, NoReaderSplittingAtCommaSemicolonOrTabFindsAFormulaCell) {
  // These mix separators with quotes, blanks and apostrophes before the formula character, the
  // places where a check of just the first byte of the name would miss it.
  const char* names[] = {"=1+1",   "x;=1+1", "x,=1", "a\t=1", "a\n=2+5", "a\r@x",
                         "\"=1\"", " ;-1",   "';=x", ";\"=1", "\" \"+"};
  std::string csv = kHeader;
  for (const char* name : names) csv += format_score_csv_row(RecordBytes{name, 1, 2, 3, 4, 5, 6}.record());
  std::string cell;
  // Judges the cell gathered so far and empties it for the next one. An empty cell, or one of
  // blanks and quotes alone, has no first character to judge and passes.
  auto check_cell = [&] {
    // Blanks and quotes before it counted: a reader may trim the one and
    // take away the other.
    std::size_t first = cell.find_first_not_of(" \"");
    if (first != std::string::npos) {
      EXPECT_EQ(std::string("=+-@").find(cell[first]), std::string::npos) << cell;
    }
    cell.clear();
  };
  // Quotes are gathered like other characters and do not protect a separator, so a quoted x;'=1+1
  // is split in two here. The header's cells go through the same check.
  for (char c : csv) {
    if (c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r') {
      check_cell();
      // Commas, semicolons and line feeds belong in the text, but a tab or carriage return could
      // come only from a name, and there it must have become a glyph.
      EXPECT_NE(c, '\t');
      EXPECT_NE(c, '\r');
    } else {
      cell.push_back(c);
    }
  }
  // Judges what follows the last separator. It is empty while rows end in a line feed, but would
  // matter if the last one did not.
  check_cell();
}

// Every byte a name can hold, through --csv and back.
TEST(ScoreCsv, EveryByteValueOfANameReadsBack) {
  std::string csv = kHeader;
  std::vector<std::string> names;
  // A name holds at most 35 characters, so the 255 byte values are spread over eight names: 1 to
  // 35, 36 to 70 and so on, the last with just 246 to 255. Zero is left out because a NUL cannot
  // be part of a name.
  for (int first = 1; first < 256; first += 35) {
    std::string name;
    for (int byte = first; byte < first + 35 && byte < 256; ++byte) name.push_back(static_cast<char>(byte));
    names.push_back(name);
  }
  // Each byte after each cell start, and the mark itself in every place.
  for (int byte = 1; byte < 256; ++byte) {
    // For the byte = this gives the name ;=,= with a blank at its end: the byte comes after a
    // semicolon and after a comma, and the final blank has to survive as well.
    names.push_back(std::string(";") + static_cast<char>(byte) + "," + static_cast<char>(byte) + " ");
    // Puts the byte at the start of the name with an apostrophe behind it. For the apostrophe
    // itself the name is two apostrophes, of which the parser must not take one too many.
    names.push_back(std::string(1, static_cast<char>(byte)) + "'");
  }
  for (const std::string& name : names) csv += format_score_csv_row(RecordBytes{name, 1, 2, 3, 4, 5, 6}.record());
  ParsedScoreCsv parsed = parse_score_csv(csv);
  // The message reads errors[0], which is evaluated only when the assertion fails, that is when
  // there is an error to read.
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].line << ": " << parsed.errors[0].reason;
  // Has to be an ASSERT: the loop below indexes the records by the number of names and would run
  // past their end if some were lost.
  ASSERT_EQ(parsed.records.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(name_of(parsed.records[i]), names[i]);
}

TEST(ScoreCsv, EveryNameReadsBackAsTheSameBytes) {
  // Covers a carriage return and line feed together, a name that is a single quote, the empty name
  // and one of exactly 35 characters, the longest that fits.
  const char* names[] = {"Smith, J",
                         "Say \"hi\"",
                         " lead",
                         "trail ",
                         "two\nlines",
                         "cr\r\nlf",
                         "\"",
                         "\x01\x1B[2J\x7F",
                         "\xDB\xB2 box",
                         "",
                         "12345678901234567890123456789012345"};
  std::string csv = kHeader;
  for (const char* name : names) csv += format_score_csv_row(RecordBytes{name, 1, 2, 1996, 4, 5, 6}.record());
  ParsedScoreCsv parsed = parse_score_csv(csv);
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].line << ": " << parsed.errors[0].reason;
  ASSERT_EQ(parsed.records.size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(name_of(parsed.records[i]), names[i]);
}

TEST(ScoreCsv, OneLeadingApostropheOfANameIsTakenAway) {
  struct Case {
    const char* cell;
    const char* name;
  };
  // At most one apostrophe goes per cell, and only at its start: ''x keeps its second one and x'
  // is untouched. Inside a quoted field the same holds after a semicolon or comma, so a;'=1,'@b
  // loses two and becomes a;=1,@b. A lone apostrophe leaves an empty name.
  const Case cases[] = {
      {"'=1", "=1"},
      {"''x", "'x"},
      {"'plain", "plain"},  // a CSV from before: one shorter
      {"\"'=a,b\"", "=a,b"},
      {"x'", "x'"},
      {"'", ""},
      {"\"a;'=1,'@b\"", "a;=1,@b"},
      {"\"a;''b\"", "a;'b"},
      // Control bytes as they are, from a CSV of before, and as glyphs.
      {"\"\x01\t\"", "\x01\t"},
      {"\u263A\u25CB\u2302", "\x01\t\x7F"},
  };
  for (const Case& c : cases) {
    ParsedScoreCsv parsed = parse_score_csv(kHeader + c.cell + ",1,2,3,4,5,6\n");
    ASSERT_TRUE(parsed.errors.empty()) << c.cell << ": " << parsed.errors[0].reason;
    ASSERT_EQ(parsed.records.size(), 1u);
    EXPECT_EQ(name_of(parsed.records[0]), c.name) << c.cell;
  }
  // The apostrophe does not count toward the 35 characters.
  EXPECT_TRUE(parse_score_csv(kHeader + "'" + std::string(35, 'x') + ",1,2,3,4,5,6\n").errors.empty());
}

// Stored code page 437 bytes and the UTF-8 text of the same name.
struct NameCase {
  std::string stored;
  std::string field;
};
// Used in both directions, so a character mapped wrongly on one side alone shows up. In a new
// case, no hex digit may directly follow a \x escape, because the escape would take it in as part
// of its own number.
const NameCase kNonAsciiNames[] = {
    {"Zo\x89", "Zoë"},
    {"\x8Fngstr\x94m", "Ångström"},
    {"\xC9\xCD\xBB \xB0\xB1\xB2\xDB \xC8\xCD\xBC", "╔═╗ ░▒▓█ ╚═╝"},
    {"\xE1\xE0\xE3 \x9B\x9C\x9D", "ßαπ ¢£¥"},
    {"\xA5o\xA4o\xFF", "Ñoño\u00A0"},           // ends in a no-break space
    {"\x01\x1B[2J\x7F \x81", "☺←[2J⌂ ü"},       // control bytes as their glyphs
    {repeated("\x89", 35), repeated("ë", 35)},  // 35 characters, 70 bytes of UTF-8
};

TEST(ScoreCsv, NamesAreUtf8InTheCsvAndCodePage437InTheRecord) {
  for (const NameCase& c : kNonAsciiNames) {
    EXPECT_EQ(format_score_csv_row(RecordBytes{c.stored, 1, 2, 3, 4, 5, 6}.record()), c.field + ",1,2,3,4,5,6\n")
        << c.field;
    ParsedScoreCsv parsed = parse_score_csv(kHeader + c.field + ",1,2,3,4,5,6\n");
    ASSERT_TRUE(parsed.errors.empty()) << c.field << ": " << parsed.errors[0].reason;
    ASSERT_EQ(parsed.records.size(), 1u);
    EXPECT_EQ(name_of(parsed.records[0]), c.stored) << c.field;
  }
}

TEST(ScoreCsv, CharactersCodePage437LacksAndBytesThatAreNotUtf8AreRefusedWithTheirLine) {
  struct Case {
    std::string rows;  // from line 3
    std::size_t line;
    std::string reason;
  };
  // The tail shared by the messages about bytes that are not UTF-8; the column name and the
  // offending byte come before it.
  const std::string not_utf8 =
      " is not UTF-8; the CSV must be UTF-8 text (iconv -f CP437 -t UTF-8 converts a code page 437 one)";
  // A character that merely looks like one of code page 437 is refused, not replaced: β is not ß,
  // and the ohm sign U+2126 is not the Greek Ω. The control character U+0085 and the direction
  // override U+202E are named by number alone, without being put in the message. The line is that
  // of the character, not of the row's start: in the quoted names it is 4, and CR LF counts as one
  // line end. The last case shows that number columns are checked for UTF-8 too.
  const Case cases[] = {
      {"Zo€,1,2,3,4,5,6\n", 3, "user_name: \"€\" (U+20AC) is not in code page 437"},
      {"Zo\u03B2,1,2,3,4,5,6\n", 3, "user_name: \"β\" (U+03B2) is not in code page 437"},
      {"A\u2126,1,2,3,4,5,6\n", 3, "user_name: \"\u2126\" (U+2126) is not in code page 437"},
      {"A\u0085B,1,2,3,4,5,6\n", 3, "user_name: U+0085 is not in code page 437"},
      {"A\u202EB,1,2,3,4,5,6\n", 3, "user_name: U+202E is not in code page 437"},
      {"\"first line\nsecond €\",1,2,3,4,5,6\n", 4, "user_name: \"€\" (U+20AC) is not in code page 437"},
      {"Zo\x89,1,2,3,4,5,6\n", 3, "user_name: byte 0x89" + not_utf8},          // code page 437, not UTF-8
      {"\"a\r\nb\xC3\",1,2,3,4,5,6\n", 4, "user_name: byte 0xC3" + not_utf8},  // cut-off sequence
      {"\xC0\xAF,1,2,3,4,5,6\n", 3, "user_name: byte 0xC0" + not_utf8},        // overlong '/'
      {"\xED\xA0\x80,1,2,3,4,5,6\n", 3, "user_name: byte 0xED" + not_utf8},    // a surrogate
      {"Kat,1\xFF,2,3,4,5,6\n", 3, "date_part_1: byte 0xFF" + not_utf8},
  };
  for (const Case& c : cases) {
    // The bad row stands between two good ones. Exactly one error shows that neither neighbour is
    // blamed, and the empty records that neither is kept.
    ParsedScoreCsv parsed = parse_score_csv(kHeader + "Lady Ace,12,18,1996,1,1,9870\n" + c.rows + "Kat,1,2,3,4,5,6\n");
    ASSERT_EQ(parsed.errors.size(), 1u) << c.reason;
    EXPECT_EQ(parsed.errors[0].line, c.line) << c.reason;
    EXPECT_EQ(parsed.errors[0].reason, c.reason);
    EXPECT_TRUE(parsed.records.empty());
  }
}

TEST(ScoreCsv, EveryMissingCharacterOfANameIsListed) {
  ParsedScoreCsv parsed = parse_score_csv(kHeader + "\"€uro\n™\",1,2,3,4,5,6\n");
  ASSERT_EQ(parsed.errors.size(), 2u);
  EXPECT_EQ(parsed.errors[0].line, 2u);
  EXPECT_EQ(parsed.errors[0].reason, "user_name: \"€\" (U+20AC) is not in code page 437");
  EXPECT_EQ(parsed.errors[1].line, 3u);
  EXPECT_EQ(parsed.errors[1].reason, "user_name: \"™\" (U+2122) is not in code page 437");
}

TEST(ScoreCsv, ANameIsCountedInCharacters) {
  // Å takes two bytes in UTF-8, so a count of bytes would say 72 here instead of 36.
  ParsedScoreCsv parsed = parse_score_csv(kHeader + repeated("Å", 36) + ",1,2,3,4,5,6\n");
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].reason, "user_name is 36 characters long, at most 35 fit");
}

TEST(ScoreCsv, SeveralFilesGetAFirstFileColumn) {
  // The second path holds a comma, so its field must be quoted, and it has two records, so the
  // path must be repeated on both rows.
  std::vector<ScoreFileRecords> files = {
      {"VEXO.MB4", {RecordBytes{"Zo\x89", 11, 30, 1996, 61, 44, 270315}.record()}},
      {"/srv/bbs, old/VEXO.SCR",
       {RecordBytes{"Kat", 1, 2, 3, 4, 5, 6}.record(), RecordBytes{"A,B", 1, 2, 3, 4, 5, 6}.record()}},
  };
  // With true the file column leads the header and the rows. The header is written once, not once
  // per file.
  EXPECT_EQ(format_score_csv(files, true),
            "file,user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n"
            "VEXO.MB4,Zoë,11,30,1996,61,44,270315\n"
            "\"/srv/bbs, old/VEXO.SCR\",Kat,1,2,3,4,5,6\n"
            "\"/srv/bbs, old/VEXO.SCR\",\"A,B\",1,2,3,4,5,6\n");
  // With false the rows of both files follow one another under the plain header, with nothing to
  // tell which file a row came from.
  EXPECT_EQ(format_score_csv(files, false), kHeader +
                                                "Zoë,11,30,1996,61,44,270315\n"
                                                "Kat,1,2,3,4,5,6\n"
                                                "\"A,B\",1,2,3,4,5,6\n");
}

TEST(ScoreCsv, TheCsvOfSeveralFilesIsNotReadAsOne) {
  ParsedScoreCsv parsed = parse_score_csv(
      "file,user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n"
      "VEXO.MB4,Kat,1,2,3,4,5,6\n");
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].line, 1u);
  EXPECT_EQ(parsed.errors[0].reason,
            "the first column is file: this is the CSV of several score files, and a score file is made from the "
            "CSV of one (vxscores --csv FILE)");
  EXPECT_TRUE(parsed.records.empty());
}

TEST(ScoreCsv, ReadsEveryFieldAndTheRangeLimits) {
  // The last row has no line feed and must still be read. Lows and Highs hold the ends of the
  // ranges: 8 signed bits for the date parts, 16 signed for the year and games won, 32 unsigned
  // for games played and total points.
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
  // The byte order mark must not count as part of user_name, or the header would not match. The
  // carriage return must not stay on the last field either, where 420118 followed by it would not
  // be a whole number.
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
  // No rows is a valid result, unlike a text without a header, which is an error.
  ParsedScoreCsv parsed = parse_score_csv(kHeader);
  EXPECT_TRUE(parsed.errors.empty());
  EXPECT_TRUE(parsed.records.empty());
}

TEST(ScoreCsv, BadRowsAreRefusedWithTheirLineAndReason) {
  struct Case {
    const char* row;
    const char* reason;
  };
  // Numbers are taken strictly: no blank, no plus sign, no fraction, no empty field. Values one
  // past a limit, such as 128 or 4294967296, are out of range instead of wrapping round. The
  // 23-digit number does not fit 64 bits either, yet must still be called out of range and shown
  // in full. An empty line has a reason of its own instead of a wrong field count.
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
       "user_name is 36 characters long, at most 35 fit"},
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
  // The length is given because a string made from the literal alone would end at the NUL, after
  // Ka. The 29 bytes include the NUL and the line feed and must be counted again if the row
  // changes.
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
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // rest of the message free to change.
    EXPECT_EQ(parsed.errors[0].reason.rfind(c.reason_start, 0), 0u) << parsed.errors[0].reason;
  }
}

}  // namespace
}  // namespace vx
