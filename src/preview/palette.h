// The sixteen colours of a PC screen, in the two numberings that select
// them: the EGA palette's (RIPscrip, the canvas) and the SGR escapes' (ANSI).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bulletin/ega_colours.h"

namespace vxpreview {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// RIPscrip's default palette: the EGA default colours 0 to 15.
inline constexpr std::array<Rgb, 16> kEgaPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// The same colours numbered as the SGR escapes select them: 0 black, 1 red,
// 2 green, 3 brown, 4 blue, 5 magenta, 6 cyan, 7 light grey, then their
// bright forms 8 to 15.
inline constexpr std::array<Rgb, 16> kAnsiPalette = [] {
  std::array<Rgb, 16> palette{};
  for (std::size_t i = 0; i < 16; ++i) palette[i] = kEgaPalette[vx::ega_of_sgr(static_cast<int>(i % 8), i >= 8)];
  return palette;
}();

}  // namespace vxpreview
