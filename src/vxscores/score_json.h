// Score records as one JSON document, for web scripts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vxscores/score_table.h"

namespace vx {

// The records of score files as one JSON document for web scripts.
//
//   {"files": [{"file": "VEXO.SCR",
//               "records": [{"row": 1, "user_name": "Zoë", "user_name_hex": "5a6f89",
//                            "date_part_1": 12, "date_part_2": 3, "date_year": 1996,
//                            "games_played": 412, "games_won": 301, "total_points": 1843210}],
//               "trailing_bytes": 0}]}
//
// Rows count from 1 in each file. The name is its stored bytes up to the
// NUL, as text (code page 437 converted to UTF-8; every byte has a
// character) and as lower-case hex, two digits a byte. The file name is
// taken as UTF-8, a byte of no well-formed sequence becoming U+FFFD.
// Control characters, '<', '>', '&', U+2028 and U+2029 are written as \uXXXX
// escapes, so the document can be put inside an HTML <script> element.
// Laid out one record a line; ends with a line feed.
std::string format_score_json(const std::vector<ScoreFileRecords>& files);

// The same document a piece at a time, for files read a record at a time:
// begin(), then for each file begin_file(), record() for each of its
// records and end_file(), then end(). The pieces put together are what
// format_score_json() gives.
class ScoreJsonWriter {
 public:
  std::string begin();
  std::string begin_file(std::string_view file_name);
  // `stored`: the record's bytes as stored, or null for one made from its
  // fields (zeros where it has none).
  std::string record(const ScoreRecord& record, const unsigned char* stored);
  std::string end_file(std::size_t trailing_bytes);
  std::string end() const;

 private:
  std::size_t files_ = 0;
  std::size_t records_ = 0;
};

}  // namespace vx
