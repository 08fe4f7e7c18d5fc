/*
 * Expands palette indices to RGB bytes in their given order; the caller must pass width * height
 * of them.
 */
#include "preview/rgb_image.h"

namespace vxpreview {

RgbImage to_rgb(int width, int height, std::span<const std::uint8_t> pixels) {
  RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.reserve(pixels.size() * 3);
  for (std::uint8_t index : pixels) {
    // Only the low four bits count: 17 picks entry 1.
    const Rgb& c = kEgaPalette[index & 15];
    image.rgb.push_back(c.r);
    image.rgb.push_back(c.g);
    image.rgb.push_back(c.b);
  }
  return image;
}

}  // namespace vxpreview
