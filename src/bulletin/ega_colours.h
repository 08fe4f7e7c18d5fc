// The EGA palette index of each SGR colour: the palette that RIPscrip
// screens select colours from numbers its first eight colours with the red
// and blue bits the other way round from the SGR escapes (30 + n, 40 + n),
// and the bright forms are the same plus 8.
#pragma once

#include <array>
#include <cstdint>

namespace vx {

inline constexpr std::array<std::uint8_t, 8> kEgaOfSgr = {0, 4, 2, 6, 1, 5, 3, 7};

// The EGA index of SGR colour `n` (0 to 7), in its bright form when
// `bright`.
constexpr std::uint8_t ega_of_sgr(int n, bool bright) {
  return static_cast<std::uint8_t>(kEgaOfSgr[static_cast<std::size_t>(n & 7)] + (bright ? 8 : 0));
}

}  // namespace vx
