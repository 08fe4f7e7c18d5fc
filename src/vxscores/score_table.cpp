/*
 * Lays out score records as text columns in two passes. ScoreTable first measures every row,
 * keeping the widest entry of each column in widths_, and then pads the heading and rows to those
 * widths. Both passes build their cells through line_of, so what is measured is what is printed.
 * format_score_table runs the two passes over records held in memory.
 */
#include "vxscores/score_table.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/message_sink.h"

namespace vx {
namespace {

// Must equal the array size 9 written out in ScoreTable's declaration. kHeadings, is_text_column
// and line_of all depend on the same column order.
constexpr std::size_t kColumns = 9;
constexpr std::array<const char*, kColumns> kHeadings = {"File", "Row",    "User name", "Date 1", "Date 2",
                                                         "Year", "Played", "Won",       "Points"};
// Every column but the file name and the user name holds a number.
constexpr bool is_text_column(std::size_t column) { return column == 0 || column == 2; }

}  // namespace

std::string printable_name(const ScoreRecord& record) {
  std::string shown;
  for (std::size_t i = 0; i < ScoreRecord::kUserNameSize && record.user_name[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(record.user_name[i]);
    // The backslash is escaped too, as \x5C, so a stored backslash cannot be mistaken for the
    // start of an escape. Byte 0x89 shows as \x89.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown.push_back(static_cast<char>(c));
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown.append(escape);
    }
  }
  return shown;
}

namespace {

using Line = std::array<std::string, kColumns>;

// The file name is a path, perhaps one the BBS user chose: shown with its
// control bytes quoted, as every message shows a path.
Line line_of(std::string_view file_name, std::size_t row, const ScoreRecord& record) {
  return {quote_controls(file_name),
          std::to_string(row),
          printable_name(record),
          std::to_string(record.date_part_1),
          std::to_string(record.date_part_2),
          std::to_string(record.date_year),
          std::to_string(record.games_played),
          std::to_string(record.games_won),
          std::to_string(record.total_points)};
}

}  // namespace

ScoreTable::ScoreTable() {
  // Starting from the headings' widths keeps the columns aligned under short entries or with no
  // rows at all.
  for (std::size_t i = 0; i < kColumns; ++i) widths_[i] = std::string_view(kHeadings[i]).size();
}

void ScoreTable::measure(std::string_view file_name, std::size_t row, const ScoreRecord& record) {
  Line line = line_of(file_name, row, record);
  for (std::size_t i = 0; i < kColumns; ++i) widths_[i] = std::max(widths_[i], line[i].size());
}

std::string ScoreTable::heading() const {
  Line line;
  for (std::size_t i = 0; i < kColumns; ++i) line[i] = kHeadings[i];
  return laid_out(line);
}

std::string ScoreTable::row(std::string_view file_name, std::size_t row, const ScoreRecord& record) const {
  return laid_out(line_of(file_name, row, record));
}

std::string ScoreTable::laid_out(const std::array<std::string, 9>& line) const {
  std::string text;
  for (std::size_t i = 0; i < kColumns; ++i) {
    if (i > 0) text.append(2, ' ');
    // An entry wider than its column, as in a row that was not measured, gets no padding; the
    // unsigned subtraction would otherwise wrap to a huge count. In a column of width 6, "412"
    // gets 3 spaces.
    std::size_t pad = widths_[i] > line[i].size() ? widths_[i] - line[i].size() : 0;
    if (is_text_column(i)) {
      text.append(line[i]);
      text.append(pad, ' ');
    } else {
      text.append(pad, ' ');
      text.append(line[i]);
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text.push_back('\n');
  return text;
}

std::string format_score_table(const std::vector<ScoreFileRecords>& files) {
  ScoreTable table;
  for (const ScoreFileRecords& file : files) {
    // All files are measured before the heading is made, since a long entry in the last file
    // widens the column for every line. The second pass must give the same row numbers.
    for (std::size_t i = 0; i < file.records.size(); ++i) table.measure(file.file_name, i + 1, file.records[i]);
  }
  std::string text = table.heading();
  for (const ScoreFileRecords& file : files) {
    for (std::size_t i = 0; i < file.records.size(); ++i) text += table.row(file.file_name, i + 1, file.records[i]);
  }
  return text;
}

}  // namespace vx
