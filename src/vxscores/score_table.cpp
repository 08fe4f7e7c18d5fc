#include "vxscores/score_table.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vx {
namespace {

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

std::string format_score_table(const std::vector<ScoreFileRecords>& files) {
  std::vector<std::array<std::string, kColumns>> lines;
  lines.push_back({});
  for (std::size_t i = 0; i < kColumns; ++i) lines.back()[i] = kHeadings[i];
  for (const ScoreFileRecords& file : files) {
    std::size_t row = 0;
    for (const ScoreRecord& record : file.records) {
      lines.push_back({file.file_name, std::to_string(++row), printable_name(record),
                       std::to_string(record.date_part_1), std::to_string(record.date_part_2),
                       std::to_string(record.date_year), std::to_string(record.games_played),
                       std::to_string(record.games_won), std::to_string(record.total_points)});
    }
  }
  std::array<std::size_t, kColumns> widths = {};
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], line[i].size());
  }
  std::string table;
  for (const auto& line : lines) {
    std::string text;
    for (std::size_t i = 0; i < kColumns; ++i) {
      if (i > 0) text.append(2, ' ');
      std::size_t pad = widths[i] - line[i].size();
      if (is_text_column(i)) {
        text.append(line[i]);
        text.append(pad, ' ');
      } else {
        text.append(pad, ' ');
        text.append(line[i]);
      }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    table.append(text);
    table.push_back('\n');
  }
  return table;
}

}  // namespace vx
