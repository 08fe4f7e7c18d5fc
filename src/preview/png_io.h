// PNG files through libpng: pictures as 8-bit RGB rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "preview/canvas.h"

namespace vxpreview {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, row by row

  Rgb at(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

RgbImage to_rgb(const Canvas& canvas);

// Encodes the picture and writes it to `path`; every write and the close
// are checked. Returns the reason of a failure, or an empty text. A file
// that could not be written whole is removed.
std::string write_png(const std::string& path, const RgbImage& image);

std::optional<RgbImage> decode_png(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<RgbImage> read_png(const std::string& path, std::string& error);

}  // namespace vxpreview
