// Code page 437, the character set of every screen file, and the UTF-8
// that configuration files, CSV files and web pages use instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// The Unicode character of a byte as the mapping table of code page 437
// gives it (VENDORS/MICSFT/PC/CP437.TXT, as iconv uses): bytes below 0x80
// are ASCII, the control bytes included.
char32_t unicode_of_cp437(unsigned char byte);

// The character a PC screen shows for a byte: as above, but the bytes
// 0x01-0x1F and 0x7F are their glyphs ("☺", "♥", "⌂", ...) and 0 is a
// space.
char32_t glyph_of_cp437(unsigned char byte);

// The byte that the mapping table gives a character, or -1 when code page
// 437 has none (no best fit: "β" and "Ω" as U+2126 have none).
int cp437_of_unicode(char32_t character);

// The byte of a character that either of the two above gives it: the
// mapping table's byte, or the control byte or DEL whose glyph it is; -1
// when neither has it.
int cp437_of_glyph(char32_t character);

// One UTF-8 character at the start of `text`. `length` is the bytes it
// takes; a byte that does not begin a complete well-formed sequence (RFC
// 3629: no overlong forms, no surrogates, nothing above U+10FFFF) is
// `valid == false` with length 1. Empty input gives length 0.
struct Utf8Character {
  char32_t character = 0;
  std::size_t length = 0;
  bool valid = false;
};
Utf8Character decode_utf8(std::string_view text);

// Appends `character` as UTF-8.
void append_utf8(std::string& out, char32_t character);

// Converts UTF-8 text to code page 437 in place, one byte per character: a
// character the code page lacks and a byte of no well-formed sequence each
// become one '?'. The text never grows. Returns its new length.
std::size_t utf8_to_cp437_in_place(char* text, std::size_t length);

}  // namespace vx
