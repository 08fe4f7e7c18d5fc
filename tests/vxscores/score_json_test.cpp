/*
 * Checks the JSON text that format_score_json builds from lists of score files. Records are made
 * in memory, field by field through named or by decoding raw bytes, and the result is compared
 * whole or searched for one stretch. Names inside records are code page 437 and come out as UTF-8,
 * while file names count as UTF-8 already; both get the same escapes.
 */
#include "vxscores/score_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/record_bytes.h"

namespace vx {
namespace {

// Copies at most kUserNameSize bytes: a longer name is cut, and one of exactly that size leaves no
// NUL in the field. Fields not set here are expected to be zero.
ScoreRecord named(const std::string& name) {
  ScoreRecord record;
  std::memcpy(record.user_name, name.data(), std::min(name.size(), ScoreRecord::kUserNameSize));
  return record;
}

// The "user_name" and "user_name_hex" members of the first record.
std::string name_members(const std::string& stored_name) {
  // The cut runs from the user_name key to the comma before date_part_1, so it depends on the
  // order of the members. If either mark is absent, the whole JSON comes back and the failed
  // comparison prints it.
  std::string json = format_score_json({{"F", {named(stored_name)}}});
  std::size_t start = json.find("\"user_name\": ");
  std::size_t end = json.find(", \"date_part_1\"");
  if (start == std::string::npos || end == std::string::npos) return "not found in: " + json;
  return json.substr(start, end - start);
}

TEST(ScoreJson, EveryFileWithItsNumberedRecordsAndEveryField) {
  // Records made from their fields hold zeros in the fields never read.
  const std::string kNeverRead = ", \"extra_1_hex\": \"" + std::string(124, '0') + "\", \"extra_2_hex\": \"" +
                                 std::string(124, '0') + "\", \"tail_hex\": \"" + std::string(44, '0') + "\"";
  // The numbers sit at the ends of their ranges: -32768 is the lowest signed 16-bit value, and
  // 4294967295 would print as -1 through a signed 32-bit type.
  ScoreRecord zoe = named("Zo\x89");
  zoe.date_part_1 = 12;
  zoe.date_part_2 = -3;
  zoe.date_year = -32768;
  zoe.games_played = 4294967295u;
  zoe.games_won = 301;
  zoe.total_points = 1843210;
  ScoreRecord kat = named("Kat");
  std::vector<ScoreFileRecords> files = {{"VEXO.SCR", {zoe, kat}, 0}, {"VEXO.MB4", {}, 100}};
  EXPECT_EQ(format_score_json(files),
            "{\"files\": [\n"
            "  {\"file\": \"VEXO.SCR\", \"records\": [\n"
            "    {\"row\": 1, \"user_name\": \"Zo\xC3\xAB\", \"user_name_hex\": \"5a6f89\", \"date_part_1\": 12, "
            "\"date_part_2\": -3, \"date_year\": -32768, \"games_played\": 4294967295, \"games_won\": 301, "
            "\"total_points\": 1843210" +
                kNeverRead +
                "},\n"
                "    {\"row\": 2, \"user_name\": \"Kat\", \"user_name_hex\": \"4b6174\", \"date_part_1\": 0, "
                "\"date_part_2\": 0, \"date_year\": 0, \"games_played\": 0, \"games_won\": 0, \"total_points\": 0" +
                kNeverRead +
                "}\n"
                "  ], \"trailing_bytes\": 0},\n"
                "  {\"file\": \"VEXO.MB4\", \"records\": [], \"trailing_bytes\": 100}\n"
                "]}\n");
}

TEST(ScoreJson, TheFieldsNeverReadAreShownAsStored) {
  test::RecordBytes r;
  r.name = "Kat";
  std::string stored = r.bytes();
  // Each range gets its own byte, so swapped or shifted fields show. 0xFE would print as fffffffe
  // if a negative char were widened, and 0x07 must keep its leading zero.
  for (std::size_t i = 40; i < 102; ++i) stored[i] = '\x41';
  for (std::size_t i = 102; i < 164; ++i) stored[i] = '\xFE';
  for (std::size_t i = 174; i < 196; ++i) stored[i] = '\x07';
  ScoreFileRecords file{
      "VEXO.SCR", {decode_score_record(reinterpret_cast<const unsigned char*>(stored.data()))}, 0, stored};
  std::string json = format_score_json({file});
  auto repeated = [](const char* pair, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += pair;
    return out;
  };
  EXPECT_NE(json.find("\"extra_1_hex\": \"" + repeated("41", 62) + "\", \"extra_2_hex\": \"" + repeated("fe", 62) +
                      "\", \"tail_hex\": \"" + repeated("07", 22) + "\"}"),
            std::string::npos)
      << json;
}

TEST(ScoreJson, NoFilesIsAnEmptyList) { EXPECT_EQ(format_score_json({}), "{\"files\": []}\n"); }

TEST(ScoreJson, NamesAreCodePage437AsUtf8WithJsonAndHtmlEscapes) {
  struct Case {
    std::string stored;
    const char* members;
  };
  const Case cases[] = {
      {"\x8Fngstr\x94m", R"("user_name": "Ångström", "user_name_hex": "8f6e67737472946d")"},
      {"\xC9\xCD\xBB\xDB\xB0", R"("user_name": "╔═╗█░", "user_name_hex": "c9cdbbdbb0")"},
      {"Say \"hi\" \\o/", R"("user_name": "Say \"hi\" \\o/", "user_name_hex": "5361792022686922205c6f2f")"},
      {"\x01\x1B[2J\x7F\n", R"("user_name": "\u0001\u001b[2J\u007f\u000a", "user_name_hex": "011b5b324a7f0a")"},
      {"</script>&", R"("user_name": "\u003c/script\u003e\u0026", "user_name_hex": "3c2f7363726970743e26")"},
      {"\xE1\xFF", R"("user_name": "ß)"
                   "\xC2\xA0"
                   R"(", "user_name_hex": "e1ff")"},
      {"", R"("user_name": "", "user_name_hex": "")"},
  };
  for (const Case& c : cases) EXPECT_EQ(name_members(c.stored), c.members) << c.stored;
}

TEST(ScoreJson, ANameFieldWithoutNulIsTakenWhole) {
  ScoreRecord record;
  // With all 36 bytes set no NUL ends the name, so the formatter must stop at the field's size.
  std::memset(record.user_name, 'A', ScoreRecord::kUserNameSize);
  std::string json = format_score_json({{"F", {record}}});
  EXPECT_NE(json.find("\"user_name\": \"" + std::string(36, 'A') + "\""), std::string::npos) << json;
  std::string hex;
  for (int i = 0; i < 36; ++i) hex += "41";
  EXPECT_NE(json.find("\"user_name_hex\": \"" + hex + "\""), std::string::npos) << json;
}

TEST(ScoreJson, FileNamesAreUtf8WithTheSameEscapesAndBadBytesReplaced) {
  struct Case {
    const char* file;
    const char* member;
  };
  // 0xFF cannot occur in UTF-8 and 0xC3 lacks its second byte here, so each becomes one U+FFFD and
  // the dot survives. In the last case the input holds the character U+2028 itself, and its escape
  // is expected.
  const Case cases[] = {
      {"/srv/bbs/Zo\xC3\xAB/VEXO.SCR", R"({"file": "/srv/bbs/Zoë/VEXO.SCR",)"},
      {"C:\\BBS\\<1>&\"2\"\\VEXO.SCR", R"({"file": "C:\\BBS\\\u003c1\u003e\u0026\"2\"\\VEXO.SCR",)"},
      {"bad\xFF\xC3.DAT", R"({"file": "bad��.DAT",)"},
      {"line\u2028sep", R"({"file": "line\u2028sep",)"},
  };
  for (const Case& c : cases) {
    std::string json = format_score_json({{c.file, {}}});
    EXPECT_NE(json.find(c.member), std::string::npos) << json;
  }
}

}  // namespace
}  // namespace vx
