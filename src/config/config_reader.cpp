#include "config/config_reader.h"

#include <cstring>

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
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

int read_configuration(TextReader& reader, Configuration& config) {
  char line[kMaxSettingLength + 1];
  int n = 1;
  while (n <= kSignificantLines) {
    long length = reader.read_line(line, kMaxSettingLength);
    if (length < 0) break;
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
    if (line[0] == ';') continue;
    // A NUL byte ends the value; the copies below stop at it.
    switch (n) {
      case 1: std::strcpy(config.ansi_path, line); break;
      case 2: std::strcpy(config.text_path, line); break;
      case 3: std::strcpy(config.rip_path, line); break;
      case 21: std::strcpy(config.screen_header, line); break;
      case 22: std::strcpy(config.screen_footer, line); break;
      default: config.colours.entries[static_cast<std::size_t>(n - 4)] = parse_colour_number(line); break;
    }
    ++n;
  }
  return n - 1;
}

}  // namespace vx
