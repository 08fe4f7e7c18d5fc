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

}  // namespace

ScoreRow make_score_row(const ScoreRecord& record) {
  char name[ScoreRecord::kUserNameSize + 1];
  std::size_t name_length = std::strlen(record.user_name);
  std::memcpy(name, record.user_name, name_length + 1);

  int at_signs = 0;
  for (std::size_t i = 0; i < name_length; ++i) at_signs += name[i] == '@';
  for (std::size_t i = 0; i < name_length; ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F || (byte == '@' && at_signs >= 2)) name[i] = '?';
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
