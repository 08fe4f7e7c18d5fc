// Helpers shared by the vxpreview tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "preview/canvas.h"
#include "preview/glyphs.h"
#include "preview/rip_renderer.h"
#include "support/temp_dir.h"

namespace vxpreview::testing {

// A font whose every row of a character's glyph is the character's own
// code, so a drawn cell can be read back as the character it shows.
inline Glyphs code_font() {
  Glyphs g;
  for (std::size_t c = 0; c < 256; ++c) g.glyph[c].fill(static_cast<std::uint8_t>(c));
  return g;
}

// A font of solid blocks but for the space, so a label's pixels are
// exactly its cells.
inline Glyphs block_font() {
  Glyphs g;
  for (std::size_t c = 0; c < 256; ++c) g.glyph[c].fill(c == ' ' ? 0 : 0xFF);
  return g;
}

inline std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

inline RipRendering draw(const std::string& rip, const Glyphs& glyphs = code_font()) {
  return render_rip(bytes_of(rip), glyphs);
}

// Reads back the character drawn by code_font() in colour `colour` in the
// 8-pixel-wide cell whose top left pixel is (x, y).
inline char cell_char(const Canvas& c, int x, int y, std::uint8_t colour) {
  int bits = 0;
  for (int col = 0; col < 8; ++col)
    if (c.at(x + col, y) == colour) bits |= 0x80 >> col;
  return static_cast<char>(bits);
}

struct Box {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  int count = 0;
  bool operator==(const Box&) const = default;
};

// Bounding box and number of the pixels of one colour inside a region.
inline Box pixels_of(const Canvas& c, std::uint8_t colour, int rx0 = 0, int ry0 = 0, int rx1 = Canvas::kWidth - 1,
                     int ry1 = Canvas::kHeight - 1) {
  Box b;
  for (int y = ry0; y <= ry1; ++y)
    for (int x = rx0; x <= rx1; ++x)
      if (c.at(x, y) == colour) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
        ++b.count;
      }
  return b;
}

inline Box box(int x0, int y0, int x1, int y1) { return Box{x0, y0, x1, y1, (x1 - x0 + 1) * (y1 - y0 + 1)}; }

// A directory of its own under the system's temporary directory, removed
// with everything in it at the end of the test.
using TempDir = vx::test::TempDir;

}  // namespace vxpreview::testing
