#include "preview/rgb_image.h"

namespace vxpreview {

RgbImage to_rgb(const Canvas& canvas) {
  RgbImage image;
  image.width = Canvas::kWidth;
  image.height = Canvas::kHeight;
  image.rgb.reserve(canvas.pixels().size() * 3);
  for (std::uint8_t index : canvas.pixels()) {
    const Rgb& c = kEgaPalette[index & 15];
    image.rgb.push_back(c.r);
    image.rgb.push_back(c.g);
    image.rgb.push_back(c.b);
  }
  return image;
}

}  // namespace vxpreview
