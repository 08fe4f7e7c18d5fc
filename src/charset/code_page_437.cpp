/*
 * Converts between code page 437 bytes, Unicode characters and UTF-8 text. Two constant tables
 * give the byte-to-character direction, and the reverse functions search those same tables, so a
 * change to an entry changes both directions at once. The glyph functions add the control-byte
 * glyphs on top of the plain mapping functions. Whole text goes through decode_utf8 and then
 * cp437_of_unicode, one character at a time.
 */
#include "charset/code_page_437.h"

namespace vx {
namespace {

// Bytes 0x80-0xFF.
constexpr char16_t kUpper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// The glyphs of bytes 0x00-0x1F on a PC screen.
constexpr char16_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
};
// Byte 0x7F lies below kUpper's range and above that of kControlGlyphs, so its glyph is tested for
// by itself in both directions.
constexpr char16_t kDeleteGlyph = 0x2302;

}  // namespace

char32_t unicode_of_cp437(unsigned char byte) { return byte < 0x80 ? byte : kUpper[byte - 0x80]; }

char32_t glyph_of_cp437(unsigned char byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return kDeleteGlyph;
  return unicode_of_cp437(byte);
}

// Characters below 0x80 are their own byte; the others are found by position in kUpper. U+00E9 is
// at index 2, so it gives 0x82.
int cp437_of_unicode(char32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  for (int i = 0; i < 128; ++i) {
    if (kUpper[i] == character) return 0x80 + i;
  }
  return -1;
}

// The mapping table is asked first, so a control character and its glyph share a byte: U+0001 and
// U+263A both give 1.
int cp437_of_glyph(char32_t character) {
  if (int byte = cp437_of_unicode(character); byte >= 0) return byte;
  if (character == kDeleteGlyph) return 0x7F;
  // Byte 0's glyph is a space, which is byte 0x20.
  for (int byte = 1; byte < 0x20; ++byte) {
    if (kControlGlyphs[byte] == character) return byte;
  }
  return -1;
}

Utf8Character decode_utf8(std::string_view text) {
  if (text.empty()) return {};
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = at(0);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length;
  char32_t character;
  char32_t smallest;
  // Leads 0xC0 and 0xC1 could begin only overlong forms, and those above 0xF4 only characters past
  // U+10FFFF, so they fall to the invalid case along with stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, character = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07u, smallest = 0x10000;
  } else {
    return {0, 1, false};
  }
  // This must come before the loop, which reads up to `length` bytes without looking at the size
  // again.
  if (text.size() < length) return {0, 1, false};
  for (std::size_t i = 1; i < length; ++i) {
    // A broken sequence takes only its lead byte, so decoding resumes at the next byte and a good
    // character there is not swallowed.
    if ((at(i) & 0xC0u) != 0x80) return {0, 1, false};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    character = (character << 6) | (at(i) & 0x3Fu);
  }
  // `smallest` catches overlong forms that the lead byte lets through: E0 80 80 decodes to 0,
  // which is under 0x800.
  if (character < smallest || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
    return {0, 1, false};
  }
  return {character, length, true};
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Writing over the input works because each round decodes before it stores, reads at least one
// byte and writes exactly one, so `written` never passes `read`.
std::size_t utf8_to_cp437_in_place(char* text, std::size_t length) {
  std::size_t read = 0;
  std::size_t written = 0;
  while (read < length) {
    Utf8Character next = decode_utf8(std::string_view(text + read, length - read));
    int byte = next.valid ? cp437_of_unicode(next.character) : -1;
    text[written++] = byte < 0 ? '?' : static_cast<char>(byte);
    read += next.length;
  }
  return written;
}

}  // namespace vx
