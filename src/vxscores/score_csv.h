// Score records as CSV text, one record a row, for reading and editing the
// score files as text. The CSV is UTF-8; the names in the records are code
// page 437, converted on the way out and back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scores/score_record.h"
#include "vxscores/score_table.h"

namespace vx {

// The header line, without its line end. The columns are the record's
// fields in this order.
inline constexpr std::string_view kScoreCsvHeader =
    "user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points";

// The column put first when a CSV holds the rows of several files.
inline constexpr std::string_view kScoreCsvFileColumn = "file";

// One row with its line feed. The name goes out as UTF-8, each stored byte
// its code page 437 character, a control byte or DEL its glyph ("☺", "◙",
// "⌂"), so that no tab or line break stands in a cell. No cell of a name
// starts as a spreadsheet formula for a reader that splits at commas,
// semicolons or tabs, honouring quotes or not: at the start of the name and
// after each comma or semicolon in it, an apostrophe stands before '=',
// '+', '-' or '@' (blanks before them counted) and before an apostrophe.
// The cell is then quoted (with doubled quotes) when it holds a comma, a
// semicolon or a quote, or starts or ends with a space, so that reading it
// back gives the same bytes. The numbers are plain decimals: a negative one
// starts with '-' and is a number, never a formula, to a spreadsheet.
std::string format_score_csv_row(const ScoreRecord& record);

// The header line and every record of `files` in order. With `file_column`
// the header and each row begin with a file column: the file's name as
// given, its control bytes as their glyphs, marked and quoted by the same
// rule.
std::string format_score_csv(const std::vector<ScoreFileRecords>& files, bool file_column);

// The same a line at a time: the header line, and a row with the file
// column.
std::string format_score_csv_header(bool file_column);
std::string format_score_csv_row(std::string_view file_name, const ScoreRecord& record);

// A row the parser refused: the line it starts on (from 1) and why.
struct CsvError {
  std::size_t line = 0;
  std::string reason;
};

struct ParsedScoreCsv {
  std::vector<ScoreRecord> records;
  // Empty when every row was good; the records are then the file's content.
  std::vector<CsvError> errors;
};

// Reads CSV in the columns above, without the file column: the header line
// first, then one record a row. Lines may end in LF or CR LF; a quoted field
// may span lines. The text must be UTF-8 (a byte order mark before the
// header is skipped). One apostrophe at the start of a name, and one after
// each comma or semicolon in it, is taken away; a control byte's glyph
// gives that byte, as does the control byte itself.
// Every number must be a plain decimal within its field's range, and the
// name at most 35 characters, each one that code page 437 has, without NUL.
// Every bad row is listed, with the line of the fault (a byte that is not
// UTF-8 and each character code page 437 lacks are named on their own line
// within a quoted name); a fault that leaves the rest unreadable (a quote
// never closed) ends the reading.
ParsedScoreCsv parse_score_csv(std::string_view text);

}  // namespace vx
