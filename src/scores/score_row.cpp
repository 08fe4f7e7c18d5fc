#include "scores/score_row.h"

#include <cstdint>
#include <cstring>

namespace vx {
namespace {

// Appends `value` right-aligned in `width` columns as printf's %*d or %0*d
// does: a minus sign counts toward the width and stands before zeros.
void append_number(ScoreRow& row, std::int64_t value, std::size_t width, char fill) {
  char digits[24];
  std::size_t count = 0;
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t used = count + (value < 0 ? 1 : 0);
  std::size_t padding = width > used ? width - used : 0;
  if (fill == ' ') {
    for (; padding > 0; --padding) row.text[row.length++] = ' ';
  }
  if (value < 0) row.text[row.length++] = '-';
  for (; padding > 0; --padding) row.text[row.length++] = '0';
  while (count > 0) row.text[row.length++] = digits[--count];
}

void append(ScoreRow& row, const char* text, std::size_t count) {
  std::memcpy(row.text + row.length, text, count);
  row.length += count;
}

void append_spaces(ScoreRow& row, std::size_t count) {
  std::memset(row.text + row.length, ' ', count);
  row.length += count;
}

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether byte `i` of the name starts a BBS display code. Judged on the
// name as stored (after the control bytes), never on earlier replacements.
bool starts_display_code(const char* name, std::size_t length, std::size_t i, int at_signs) {
  char c = name[i];
  char next = i + 1 < length ? name[i + 1] : '\0';
  bool two_alnum = i + 2 < length && is_ascii_alnum(name[i + 1]) && is_ascii_alnum(name[i + 2]);
  switch (c) {
    case '@':
      // "@HANGUP@" and other pairs; a lone "@X1F", "@#" or "@!" code.
      if (at_signs >= 2 || (next >= '0' && next <= '9') || (next >= 'A' && next <= 'Z') || next == '#' || next == '!') {
        return true;
      }
      break;
    case '|':
      // Pipe colour and data codes ("|UN", "|15"), "|{...}", "|[", "|@" ...
      if (two_alnum || (next != '\0' && std::strchr("{[@#$&!", next) != nullptr)) return true;
      break;
    case '%':
      if (two_alnum || next == '%') return true;
      break;
    case '~':
      // "~#HA", "~#MCG|", "~#TF...|", "~#PA": data, menu commands, files, pauses.
      if (next == '#') return true;
      break;
    default: break;
  }
  // A row starts with a name of 34 bytes or more, and a line that starts
  // with one of these runs a program, shows a file or hides the rest.
  return i == 0 && length >= 34 && (c == '!' || c == '%' || c == '$' || c == '&');
}

}  // namespace

ScoreRow make_score_row(const ScoreRecord& record) {
  char name[ScoreRecord::kUserNameSize + 1];
  std::size_t name_length = std::strlen(record.user_name);
  std::memcpy(name, record.user_name, name_length + 1);

  for (std::size_t i = 0; i < name_length; ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F) name[i] = '?';
  }
  int at_signs = 0;
  for (std::size_t i = 0; i < name_length; ++i) at_signs += name[i] == '@';
  bool code_at[ScoreRecord::kUserNameSize] = {};
  for (std::size_t i = 0; i < name_length; ++i) code_at[i] = starts_display_code(name, name_length, i, at_signs);
  for (std::size_t i = 0; i < name_length; ++i) {
    if (code_at[i]) name[i] = '?';
  }

  ScoreRow row;
  std::size_t free_count = name_length < ScoreRow::kNameWidth ? ScoreRow::kNameWidth - name_length : 0;
  std::size_t left = free_count / 2;
  append_spaces(row, left);
  append(row, name, name_length);
  append_spaces(row, free_count - left);

  append_spaces(row, 2);
  append_number(row, record.games_played, 10, ' ');
  append_spaces(row, 2);
  append_number(row, record.games_won, 5, ' ');
  append_spaces(row, 2);
  append_number(row, record.total_points, 10, ' ');
  append_spaces(row, 2);
  append_number(row, record.date_part_1, 2, '0');
  append(row, "-", 1);
  append_number(row, record.date_part_2, 2, '0');
  append(row, "-", 1);
  append_number(row, record.date_year, 4, '0');
  row.text[row.length] = '\0';
  return row;
}

}  // namespace vx
