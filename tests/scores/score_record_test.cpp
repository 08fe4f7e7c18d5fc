/*
 * Checks how a 196-byte score record is decoded and encoded, byte for byte, and what the fallback
 * record holds. The tests lay out a record by hand or through test::RecordBytes, pass it through
 * decode() and compare the fields, or encode it again and compare the whole buffer.
 */
#include "scores/score_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_support.h"

namespace vx {
namespace {

ScoreRecord decode(const std::string& bytes) {
  return decode_score_record(reinterpret_cast<const unsigned char*>(bytes.data()));
}

// Pins the byte order and signedness of every field with exact bytes.
TEST(ScoreRecord, DecodesEachFieldLittleEndianAtItsOffset) {
  // Nonzero filler, so a field read from a wrong offset picks up 0xEE bytes instead of a lucky
  // zero.
  std::string b(196, '\xEE');
  std::memcpy(b.data(), "Ace\0", 4);
  b[36] = '\xFF';  // -1
  b[37] = '\x0C';
  b[38] = '\xCC';  // 0x07CC = 1996
  b[39] = '\x07';
  // Four different bytes expose any swap, and the top bit of 0x84 fails a signed field.
  const char played[] = {'\x01', '\x02', '\x03', '\x84'};
  const char points[] = {'\xFF', '\xFF', '\xFF', '\xFF'};
  std::memcpy(b.data() + 164, played, 4);
  std::memcpy(b.data() + 168, points, 4);
  b[172] = '\xFE';  // 0xFFFE = -2
  b[173] = '\xFF';

  ScoreRecord r = decode(b);
  EXPECT_STREQ(r.user_name, "Ace");
  EXPECT_EQ(r.date_part_1, -1);
  EXPECT_EQ(r.date_part_2, 12);
  EXPECT_EQ(r.date_year, 1996);
  EXPECT_EQ(r.games_played, 0x84030201u);
  EXPECT_EQ(r.total_points, 4294967295u);
  EXPECT_EQ(r.games_won, -2);
}

TEST(ScoreRecord, NameWithoutNulIsTakenWhole) {
  std::string b(196, '\0');
  std::memset(b.data(), 'N', 36);
  // Offset 36 follows the name directly; being nonzero, it would lengthen the string if the
  // decoder added no NUL of its own.
  b[36] = 5;
  EXPECT_EQ(std::strlen(decode(b).user_name), 36u);
}

TEST(ScoreRecord, FallbackIsNoOneYetWithZeros) {
  ScoreRecord r = fallback_record();
  EXPECT_STREQ(r.user_name, "NoOneYet");
  EXPECT_EQ(r.games_played, 0u);
  EXPECT_EQ(r.total_points, 0u);
  EXPECT_EQ(r.games_won, 0);
  EXPECT_EQ(r.date_part_1, 0);
  EXPECT_EQ(r.date_part_2, 0);
  EXPECT_EQ(r.date_year, 0);
}

TEST(ScoreRecord, EncodeWritesTheFieldsAndZerosElsewhere) {
  test::RecordBytes fields;
  fields.name = "Night Owl";
  fields.date_part_1 = 11;
  fields.date_part_2 = -3;
  fields.date_year = -1;
  fields.games_played = 388;
  fields.total_points = 1702455;
  fields.games_won = -270;
  ScoreRecord r = decode(fields.bytes());
  // Left uninitialised, so the encoder has to write the gaps between the fields too.
  unsigned char encoded[196];
  encode_score_record(r, encoded);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(encoded), 196), fields.bytes());
}

}  // namespace
}  // namespace vx
