// make_score_row fed arbitrary 196-byte records. The row must equal the
// record printed with the row's printf format after the name has been made
// safe: control bytes, then the bytes that start a BBS display code, judged
// on the name as it was, shown as '?'; the name centred in 35 columns (the
// extra space on the right). The row then holds no display code at all.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "scores/score_record.h"
#include "scores/score_row.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  unsigned char bytes[vx::ScoreRecord::kSize] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);

  vx::ScoreRecord record = vx::decode_score_record(bytes);
  vx::ScoreRow row = vx::make_score_row(record);
  FUZZ_CHECK(row.length <= vx::ScoreRow::kMaxLength);
  FUZZ_CHECK(row.text[row.length] == '\0');

  // The name: up to its NUL, all 36 bytes when there is none.
  std::size_t name_length = 0;
  while (name_length < 36 && bytes[name_length] != 0) ++name_length;
  std::string name(reinterpret_cast<const char*>(bytes), name_length);
  for (char& c : name) {
    auto b = static_cast<unsigned char>(c);
    if ((b >= 0x01 && b <= 0x1F) || b == 0x7F) c = '?';
  }
  const std::string stored = name;
  auto at = [&](const std::string& text, std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  auto alnum = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80;
  };
  auto code_at = [&](const std::string& text, std::size_t i) {
    char c = text[i], n1 = at(text, i + 1), n2 = at(text, i + 2);
    bool pair = alnum(n1) && alnum(n2);
    if (c == '@' && std::count(text.begin(), text.end(), '@') >= 2) return true;
    if (c == '@' && ((n1 >= '0' && n1 <= '9') || (n1 >= 'A' && n1 <= 'Z') || n1 == '#' || n1 == '!')) return true;
    if (c == '|' && (pair || (n1 != '\0' && std::string("{[@#$&!").find(n1) != std::string::npos))) return true;
    if (c == '%' && (pair || n1 == '%')) return true;
    if (c == '~' && n1 == '#') return true;
    return i == 0 && text.size() >= 34 && std::string("!%$&").find(c) != std::string::npos;
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (code_at(stored, i)) name[i] = '?';
  }
  for (std::size_t i = 0; i < name.size(); ++i) FUZZ_CHECK(!code_at(name, i));
  std::size_t free_count = name_length < 35 ? 35 - name_length : 0;
  std::string left(free_count / 2, ' ');
  std::string right(free_count - free_count / 2, ' ');

  // The fields, little-endian, straight from the bytes.
  auto u32 = [&](std::size_t at) {
    return static_cast<unsigned long>(bytes[at]) | static_cast<unsigned long>(bytes[at + 1]) << 8 |
           static_cast<unsigned long>(bytes[at + 2]) << 16 | static_cast<unsigned long>(bytes[at + 3]) << 24;
  };
  auto s16 = [&](std::size_t at) {
    return static_cast<int>(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
  };
  auto s8 = [&](std::size_t at) { return static_cast<int>(static_cast<std::int8_t>(bytes[at])); };

  char expected[256];
  int n = std::snprintf(expected, sizeof expected, "%s%s%s  %10lu  %5d  %10lu  %02d-%02d-%04d", left.c_str(),
                        name.c_str(), right.c_str(), u32(164), s16(172), u32(168), s8(36), s8(37), s16(38));
  FUZZ_CHECK(n > 0 && static_cast<std::size_t>(n) < sizeof expected);
  FUZZ_CHECK(row.view() == std::string_view(expected, static_cast<std::size_t>(n)));

  // The properties on their own, as a second look.
  int ats = 0;
  for (std::size_t i = 0; i < row.length; ++i) {
    auto b = static_cast<unsigned char>(row.text[i]);
    FUZZ_CHECK(b != 0 && !(b <= 0x1F) && b != 0x7F);
    ats += b == '@';
  }
  FUZZ_CHECK(ats <= 1);
  if (name_length <= 35) {
    // The name area is 35 columns: the number columns start at column 36.
    FUZZ_CHECK(row.text[35] == ' ' && row.text[36] == ' ');
    FUZZ_CHECK(row.text[37] == ' ' || (row.text[37] >= '0' && row.text[37] <= '9'));
  }
  // 78 characters unless a number is wider than its column.
  auto width = [](long v) { return static_cast<std::size_t>(std::snprintf(nullptr, 0, "%ld", v)); };
  std::size_t expected_length = (name_length <= 35 ? 35 : name_length) + 2 + 10 + 2 +
                                std::max<std::size_t>(5, width(s16(172))) + 2 + 10 + 2 +
                                std::max<std::size_t>(2, width(s8(36))) + 1 + std::max<std::size_t>(2, width(s8(37))) +
                                1 + std::max<std::size_t>(4, width(s16(38)));
  FUZZ_CHECK(row.length == expected_length);
  return 0;
}
