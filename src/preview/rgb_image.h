// A picture as 8-bit RGB rows, and palette indices turned into one through
// the EGA palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "preview/canvas.h"
#include "preview/palette.h"

namespace vxpreview {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, row by row

  Rgb at(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// EGA palette indices (kEgaPalette), row by row, as RGB.
RgbImage to_rgb(int width, int height, std::span<const std::uint8_t> pixels);
inline RgbImage to_rgb(const Canvas& canvas) { return to_rgb(Canvas::kWidth, Canvas::kHeight, canvas.pixels()); }

}  // namespace vxpreview
