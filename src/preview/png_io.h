// PNG files through libpng: pictures as 8-bit RGB rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/status.h"
#include "preview/rgb_image.h"

namespace vxpreview {

// Encodes the picture and writes it to `path` whole or not at all, as
// write_file_whole does: a failed write keeps the old file. A failure
// names `path`.
vx::Status write_png(const std::string& path, const RgbImage& image);

// A PNG of any kind as RGB: from memory, and from the file `path`.
vx::Status decode_png(std::span<const std::uint8_t> bytes, RgbImage& image);
vx::Status read_png(const std::string& path, RgbImage& image);

}  // namespace vxpreview
