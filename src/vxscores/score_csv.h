// Score records as CSV text, one record a row, for reading and editing the
// score files as text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scores/score_record.h"

namespace vx {

// The header line, without its line end. The columns are the record's
// fields in this order.
inline constexpr std::string_view kScoreCsvHeader =
    "user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points";

// One row with its line feed. The name goes out as its stored bytes, quoted
// (with doubled quotes) when it holds a comma, a quote, a CR or LF, or
// starts or ends with a space or tab, so that reading it back gives the same
// bytes.
std::string format_score_csv_row(const ScoreRecord& record);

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

// Reads CSV in the columns above: the header line first, then one record a
// row. Lines may end in LF or CR LF; a quoted field may span lines. Every
// number must be a plain decimal within its field's range and the name at
// most 35 bytes, without NUL. Every bad row is listed; a fault that leaves
// the rest unreadable (a quote never closed) ends the reading.
ParsedScoreCsv parse_score_csv(std::string_view text);

}  // namespace vx
