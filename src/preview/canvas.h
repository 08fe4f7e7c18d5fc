// The 640 by 350 EGA screen that RIPscrip draws on, one palette index per
// pixel (kEgaPalette in palette.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vxpreview {

class Canvas {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;

  Canvas() : pixels_(static_cast<std::size_t>(kWidth * kHeight), 0) {}

  static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }

  // Pixels off the screen are ignored on write and read as colour 0.
  void set(int x, int y, std::uint8_t colour) {
    if (inside(x, y)) pixels_[index(x, y)] = static_cast<std::uint8_t>(colour & 15);
  }
  std::uint8_t at(int x, int y) const { return inside(x, y) ? pixels_[index(x, y)] : 0; }

  // Fills the rectangle, corners inclusive, clipped to the screen.
  void fill(int x0, int y0, int x1, int y1, std::uint8_t colour);

  // Fills the rectangle, corners inclusive, clipped, with an 8x8 pattern
  // tiled from the screen's origin: its set bits (leftmost pixel in the most
  // significant bit) in `colour`, the others in colour 0.
  void fill_pattern(int x0, int y0, int x1, int y1, const std::array<std::uint8_t, 8>& pattern, std::uint8_t colour);

  // Moves the rectangle's pixels up by `rows`, clipped to the screen; the
  // rows that open at its bottom take colour 0.
  void scroll_up(int x0, int y0, int x1, int y1, int rows);

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  static std::size_t index(int x, int y) { return static_cast<std::size_t>(y * kWidth + x); }
  std::vector<std::uint8_t> pixels_;
};

}  // namespace vxpreview
