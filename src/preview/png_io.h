// PNG files. Pictures are written as indexed PNGs of the EGA colours they
// use, at the fewest bits a pixel that hold them (1, 2 or 4), deflated with
// zlib; any PNG is read back through libpng as 8-bit RGB rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/status.h"
#include "preview/canvas.h"
#include "preview/rgb_image.h"

namespace vxpreview {

// Encodes `width` by `height` EGA palette indices (kEgaPalette), row by
// row, as a PNG in `encoded`.
vx::Status encode_png(int width, int height, std::span<const std::uint8_t> pixels, std::vector<std::uint8_t>& encoded);

// Encodes the picture and writes it to `path` whole or not at all, as
// write_file_whole does: a failed write keeps the old file. A failure
// names `path`.
vx::Status write_png(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels);
inline vx::Status write_png(const std::string& path, const Canvas& canvas) {
  return write_png(path, Canvas::kWidth, Canvas::kHeight, canvas.pixels());
}

// A PNG of any kind as RGB: from memory, and from the file `path`.
vx::Status decode_png(std::span<const std::uint8_t> bytes, RgbImage& image);
vx::Status read_png(const std::string& path, RgbImage& image);

}  // namespace vxpreview
