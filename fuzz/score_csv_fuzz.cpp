// The CSV of vxscores fed arbitrary text, and arbitrary records written as
// CSV. Text the parser accepts must give records whose CSV reads back as
// the same records and is then written again byte for byte; a record whose
// name fits must come back from its own CSV unchanged, and no cell of its
// name, however a reader splits it, starts as a spreadsheet formula. Every
// error names a line of the text.
// fuzz-link: vxscores_core
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "scores/score_record.h"
#include "vxscores/score_csv.h"

namespace {

// The fields, and the name up to its NUL: the bytes after it are not kept.
bool same_record(const vx::ScoreRecord& a, const vx::ScoreRecord& b) {
  return std::string_view(a.user_name) == std::string_view(b.user_name) && a.date_part_1 == b.date_part_1 &&
         a.date_part_2 == b.date_part_2 && a.date_year == b.date_year && a.games_played == b.games_played &&
         a.games_won == b.games_won && a.total_points == b.total_points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  vx::ParsedScoreCsv parsed = vx::parse_score_csv(text);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  for (const vx::CsvError& error : parsed.errors) {
    FUZZ_CHECK(error.line >= 1 && error.line <= lines);
    FUZZ_CHECK(!error.reason.empty());
  }
  if (parsed.errors.empty()) {
    std::string csv = vx::format_score_csv({{"F", parsed.records}}, false);
    vx::ParsedScoreCsv again = vx::parse_score_csv(csv);
    FUZZ_CHECK(again.errors.empty());
    FUZZ_CHECK(again.records.size() == parsed.records.size());
    for (std::size_t i = 0; i < parsed.records.size(); ++i)
      FUZZ_CHECK(same_record(again.records[i], parsed.records[i]));
    FUZZ_CHECK(vx::format_score_csv({{"F", again.records}}, false) == csv);
  }

  // The input's first bytes as a record, its name cut to 35 bytes.
  unsigned char bytes[vx::ScoreRecord::kSize] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  bytes[vx::ScoreRecord::kUserNameSize - 1] = 0;
  vx::ScoreRecord record = vx::decode_score_record(bytes);
  std::string row = vx::format_score_csv_row(record);
  // No cell of the name starts as a spreadsheet formula for a reader that
  // splits at commas, semicolons, tabs and line breaks, honouring quotes or
  // not; the name is what stands before the six numbers.
  std::string_view name = row;
  for (int numbers = 0; numbers < 6; ++numbers) name = name.substr(0, name.rfind(','));
  FUZZ_CHECK(name.find_first_of("\t\r\n") == std::string_view::npos);
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find_first_of(",;", start);
    std::string_view cell = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::size_t first = cell.find_first_not_of(" \"");
    FUZZ_CHECK(first == std::string_view::npos || std::string_view("=+-@").find(cell[first]) == std::string_view::npos);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::string csv = std::string(vx::kScoreCsvHeader) + "\n" + row;
  vx::ParsedScoreCsv back = vx::parse_score_csv(csv);
  FUZZ_CHECK(back.errors.empty());
  FUZZ_CHECK(back.records.size() == 1 && same_record(back.records[0], record));
  return 0;
}
