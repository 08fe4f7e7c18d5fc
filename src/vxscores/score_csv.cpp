#include "vxscores/score_csv.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "charset/code_page_437.h"

namespace vx {
namespace {

constexpr std::size_t kColumns = 7;
constexpr const char* kColumnNames[kColumns] = {"user_name",    "date_part_1", "date_part_2", "date_year",
                                                "games_played", "games_won",   "total_points"};

// How a cell stays text for every reader: one that honours quotes or not,
// and splits at commas, semicolons or tabs. A name carries no control byte
// (each is its code page 437 glyph), so no tab or line break starts a cell
// inside it. An apostrophe stands before a formula character at each place
// where such a reader starts a cell: the start of the field and after each
// comma or semicolon in it.
constexpr char kNameMark = '\'';
constexpr std::string_view kCellStarts = ",;";

// Whether a reader that starts a cell at `rest` could take it for a formula,
// blanks and quotes before it counted (a reader may trim the one and take
// away the other); or `rest` starts with the mark itself, which is then
// marked too so that reading takes away exactly the marks added.
bool needs_mark(std::string_view rest) {
  if (!rest.empty() && rest.front() == kNameMark) return true;
  std::size_t first = rest.find_first_not_of(" \"");
  return first != std::string_view::npos && std::string_view("=+-@\t\r").find(rest[first]) != std::string_view::npos;
}

std::string marked(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if ((i == 0 || kCellStarts.find(text[i - 1]) != std::string_view::npos) && needs_mark(text.substr(i)))
      out.push_back(kNameMark);
    if (i < text.size()) out.push_back(text[i]);
  }
  return out;
}

// The field without the marks that marked() put in.
std::string unmarked(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    bool cell_start = i == 0 || kCellStarts.find(field[i - 1]) != std::string_view::npos;
    if (cell_start && field[i] == kNameMark) continue;
    out.push_back(field[i]);
  }
  return out;
}

// A field is quoted, with doubled quotes, when it holds a comma, semicolon,
// quote or line break, or starts or ends with a blank, so that reading it
// back gives the same bytes.
bool needs_quotes(std::string_view text) {
  if (text.empty()) return false;
  if (text.find_first_of(",;\t\"\r\n") != std::string_view::npos) return true;
  return text.front() == ' ' || text.back() == ' ';
}

// A cell of CSV: marked, then quoted when it needs to be.
void append_field(std::string& row, std::string_view text) {
  std::string cell = marked(text);
  if (!needs_quotes(cell)) {
    row.append(cell);
    return;
  }
  row.push_back('"');
  for (char c : cell) {
    if (c == '"') row.push_back('"');
    row.push_back(c);
  }
  row.push_back('"');
}

// A file name in the file column: its bytes, but each control byte (a tab or
// line break a reader would split at) as its code page 437 glyph.
std::string file_cell(std::string_view name) {
  std::string text;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) append_utf8(text, glyph_of_cp437(byte));
    else text.push_back(c);
  }
  return text;
}

// One record of CSV: its fields, the line it starts on and the line each
// field starts on.
struct CsvRecord {
  std::vector<std::string> fields;
  std::vector<std::size_t> field_lines;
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
    record.field_lines.clear();
    record.line = line_;
    for (;;) {
      std::string field;
      record.field_lines.push_back(line_);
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
bool parse_number(const std::string& field, long long minimum, long long maximum, long long& value, std::string& reason,
                  const char* column) {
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

// The line of the byte at `offset` in a field that starts on `first_line`:
// a quoted field may hold line ends.
std::size_t line_at(const std::string& field, std::size_t offset, std::size_t first_line) {
  std::size_t line = first_line;
  for (std::size_t i = 0; i < offset; ++i) line += field[i] == '\n';
  return line;
}

// A character as a message shows it: U+XXXX, after the character itself
// when that is visible, so a sysop sees both what was typed and which
// character it is.
std::string character_text(char32_t character) {
  char code[12];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  bool invisible = character < 0xA0 || (character >= 0x200B && character <= 0x200F) ||
                   (character >= 0x2028 && character <= 0x202E) || (character >= 0x2060 && character <= 0x206F) ||
                   character == 0xFEFF || (character >= 0xFFF9 && character <= 0xFFFB);
  if (invisible) return code;
  std::string text = "\"";
  append_utf8(text, character);
  return text + "\" (" + code + ")";
}

// Every field of a row of kColumns must be UTF-8; the first byte that is not
// is reported with the line it is on, and the row goes no further.
bool check_utf8(const CsvRecord& row, std::vector<CsvError>& errors) {
  for (std::size_t column = 0; column < row.fields.size(); ++column) {
    std::string_view rest = row.fields[column];
    while (!rest.empty()) {
      Utf8Character next = decode_utf8(rest);
      if (!next.valid) {
        std::size_t offset = row.fields[column].size() - rest.size();
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(rest.front()));
        errors.push_back({line_at(row.fields[column], offset, row.field_lines[column]),
                          std::string(kColumnNames[column]) + ": byte " + byte +
                              " is not UTF-8; the CSV must be UTF-8 text (iconv -f CP437 -t UTF-8 converts a "
                              "code page 437 one)"});
        return false;
      }
      rest.remove_prefix(next.length);
    }
  }
  return true;
}

// The name in code page 437, one byte per character (a control byte's glyph
// gives the control byte), without the apostrophes that marking put in.
// Every character the code page lacks is reported with its line.
bool convert_name(const CsvRecord& row, std::string& name, std::vector<CsvError>& errors) {
  const std::string field = unmarked(row.fields[0]);
  bool good = true;
  name.clear();
  for (std::size_t offset = 0; offset < field.size();) {
    Utf8Character next = decode_utf8(std::string_view(field).substr(offset));
    int byte = cp437_of_glyph(next.character);
    if (byte < 0) {
      errors.push_back({line_at(field, offset, row.field_lines[0]),
                        "user_name: " + character_text(next.character) + " is not in code page 437"});
      good = false;
    } else {
      name.push_back(static_cast<char>(byte));
    }
    offset += next.length;
  }
  return good;
}

bool make_record(const CsvRecord& row, ScoreRecord& record, std::vector<CsvError>& errors) {
  auto refuse = [&](std::string reason) {
    errors.push_back({row.line, std::move(reason)});
    return false;
  };
  if (row.fields.size() == 1 && row.fields[0].empty()) return refuse("empty line");
  if (row.fields.size() != kColumns) {
    return refuse(std::to_string(row.fields.size()) + " fields, expected " + std::to_string(kColumns));
  }
  if (!check_utf8(row, errors)) return false;
  std::string name;
  if (!convert_name(row, name, errors)) return false;
  if (name.find('\0') != std::string::npos) return refuse("user_name holds a NUL byte");
  if (name.size() > ScoreRecord::kUserNameSize - 1) {
    return refuse("user_name is " + std::to_string(name.size()) + " characters long, at most " +
                  std::to_string(ScoreRecord::kUserNameSize - 1) + " fit");
  }
  record = ScoreRecord{};
  std::memcpy(record.user_name, name.data(), name.size());

  constexpr long long kMaxUnsigned32 = std::numeric_limits<std::uint32_t>::max();
  struct Limits {
    long long minimum, maximum;
  };
  constexpr Limits limits[kColumns] = {
      {0, 0}, {-128, 127}, {-128, 127}, {-32768, 32767}, {0, kMaxUnsigned32}, {-32768, 32767}, {0, kMaxUnsigned32}};
  long long values[kColumns] = {};
  for (std::size_t i = 1; i < kColumns; ++i) {
    std::string reason;
    if (!parse_number(row.fields[i], limits[i].minimum, limits[i].maximum, values[i], reason, kColumnNames[i])) {
      return refuse(std::move(reason));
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
  std::string name;
  for (std::size_t i = 0; i < ScoreRecord::kUserNameSize && record.user_name[i] != '\0'; ++i) {
    append_utf8(name, glyph_of_cp437(static_cast<unsigned char>(record.user_name[i])));
  }
  std::string row;
  append_field(row, name);
  for (long long value : {static_cast<long long>(record.date_part_1), static_cast<long long>(record.date_part_2),
                          static_cast<long long>(record.date_year), static_cast<long long>(record.games_played),
                          static_cast<long long>(record.games_won), static_cast<long long>(record.total_points)}) {
    row.push_back(',');
    row.append(std::to_string(value));
  }
  row.push_back('\n');
  return row;
}

std::string format_score_csv_header(bool file_column) {
  std::string header;
  if (file_column) header.append(kScoreCsvFileColumn).push_back(',');
  header.append(kScoreCsvHeader).push_back('\n');
  return header;
}

std::string format_score_csv_row(std::string_view file_name, const ScoreRecord& record) {
  std::string row;
  append_field(row, file_cell(file_name));
  row.push_back(',');
  return row + format_score_csv_row(record);
}

std::string format_score_csv(const std::vector<ScoreFileRecords>& files, bool file_column) {
  std::string csv = format_score_csv_header(file_column);
  for (const ScoreFileRecords& file : files) {
    for (const ScoreRecord& record : file.records) {
      csv.append(file_column ? format_score_csv_row(file.file_name, record) : format_score_csv_row(record));
    }
  }
  return csv;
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
  if (!header_ok && !row.fields.empty() && row.fields[0] == kScoreCsvFileColumn) {
    result.errors.push_back({row.line,
                             "the first column is file: this is the CSV of several score files, and a "
                             "score file is made from the CSV of one (vxscores --csv FILE)"});
    return result;
  }
  if (!header_ok)
    result.errors.push_back({row.line, "the first line must be the header " + std::string(kScoreCsvHeader)});

  while (!splitter.at_end()) {
    if (!splitter.next(row, error)) {
      result.errors.push_back(error);
      break;
    }
    ScoreRecord record;
    if (make_record(row, record, result.errors)) result.records.push_back(record);
  }
  if (!result.errors.empty()) result.records.clear();
  return result;
}

}  // namespace vx
