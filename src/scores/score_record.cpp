/*
 * Converts score records between their bytes in the file and ScoreRecord. The numbers are put
 * together byte by byte, low byte first, so the result does not depend on the machine's byte order
 * or struct padding. Encoding writes only the fields that ScoreRecord carries, and
 * has_uncarried_bytes tells beforehand whether a record holds more than that.
 */
#include "scores/score_record.h"

#include <cstring>

namespace vx {
namespace {

// Bytes 34 12 (hex) give 0x1234.
std::uint16_t decode_fixed16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t decode_fixed32(const unsigned char* p) {
  // Widened before the shift, since a top byte of 0x80 or more would not fit a signed int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void encode_fixed16(std::uint16_t value, unsigned char* p) {
  p[0] = static_cast<unsigned char>(value & 0xFF);
  p[1] = static_cast<unsigned char>(value >> 8);
}

void encode_fixed32(std::uint32_t value, unsigned char* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// `bytes` must hold a whole record of kSize bytes.
ScoreRecord decode_score_record(const unsigned char* bytes) {
  ScoreRecord record;
  std::memcpy(record.user_name, bytes, ScoreRecord::kUserNameSize);
  // A name that fills its field has no zero in the file, so one is added here.
  record.user_name[ScoreRecord::kUserNameSize] = '\0';
  record.date_part_1 = static_cast<std::int8_t>(bytes[ScoreRecord::kDatePart1Offset]);
  record.date_part_2 = static_cast<std::int8_t>(bytes[ScoreRecord::kDatePart2Offset]);
  // Through int16_t to bring back the sign: FF FF is -1, not 65535.
  record.date_year = static_cast<std::int16_t>(decode_fixed16(bytes + ScoreRecord::kDateYearOffset));
  record.games_played = decode_fixed32(bytes + ScoreRecord::kGamesPlayedOffset);
  record.total_points = decode_fixed32(bytes + ScoreRecord::kTotalPointsOffset);
  record.games_won = static_cast<std::int16_t>(decode_fixed16(bytes + ScoreRecord::kGamesWonOffset));
  return record;
}

void encode_score_record(const ScoreRecord& record, unsigned char* bytes) {
  // Clears the name's padding and the bytes that no field covers, so equal records encode to equal
  // bytes.
  std::memset(bytes, 0, ScoreRecord::kSize);
  // Stops at the field's size, so a full name is written without a zero.
  std::size_t length = strnlen(record.user_name, ScoreRecord::kUserNameSize);
  std::memcpy(bytes, record.user_name, length);
  bytes[ScoreRecord::kDatePart1Offset] = static_cast<unsigned char>(record.date_part_1);
  bytes[ScoreRecord::kDatePart2Offset] = static_cast<unsigned char>(record.date_part_2);
  encode_fixed16(static_cast<std::uint16_t>(record.date_year), bytes + ScoreRecord::kDateYearOffset);
  encode_fixed32(record.games_played, bytes + ScoreRecord::kGamesPlayedOffset);
  encode_fixed32(record.total_points, bytes + ScoreRecord::kTotalPointsOffset);
  encode_fixed16(static_cast<std::uint16_t>(record.games_won), bytes + ScoreRecord::kGamesWonOffset);
}

// True when decoding and encoding the record again would lose something: a nonzero byte after the
// name's first zero, in either extra area or in the tail. A name field of "AB", zero, "C" is such
// a case, because encoding stops after "AB".
bool has_uncarried_bytes(const unsigned char* bytes) {
  std::size_t name_end = 0;
  while (name_end < ScoreRecord::kUserNameSize && bytes[name_end] != 0) ++name_end;
  auto nonzero = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
      if (bytes[i] != 0) return true;
    }
    return false;
  };
  return (name_end < ScoreRecord::kUserNameSize && nonzero(name_end, ScoreRecord::kUserNameSize - name_end)) ||
         nonzero(ScoreRecord::kExtra1Offset, ScoreRecord::kExtraSize) ||
         nonzero(ScoreRecord::kExtra2Offset, ScoreRecord::kExtraSize) ||
         nonzero(ScoreRecord::kTailOffset, ScoreRecord::kTailSize);
}

ScoreRecord fallback_record() {
  ScoreRecord record;
  // Nine bytes: eight letters and the closing zero.
  std::memcpy(record.user_name, "NoOneYet", 9);
  return record;
}

}  // namespace vx
