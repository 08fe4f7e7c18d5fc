// Score records for tests, built from their fields independently of the
// program's own encoder.
#pragma once

#include <cstdint>
#include <string>

#include "scores/score_record.h"

namespace vx::test {

// A 196-byte score record with its fields poked in at their offsets,
// little-endian: the name NUL-padded in bytes 0-35, the date parts at 36
// and 37, the year at 38, games played at 164, total points at 168, games
// won at 172. The fields are in the order of the CSV columns.
struct RecordBytes {
  std::string name;
  int date_part_1 = 0;
  int date_part_2 = 0;
  int date_year = 0;
  std::uint32_t games_played = 0;
  int games_won = 0;
  std::uint32_t total_points = 0;
  unsigned char filler = 0;  // the bytes never read

  std::string bytes() const;
  // The same fields as the program's record struct, set field by field.
  ScoreRecord record() const;
};

// A file of `count` records named "Player 1", "Player 2", ... whose games
// played is the row number.
std::string numbered_records(int count);

}  // namespace vx::test
