// Text and ANSI screens drawn as pictures: 80 columns of the code page 437
// 8x16 font (the IBM VGA font), 16 pixels a row, each cell in its
// background colour with its glyph in its foreground colour, as libansilove
// draws them with iCE colours off.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/ansi_screen.h"

namespace vxpreview {

struct TextPicture {
  static constexpr int kWidth = AnsiScreen::kColumns * 8;
  static constexpr int kRowHeight = 16;
  int height = 0;
  // kWidth * height EGA palette indices (kEgaPalette), row by row.
  std::vector<std::uint8_t> pixels;
};

// The picture of the screen's rows, at least one; a cell that nothing was
// written to is black.
TextPicture draw_text_screen(const AnsiScreen& screen);

}  // namespace vxpreview
