// An 8x8 bitmap font indexed by code page 437 byte: row 0 at the top, the
// most significant bit of a row at the left.
#pragma once

#include <array>
#include <cstdint>

namespace vxpreview {

struct Glyphs {
  using Glyph = std::array<std::uint8_t, 8>;
  std::array<Glyph, 256> glyph{};
};

}  // namespace vxpreview
