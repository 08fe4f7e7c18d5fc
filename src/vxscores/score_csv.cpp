#include "vxscores/score_csv.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vx {
namespace {

constexpr std::size_t kColumns = 7;
constexpr const char* kColumnNames[kColumns] = {"user_name",    "date_part_1", "date_part_2", "date_year",
                                                "games_played", "games_won",   "total_points"};

bool needs_quotes(std::string_view name) {
  if (name.empty()) return false;
  if (name.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return blank(name.front()) || blank(name.back());
}

// One record of CSV: its fields and the line it starts on.
struct CsvRecord {
  std::vector<std::string> fields;
  std::size_t line = 0;
};

// Splits CSV text into records. Stops with `error` set when a quoted field
// is never closed or text follows a closing quote, since from there on the
// fields can no longer be told apart.
class CsvSplitter {
 public:
  explicit CsvSplitter(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }

  bool next(CsvRecord& record, CsvError& error) {
    record.fields.clear();
    record.line = line_;
    for (;;) {
      std::string field;
      if (pos_ < text_.size() && text_[pos_] == '"') {
        if (!read_quoted(field, error)) return false;
      } else {
        if (!read_plain(field, error)) return false;
      }
      record.fields.push_back(std::move(field));
      if (pos_ >= text_.size()) return true;
      char c = text_[pos_++];
      if (c == ',') continue;
      // A line end: LF, or CR LF.
      if (c == '\r') ++pos_;
      ++line_;
      return true;
    }
  }

 private:
  bool read_plain(std::string& field, CsvError& error) {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == ',' || c == '\n') break;
      if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') break;
      if (c == '"') {
        error = {line_, "a quote inside a field that does not start with one (quote the field and double the quote)"};
        return false;
      }
      field.push_back(c);
      ++pos_;
    }
    return true;
  }

  bool read_quoted(std::string& field, CsvError& error) {
    std::size_t start_line = line_;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) {
        error = {start_line, "a quoted field is never closed"};
        return false;
      }
      char c = text_[pos_++];
      if (c == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {
          field.push_back('"');
          ++pos_;
          continue;
        }
        break;
      }
      if (c == '\n') ++line_;
      field.push_back(c);
    }
    if (pos_ >= text_.size() || text_[pos_] == ',' || text_[pos_] == '\n' ||
        (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')) {
      return true;
    }
    error = {line_, "text after the closing quote of a field"};
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

// A plain decimal: an optional '-', then digits only.
bool parse_number(const std::string& field, long long minimum, long long maximum, long long& value,
                  std::string& reason, const char* column) {
  std::string_view digits = field;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  bool plain = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!plain) {
    reason = std::string(column) + ": \"" + field + "\" is not a whole number";
    return false;
  }
  auto [end, status] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (status != std::errc() || end != field.data() + field.size() || value < minimum || value > maximum) {
    reason = std::string(column) + ": " + field + " is out of range (" + std::to_string(minimum) + " to " +
             std::to_string(maximum) + ")";
    return false;
  }
  return true;
}

bool make_record(const CsvRecord& row, ScoreRecord& record, std::string& reason) {
  if (row.fields.size() == 1 && row.fields[0].empty()) {
    reason = "empty line";
    return false;
  }
  if (row.fields.size() != kColumns) {
    reason = std::to_string(row.fields.size()) + " fields, expected " + std::to_string(kColumns);
    return false;
  }
  const std::string& name = row.fields[0];
  if (name.find('\0') != std::string::npos) {
    reason = "user_name holds a NUL byte";
    return false;
  }
  if (name.size() > ScoreRecord::kUserNameSize - 1) {
    reason = "user_name is " + std::to_string(name.size()) + " bytes long, at most " +
             std::to_string(ScoreRecord::kUserNameSize - 1) + " fit";
    return false;
  }
  record = ScoreRecord{};
  std::memcpy(record.user_name, name.data(), name.size());

  constexpr long long kMaxUnsigned32 = std::numeric_limits<std::uint32_t>::max();
  struct Limits {
    long long minimum, maximum;
  };
  constexpr Limits limits[kColumns] = {{0, 0},       {-128, 127},         {-128, 127},     {-32768, 32767},
                                       {0, kMaxUnsigned32}, {-32768, 32767}, {0, kMaxUnsigned32}};
  long long values[kColumns] = {};
  for (std::size_t i = 1; i < kColumns; ++i) {
    if (!parse_number(row.fields[i], limits[i].minimum, limits[i].maximum, values[i], reason, kColumnNames[i])) {
      return false;
    }
  }
  record.date_part_1 = static_cast<std::int8_t>(values[1]);
  record.date_part_2 = static_cast<std::int8_t>(values[2]);
  record.date_year = static_cast<std::int16_t>(values[3]);
  record.games_played = static_cast<std::uint32_t>(values[4]);
  record.games_won = static_cast<std::int16_t>(values[5]);
  record.total_points = static_cast<std::uint32_t>(values[6]);
  return true;
}

}  // namespace

std::string format_score_csv_row(const ScoreRecord& record) {
  std::string_view name(record.user_name, strnlen(record.user_name, sizeof record.user_name));
  std::string row;
  if (needs_quotes(name)) {
    row.push_back('"');
    for (char c : name) {
      if (c == '"') row.push_back('"');
      row.push_back(c);
    }
    row.push_back('"');
  } else {
    row.append(name);
  }
  for (long long value : {static_cast<long long>(record.date_part_1), static_cast<long long>(record.date_part_2),
                          static_cast<long long>(record.date_year), static_cast<long long>(record.games_played),
                          static_cast<long long>(record.games_won), static_cast<long long>(record.total_points)}) {
    row.push_back(',');
    row.append(std::to_string(value));
  }
  row.push_back('\n');
  return row;
}

ParsedScoreCsv parse_score_csv(std::string_view text) {
  ParsedScoreCsv result;
  // A byte order mark that a spreadsheet put before the header.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  CsvSplitter splitter(text);
  CsvRecord row;
  CsvError error;

  if (splitter.at_end()) {
    result.errors.push_back({1, "no header line"});
    return result;
  }
  if (!splitter.next(row, error)) {
    result.errors.push_back(error);
    return result;
  }
  bool header_ok = row.fields.size() == kColumns;
  for (std::size_t i = 0; header_ok && i < kColumns; ++i) header_ok = row.fields[i] == kColumnNames[i];
  if (!header_ok) result.errors.push_back({row.line, "the first line must be the header " + std::string(kScoreCsvHeader)});

  while (!splitter.at_end()) {
    if (!splitter.next(row, error)) {
      result.errors.push_back(error);
      break;
    }
    ScoreRecord record;
    std::string reason;
    if (make_record(row, record, reason)) {
      result.records.push_back(record);
    } else {
      result.errors.push_back({row.line, std::move(reason)});
    }
  }
  if (!result.errors.empty()) result.records.clear();
  return result;
}

}  // namespace vx
