// The fonts vxpreview draws with, built in: the 8x8 font of RIPscrip text
// and the 8x16 font of text and ANSI screens, both indexed by code page 437
// byte, row 0 at the top, the leftmost pixel in a row's most significant bit.
#pragma once

#include <array>
#include <cstdint>

#include "preview/glyphs.h"

namespace vxpreview {

struct ScreenFont {
  using Glyph = std::array<std::uint8_t, 16>;
  std::array<Glyph, 256> glyph{};
};

const Glyphs& rip_font();
const ScreenFont& screen_font();

}  // namespace vxpreview
