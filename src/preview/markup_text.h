// Text inside HTML and SVG: every character that could start markup, and
// every control character, written so that it is shown, never acted on.
#pragma once

#include <string>
#include <string_view>

namespace vxpreview {

// Appends `character` as UTF-8, with "<", ">", "&", '"' and "'" as
// character references; a control character (C0, DEL, C1) or one that is
// no Unicode scalar value becomes U+FFFD.
void append_markup_character(std::string& out, char32_t character);

// Code page 437 bytes as the characters a PC screen shows for them (the
// control bytes as their glyphs), escaped as above.
std::string markup_of_cp437(std::string_view bytes);

// A name that is meant to be UTF-8 (a file name, a path from the
// configuration), escaped as above; a byte of no well-formed sequence is
// shown as U+FFFD.
std::string markup_of_utf8(std::string_view text);

}  // namespace vxpreview
