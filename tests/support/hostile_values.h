// Values a hostile BBS user could put in a path, a setting, a name or a
// CSV field, each with the form every message of the programs shows it in:
// each C0 control, DEL and C1 control byte as \xNN, two lower-case hex
// digits, every other byte as it is.
#pragma once

#include <string>
#include <string_view>

namespace vx::test {

struct HostileValue {
  std::string raw;
  std::string shown;
};

inline const HostileValue kHostileValues[] = {
    {"\x1b]2;PWNED\x07", "\\x1b]2;PWNED\\x07"},  // sets the terminal's title
    {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},        // clears the screen
    {"a\nb\rc\td\b", "a\\x0ab\\x0dc\\x09d\\x08"},
    {"\x7f\x80\x9b\x9f", "\\x7f\\x80\\x9b\\x9f"},  // DEL, and C1 controls: 0x9B is CSI
    {"\xc2\x9b"
     "2J",
     "\xc2\\x9b"
     "2J"},                                                    // CSI in UTF-8: its C1 byte is escaped
    {"caf\xc3\xa9 \xa0\xff ~\\", "caf\xc3\xa9 \xa0\xff ~\\"},  // nothing to escape
};

// Whether `text` holds no byte that a message would escape, but line feeds.
inline bool only_shown_bytes(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte != '\n' && (byte < 0x20 || (byte >= 0x7f && byte <= 0x9f))) return false;
  }
  return true;
}

}  // namespace vx::test
