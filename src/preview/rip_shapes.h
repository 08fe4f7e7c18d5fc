// The drawing of a RIPscrip scene as a list of shapes. The renderer draws
// each shape on the 640x350 canvas as it makes it, and keeps the list, so
// the PNG picture and the SVG drawing come from the same steps.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "preview/canvas.h"
#include "preview/glyphs.h"

namespace vxpreview {

struct Shape {
  enum class Kind {
    fill,      // the rectangle x0,y0 - x1,y1 in `colour`
    pattern,   // the rectangle in `pattern`: set bits `colour`, others 0
    pixels,    // `points`, each in `colour`; x0..y1 their bounding box
    glyphs,    // `text` from (origin_x, origin_y), `advance` pixels apart,
               // 8x8 font pixels of `scale` screen pixels, on `background`
               // or on what is there
    snapshot,  // the rectangle's pixels as `raster`, row by row
    label,     // `text` only as words, drawn as nothing: text that a
               // scroll moved out of its glyphs
  };
  struct Point {
    std::int16_t x, y;
  };

  Kind kind = Kind::fill;
  // Corners, inclusive, on the screen (clipped); for glyphs and labels the
  // bounding box of the pixels the text sets.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int origin_x = 0, origin_y = 0;
  std::uint8_t colour = 0;
  int background = -1;
  int scale = 1;
  int advance = 8;
  // Glyphs that are text to read (not a label's drop shadow).
  bool caption = true;
  std::array<std::uint8_t, 8> pattern{};
  std::vector<Point> points;
  std::string text;  // code page 437
  std::vector<std::uint8_t> raster;

  bool within(int left, int top, int right, int bottom) const {
    return x0 >= left && y0 >= top && x1 <= right && y1 <= bottom;
  }
};

// Draws one shape on the canvas.
void draw_shape(const Shape& shape, Canvas& canvas, const Glyphs& glyphs);

// Sets the bounding box of glyph text that starts at its origin. False when
// it draws nothing on the screen.
bool glyph_box(Shape& shape, const Glyphs& glyphs);

}  // namespace vxpreview
