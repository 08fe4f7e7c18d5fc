/*
 * Builds a JSON document as string pieces that are joined in call order. ScoreJsonWriter keeps two
 * counts, the files begun and the records in the current file, and picks commas, line breaks, row
 * numbers and closing brackets from them, so its calls must follow the order of the document. Text
 * is decoded from code page 437 or UTF-8 and escaped one character at a time. format_score_json
 * drives the writer over records held in memory.
 */
#include "vxscores/score_json.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "charset/code_page_437.h"

namespace vx {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

void append_escaped(std::string& out, char32_t character) {
  switch (character) {
    case '"': out.append("\\\""); return;
    case '\\': out.append("\\\\"); return;
    default: break;
  }
  bool escape = character < 0x20 || character == 0x7F || character == '<' || character == '>' || character == '&' ||
                character == 0x2028 || character == 0x2029;
  if (!escape) {
    append_utf8(out, character);
    return;
  }
  char text[7];
  std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(character));
  out.append(text);
}

// A JSON string of code page 437 bytes.
void append_cp437_string(std::string& out, std::string_view bytes) {
  out.push_back('"');
  for (char byte : bytes) append_escaped(out, unicode_of_cp437(static_cast<unsigned char>(byte)));
  out.push_back('"');
}

// A JSON string of text meant as UTF-8.
void append_utf8_string(std::string& out, std::string_view text) {
  out.push_back('"');
  while (!text.empty()) {
    Utf8Character next = decode_utf8(text);
    append_escaped(out, next.valid ? next.character : kReplacementCharacter);
    // This also steps past malformed input, so the loop relies on decode_utf8 giving a length of
    // at least 1 there too.
    text.remove_prefix(next.length);
  }
  out.push_back('"');
}

void append_hex(std::string& out, std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  out.push_back('"');
  for (char byte : bytes) {
    // Plain char may be signed, and a negative value would index outside kDigits. Byte 0x89 gives
    // '8', then '9'.
    unsigned char value = static_cast<unsigned char>(byte);
    out.push_back(kDigits[value >> 4]);
    out.push_back(kDigits[value & 0x0F]);
  }
  out.push_back('"');
}

// Begins with a comma, so it must follow another member of the object. The key is written
// unescaped; long long holds the signed fields and the unsigned 32-bit ones alike.
void append_number(std::string& out, std::string_view key, long long value) {
  out.append(", \"");
  out.append(key);
  out.append("\": ");
  out.append(std::to_string(value));
}

// `stored`: the record's 196 bytes as stored, or null for one made from
// its fields (zeros where it has none).
void append_record(std::string& out, std::size_t row, const ScoreRecord& record, const unsigned char* stored) {
  unsigned char made[ScoreRecord::kSize];
  if (stored == nullptr) {
    encode_score_record(record, made);
    stored = made;
  }
  // The views returned here point into the caller's bytes or into `made`, so they must not outlive
  // this call.
  auto field = [&](std::size_t offset, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(stored) + offset, size);
  };
  // The bound ends a name that fills its array without a NUL.
  std::string_view name(record.user_name, strnlen(record.user_name, sizeof record.user_name));
  out.append("{\"row\": ");
  out.append(std::to_string(row));
  out.append(", \"user_name\": ");
  append_cp437_string(out, name);
  out.append(", \"user_name_hex\": ");
  append_hex(out, name);
  append_number(out, "date_part_1", record.date_part_1);
  append_number(out, "date_part_2", record.date_part_2);
  append_number(out, "date_year", record.date_year);
  append_number(out, "games_played", record.games_played);
  append_number(out, "games_won", record.games_won);
  append_number(out, "total_points", record.total_points);
  // The fields the bulletins never read, as stored.
  out.append(", \"extra_1_hex\": ");
  append_hex(out, field(ScoreRecord::kExtra1Offset, ScoreRecord::kExtraSize));
  out.append(", \"extra_2_hex\": ");
  append_hex(out, field(ScoreRecord::kExtra2Offset, ScoreRecord::kExtraSize));
  out.append(", \"tail_hex\": ");
  append_hex(out, field(ScoreRecord::kTailOffset, ScoreRecord::kTailSize));
  out.push_back('}');
}

}  // namespace

std::string ScoreJsonWriter::begin() { return "{\"files\": ["; }

std::string ScoreJsonWriter::begin_file(std::string_view file_name) {
  std::string out = files_ == 0 ? "\n" : ",\n";
  ++files_;
  // Row numbers and the first-record separator start afresh in each file.
  records_ = 0;
  out.append("  {\"file\": ");
  append_utf8_string(out, file_name);
  out.append(", \"records\": [");
  return out;
}

std::string ScoreJsonWriter::record(const ScoreRecord& record, const unsigned char* stored) {
  std::string out = records_ == 0 ? "\n    " : ",\n    ";
  append_record(out, ++records_, record, stored);
  return out;
}

std::string ScoreJsonWriter::end_file(std::size_t trailing_bytes) {
  // A file without records closes its array on the same line, as "records": [].
  std::string out = records_ == 0 ? "]" : "\n  ]";
  out.append(", \"trailing_bytes\": ");
  out.append(std::to_string(trailing_bytes));
  out.push_back('}');
  return out;
}

std::string ScoreJsonWriter::end() const { return files_ == 0 ? "]}\n" : "\n]}\n"; }

std::string format_score_json(const std::vector<ScoreFileRecords>& files) {
  ScoreJsonWriter writer;
  std::string out = writer.begin();
  for (const ScoreFileRecords& file : files) {
    out += writer.begin_file(file.file_name);
    // The stored bytes are used only when they cover the records exactly, 392 bytes for two;
    // otherwise every record of the file is encoded from its fields.
    bool have_stored = file.stored.size() == file.records.size() * ScoreRecord::kSize;
    for (std::size_t i = 0; i < file.records.size(); ++i) {
      const unsigned char* stored =
          have_stored ? reinterpret_cast<const unsigned char*>(file.stored.data() + i * ScoreRecord::kSize) : nullptr;
      out += writer.record(file.records[i], stored);
    }
    out += writer.end_file(file.trailing_bytes);
  }
  return out + writer.end();
}

}  // namespace vx
