/*
 * Paints shapes onto the canvas one at a time and works out the box of screen pixels that a run of
 * glyphs covers. Painting overwrites what is there, so shapes must be drawn in list order to give
 * the scene's picture. The box calculation uses the same origin, advance and scale as the
 * painting, so the two agree on where a character stands.
 */
#include "preview/rip_shapes.h"

#include <algorithm>

namespace vxpreview {

namespace {

// Bit 0x80 is the leftmost column. A font pixel becomes a scale by scale block: at x 100 and scale
// 2, column 3 fills screen columns 106 and 107.
void draw_glyph(Canvas& canvas, const Glyphs::Glyph& g, int x, int y, std::uint8_t colour, int background, int scale) {
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      bool set = (g[static_cast<std::size_t>(row)] & (0x80 >> col)) != 0;
      if (!set && background < 0) continue;
      std::uint8_t value = set ? colour : static_cast<std::uint8_t>(background);
      for (int sy = 0; sy < scale; ++sy)
        for (int sx = 0; sx < scale; ++sx) canvas.set(x + col * scale + sx, y + row * scale + sy, value);
    }
  }
}

}  // namespace

void draw_shape(const Shape& s, Canvas& canvas, const Glyphs& glyphs) {
  switch (s.kind) {
    case Shape::Kind::fill: canvas.fill(s.x0, s.y0, s.x1, s.y1, s.colour); break;
    case Shape::Kind::pattern: canvas.fill_pattern(s.x0, s.y0, s.x1, s.y1, s.pattern, s.colour); break;
    case Shape::Kind::pixels:
      for (const Shape::Point& p : s.points) canvas.set(p.x, p.y, s.colour);
      break;
    case Shape::Kind::glyphs:
      for (std::size_t i = 0; i < s.text.size(); ++i)
        draw_glyph(canvas, glyphs.glyph[static_cast<unsigned char>(s.text[i])],
                   s.origin_x + static_cast<int>(i) * s.advance, s.origin_y, s.colour, s.background, s.scale);
      break;
    case Shape::Kind::snapshot: {
      // Counts on across rows, so the raster must hold a byte for every pixel of the inclusive
      // rectangle.
      std::size_t i = 0;
      for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) canvas.set(x, y, s.raster[i++]);
      break;
    }
    case Shape::Kind::label: break;
  }
}

bool glyph_box(Shape& s, const Glyphs& glyphs) {
  // Without a background, only the glyphs that set pixels count: the spaces
  // that pad a centred label cover nothing.
  auto blank = [&](char c) {
    const Glyphs::Glyph& g = glyphs.glyph[static_cast<unsigned char>(c)];
    return s.background < 0 && std::all_of(g.begin(), g.end(), [](std::uint8_t r) { return r == 0; });
  };
  // Text " AB " at origin 100, advance 8, scale 1, without background gives first 1 and last 3, so
  // x0 is 108 and x1 is 123.
  std::size_t first = 0, last = s.text.size();
  while (first < last && blank(s.text[first])) ++first;
  while (last > first && blank(s.text[last - 1])) --last;
  // The corners keep their old values here.
  if (first == last) return false;
  s.x0 = s.origin_x + static_cast<int>(first) * s.advance;
  s.y0 = s.origin_y;
  s.x1 = s.origin_x + static_cast<int>(last - 1) * s.advance + 8 * s.scale - 1;
  s.y1 = s.origin_y + 8 * s.scale - 1;
  return s.x1 >= 0 && s.y1 >= 0 && s.x0 < Canvas::kWidth && s.y0 < Canvas::kHeight;
}

}  // namespace vxpreview
