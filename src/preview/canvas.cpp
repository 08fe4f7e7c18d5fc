/*
 * Fills and scrolls rectangles of the pixel buffer. The corners are clipped first, because the
 * loops then write by index without the bounds check of set(). The fills take corners in either
 * order, while scroll_up does nothing when they are crossed.
 */
#include "preview/canvas.h"

#include <algorithm>

namespace vxpreview {
namespace {

// Keeps a rectangle's corners on the screen.
void clip(int& x0, int& y0, int& x1, int& y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, Canvas::kWidth - 1);
  y1 = std::min(y1, Canvas::kHeight - 1);
}

// Puts the corners in order (top left first), then clips them.
void order_and_clip(int& x0, int& y0, int& x1, int& y1) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  clip(x0, y0, x1, y1);
}

}  // namespace

void Canvas::fill(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  order_and_clip(x0, y0, x1, y1);
  // A rectangle wholly to the right, say x 700 to 710, is clipped to 700 to 639: crossed corners
  // mean nothing is left to fill.
  if (x0 > x1 || y0 > y1) return;
  for (int y = y0; y <= y1; ++y)
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(index(x0, y)), x1 - x0 + 1,
                static_cast<std::uint8_t>(colour & 15));
}

void Canvas::fill_pattern(int x0, int y0, int x1, int y1, const std::array<std::uint8_t, 8>& pattern,
                          std::uint8_t colour) {
  order_and_clip(x0, y0, x1, y1);
  auto on = static_cast<std::uint8_t>(colour & 15);
  for (int y = y0; y <= y1; ++y) {
    std::uint8_t bits = pattern[static_cast<std::size_t>(y % 8)];
    if (bits == 0xFF || bits == 0) {
      fill(x0, y, x1, y, bits != 0 ? on : 0);
      continue;
    }
    std::uint8_t* row = pixels_.data() + index(0, y);
    for (int x = x0; x <= x1; ++x) row[x] = (bits & (0x80 >> (x % 8))) != 0 ? on : 0;
  }
}

void Canvas::scroll_up(int x0, int y0, int x1, int y1, int rows) {
  clip(x0, y0, x1, y1);
  if (x0 > x1 || y0 > y1 || rows <= 0) return;
  auto width = static_cast<std::ptrdiff_t>(x1 - x0 + 1);
  // Top to bottom, so that a row is copied before it is overwritten: with y0 = 10, y1 = 19 and
  // rows = 3, rows 13 to 19 move to 10 to 16.
  for (int y = y0; y + rows <= y1; ++y) {
    auto from = pixels_.begin() + static_cast<std::ptrdiff_t>(index(x0, y + rows));
    std::copy(from, from + width, pixels_.begin() + static_cast<std::ptrdiff_t>(index(x0, y)));
  }
  // Rows 17 to 19 in that example. When `rows` exceeds the height nothing was copied, and the max
  // keeps the clearing inside the rectangle.
  fill(x0, std::max(y0, y1 - rows + 1), x1, y1, 0);
}

}  // namespace vxpreview
