// The fixed 196-byte record of every score file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

// Record layout, little-endian:
//
//   offset size field
//        0   36 user_name      NUL-terminated, at most 35 characters
//       36    1 date_part_1    signed, printed first
//       37    1 date_part_2    signed, printed second
//       38    2 date_year      signed
//       40   62 extra_1        never read
//      102   62 extra_2        never read
//      164    4 games_played   unsigned
//      168    4 total_points   unsigned
//      172    2 games_won      signed
//      174   22 tail           never read
struct ScoreRecord {
  static constexpr std::size_t kUserNameSize = 36;
  static constexpr std::size_t kSize = 36 + 1 + 1 + 2 + 62 + 62 + 4 + 4 + 2 + 22;
  static constexpr std::size_t kDatePart1Offset = 36;
  static constexpr std::size_t kDatePart2Offset = 37;
  static constexpr std::size_t kDateYearOffset = 38;
  static constexpr std::size_t kGamesPlayedOffset = 164;
  static constexpr std::size_t kTotalPointsOffset = 168;
  static constexpr std::size_t kGamesWonOffset = 172;
  static constexpr std::size_t kExtra1Offset = 40;
  static constexpr std::size_t kExtra2Offset = 102;
  static constexpr std::size_t kExtraSize = 62;
  static constexpr std::size_t kTailOffset = 174;
  static constexpr std::size_t kTailSize = 22;

  // The name field with one more zero behind it, so that a field with no
  // NUL is taken whole, as 36 characters.
  char user_name[kUserNameSize + 1] = {};
  std::int8_t date_part_1 = 0;
  std::int8_t date_part_2 = 0;
  std::int16_t date_year = 0;
  std::uint32_t games_played = 0;
  std::uint32_t total_points = 0;
  std::int16_t games_won = 0;
};
static_assert(ScoreRecord::kSize == 196);

// Decodes the record byte by byte, whatever the host's byte order.
ScoreRecord decode_score_record(const unsigned char* bytes);

// The inverse of decode_score_record; the bytes that are never read are
// written as zeros. The name is cut to the field.
void encode_score_record(const ScoreRecord& record, unsigned char* bytes);

// Whether a stored record holds bytes that decode_score_record does not
// carry: bytes of the name field after the name's NUL, or of the fields
// never read. A record made again from its decoded fields has zeros there.
bool has_uncarried_bytes(const unsigned char* bytes);

// The record shown when a single-record file cannot be opened: "NoOneYet",
// every number zero.
ScoreRecord fallback_record();

}  // namespace vx
