/*
 * Paints a grid of character cells into palette pixels: the buffer starts all zero, and each
 * written cell then sets its own 8 by 16 block from the font, one glyph line at a time.
 */
#include "preview/ansi_render.h"

#include <algorithm>

#include "bulletin/ega_colours.h"
#include "preview/fonts.h"

namespace vxpreview {

TextPicture draw_text_screen(const AnsiScreen& screen) {
  const ScreenFont& font = screen_font();
  TextPicture picture;
  // A screen without rows still gets one, so the picture is 16 pixels high, not 0.
  std::size_t rows = std::max<std::size_t>(screen.rows.size(), 1);
  picture.height = static_cast<int>(rows) * TextPicture::kRowHeight;
  picture.pixels.assign(static_cast<std::size_t>(TextPicture::kWidth) * static_cast<std::size_t>(picture.height), 0);
  std::uint8_t* out = picture.pixels.data();
  for (std::size_t r = 0; r < screen.rows.size(); ++r) {
    const auto& cells = screen.rows[r];
    for (int line = 0; line < TextPicture::kRowHeight; ++line) {
      std::uint8_t* row = out + (r * TextPicture::kRowHeight + static_cast<std::size_t>(line)) * TextPicture::kWidth;
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const AnsiCell& cell = cells[c];
        if (!cell.written) continue;
        std::uint8_t bits = font.glyph[cell.character][static_cast<std::size_t>(line)];
        // Foreground 12 goes in as colour 4 with the bright flag set; a background is passed
        // without it.
        std::uint8_t fg = vx::ega_of_sgr(cell.foreground & 7, cell.foreground >= 8);
        std::uint8_t bg = vx::ega_of_sgr(cell.background & 7, false);
        for (int x = 0; x < 8; ++x) row[c * 8 + static_cast<std::size_t>(x)] = (bits & (0x80 >> x)) != 0 ? fg : bg;
      }
    }
  }
  return picture;
}

}  // namespace vxpreview
