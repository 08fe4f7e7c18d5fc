/*
 * Builds one score record in two separate ways, as raw file bytes and as the program's struct, so
 * that tests can compare what the program makes of either; numbered_records strings such byte
 * records together into a file.
 */
#include "support/record_bytes.h"

#include <algorithm>
#include <cstring>

namespace vx::test {

std::string RecordBytes::bytes() const {
  // Filling comes first: bytes 40 to 163 and 174 to 195 are not written again and keep the filler.
  std::string b(196, static_cast<char>(filler));
  for (std::size_t i = 0; i < 36; ++i) b[i] = i < name.size() ? name[i] : '\0';
  b[36] = static_cast<char>(date_part_1 & 0xFF);
  b[37] = static_cast<char>(date_part_2 & 0xFF);
  b[38] = static_cast<char>(date_year & 0xFF);
  b[39] = static_cast<char>((date_year >> 8) & 0xFF);
  // Lowest byte first: 258 is stored as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) {
    b[static_cast<std::size_t>(164 + i)] = static_cast<char>((games_played >> (8 * i)) & 0xFF);
    b[static_cast<std::size_t>(168 + i)] = static_cast<char>((total_points >> (8 * i)) & 0xFF);
  }
  b[172] = static_cast<char>(games_won & 0xFF);
  b[173] = static_cast<char>((games_won >> 8) & 0xFF);
  return b;
}

ScoreRecord RecordBytes::record() const {
  ScoreRecord r;
  // A longer name is cut at the field's size, without a closing NUL.
  std::memcpy(r.user_name, name.data(), std::min(name.size(), ScoreRecord::kUserNameSize));
  r.date_part_1 = static_cast<std::int8_t>(date_part_1);
  r.date_part_2 = static_cast<std::int8_t>(date_part_2);
  r.date_year = static_cast<std::int16_t>(date_year);
  r.games_played = games_played;
  r.games_won = static_cast<std::int16_t>(games_won);
  r.total_points = total_points;
  return r;
}

std::string numbered_records(int count) {
  std::string all;
  for (int i = 1; i <= count; ++i) {
    RecordBytes r;
    r.name = "Player " + std::to_string(i);
    r.games_played = static_cast<std::uint32_t>(i);
    all += r.bytes();
  }
  return all;
}

}  // namespace vx::test
