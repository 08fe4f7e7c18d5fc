/*
 * Turns the configuration file into a filled Configuration in one pass. A byte order mark is
 * judged first, then each line that is no comment is stored by its position n, colour lines
 * through parse_colour_number. The header and footer are re-encoded only after the loop, when the
 * file is marked as UTF-8.
 */
#include "config/config_reader.h"

#include <cstring>

#include "charset/code_page_437.h"

namespace vx {

bool is_none(const char* setting) { return std::strcmp(setting, "NONE") == 0; }

std::int16_t parse_colour_number(const char* line) {
  const char* p = line;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Modulo 2^16 as it goes, so any number of digits is safe.
  std::uint16_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
  }
  // Negating modulo 2^16 gives the two's complement bits: "-1" becomes 65535, returned as -1,
  // while "70000" has already wrapped to 4464.
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

ConfigReading read_configuration(TextReader& reader, Configuration& config) {
  ConfigReading result;
  if (reader.starts_with("\xFF\xFE", 2, false) || reader.starts_with("\xFE\xFF", 2, false)) {
    result.encoding = ConfigEncoding::utf16;
    return result;
  }
  if (reader.starts_with("\xEF\xBB\xBF", 3, true)) result.encoding = ConfigEncoding::utf8;

  char line[kMaxSettingLength + 1];
  int line_number = 1;
  int n = 1;
  bool after_cut = false;
  while (n <= kSignificantLines) {
    long length = reader.read_line(line, kMaxSettingLength);
    if (length < 0) break;
    int this_line = line_number;
    bool rest_of_cut = after_cut;
    after_cut = false;
    if (length > 0 && line[length - 1] == '\n') {
      line[length - 1] = '\0';
      ++line_number;  // the rest of a cut line stays on its line
    } else if (length == static_cast<long>(kMaxSettingLength)) {
      after_cut = true;
    }
    // A comment does not advance n, but after_cut is already set, so the rest of an overlong
    // comment, when taken as a setting, still shows up in split_line.
    if (line[0] == ';') continue;
    if (after_cut && result.cut_line == 0) result.cut_line = this_line;
    if (rest_of_cut && result.split_line == 0) result.split_line = this_line;
    // A NUL byte ends the value; the copies below stop at it.
    switch (n) {
      case 1: std::strcpy(config.ansi_path, line); break;
      case 2: std::strcpy(config.text_path, line); break;
      case 3: std::strcpy(config.rip_path, line); break;
      case 21: std::strcpy(config.screen_header, line); break;
      case 22: std::strcpy(config.screen_footer, line); break;
      // Settings 4 to 20 land here as entries 0 to 16, the whole colour table.
      default: config.colours.entries[static_cast<std::size_t>(n - 4)] = parse_colour_number(line); break;
    }
    result.lines[static_cast<std::size_t>(n - 1)] = this_line;
    ++n;
  }
  result.settings = n - 1;
  if (result.encoding == ConfigEncoding::utf8) {
    char* const texts[] = {config.screen_header, config.screen_footer};
    // A header or footer that was not reached keeps its earlier content and must not be converted.
    for (int i = 0; i < 2 && result.settings >= 21 + i; ++i) {
      if (!is_none(texts[i])) texts[i][utf8_to_cp437_in_place(texts[i], std::strlen(texts[i]))] = '\0';
    }
  }
  return result;
}

}  // namespace vx
