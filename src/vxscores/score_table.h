// The records of score files as an aligned table for a person to read.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scores/score_record.h"

namespace vx {

// The whole records of one score file, and the bytes after the last whole
// one (a file cut short).
struct ScoreFileRecords {
  std::string file_name;
  std::vector<ScoreRecord> records;
  std::size_t trailing_bytes = 0;
  // The whole records as stored, ScoreRecord::kSize bytes each, when they
  // were read from a file; empty for records made from their fields.
  std::string stored{};
};

// A header line, then one line per record: file name, row number (from 1
// in each file) and the record's fields. Columns are two spaces apart, as
// wide as their widest entry; numbers are right-aligned. Name bytes outside
// printable ASCII are shown as \xNN, so control bytes in a stored name
// cannot act on the terminal and the sysop sees what is stored; a file
// name's control bytes are quoted as in every message.
std::string format_score_table(const std::vector<ScoreFileRecords>& files);

// The same table a row at a time, for files read a record at a time: every
// row is measured first, then the heading and the rows are laid out in the
// widths found.
class ScoreTable {
 public:
  ScoreTable();
  void measure(std::string_view file_name, std::size_t row, const ScoreRecord& record);
  // The heading line and one row, each with its line feed.
  std::string heading() const;
  std::string row(std::string_view file_name, std::size_t row, const ScoreRecord& record) const;

 private:
  std::string laid_out(const std::array<std::string, 9>& line) const;
  std::array<std::size_t, 9> widths_{};
};

// A stored name as the table shows it.
std::string printable_name(const ScoreRecord& record);

}  // namespace vx
