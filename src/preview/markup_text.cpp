/*
 * Escapes text for markup one character at a time: both string functions decode their input and
 * pass each character to append_markup_character(), which alone decides how it is written.
 */
#include "preview/markup_text.h"

#include "charset/code_page_437.h"

namespace vxpreview {

void append_markup_character(std::string& out, char32_t c) {
  switch (c) {
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '&': out += "&amp;"; return;
    case '"': out += "&quot;"; return;
    case '\'': out += "&#39;"; return;
    default: break;
  }
  // Tab and line feed count as controls too, so a caller adds its own line breaks.
  bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
  bool invalid = (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF || c == 0xFFFE || c == 0xFFFF;
  vx::append_utf8(out, control || invalid ? char32_t{0xFFFD} : c);
}

std::string markup_of_cp437(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) append_markup_character(out, vx::glyph_of_cp437(static_cast<unsigned char>(b)));
  return out;
}

std::string markup_of_utf8(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    vx::Utf8Character u = vx::decode_utf8(text);
    append_markup_character(out, u.valid ? u.character : char32_t{0xFFFD});
    // An invalid sequence must also have a length of at least 1, or the loop would not end.
    text.remove_prefix(u.length);
  }
  return out;
}

}  // namespace vxpreview
