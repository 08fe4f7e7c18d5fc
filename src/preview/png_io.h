// PNG files through libpng: pictures as 8-bit RGB rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "preview/rgb_image.h"

namespace vxpreview {

// Encodes the picture and writes it to `path`; every write and the close
// are checked. Returns the reason of a failure, or an empty text. A file
// that could not be written whole is removed.
std::string write_png(const std::string& path, const RgbImage& image);

std::optional<RgbImage> decode_png(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<RgbImage> read_png(const std::string& path, std::string& error);

}  // namespace vxpreview
