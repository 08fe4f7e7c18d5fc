#include "preview/canvas.h"

#include <algorithm>

namespace vxpreview {

void Canvas::fill(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, kWidth - 1);
  y1 = std::min(y1, kHeight - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) pixels_[index(x, y)] = static_cast<std::uint8_t>(colour & 15);
}

void Canvas::scroll_up(int x0, int y0, int x1, int y1, int rows) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, kWidth - 1);
  y1 = std::min(y1, kHeight - 1);
  if (x0 > x1 || y0 > y1 || rows <= 0) return;
  auto width = static_cast<std::ptrdiff_t>(x1 - x0 + 1);
  for (int y = y0; y + rows <= y1; ++y) {
    auto from = pixels_.begin() + static_cast<std::ptrdiff_t>(index(x0, y + rows));
    std::copy(from, from + width, pixels_.begin() + static_cast<std::ptrdiff_t>(index(x0, y)));
  }
  fill(x0, std::max(y0, y1 - rows + 1), x1, y1, 0);
}

}  // namespace vxpreview
