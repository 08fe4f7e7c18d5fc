// A text or ANSI screen file read into its grid of character cells, as its
// PNG picture shows them (80 columns, iCE colours off, laid out as
// libansilove does), so the HTML page shows the same characters in the same
// colours.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "preview/palette.h"

namespace vxpreview {

struct AnsiCell {
  unsigned char character = ' ';  // code page 437
  std::uint8_t foreground = 7;    // kAnsiPalette index
  std::uint8_t background = 0;    // kAnsiPalette index, 0 to 7
  bool written = false;           // false: no byte was drawn here
};

struct AnsiScreen {
  static constexpr int kColumns = 80;
  // As many rows as the picture has: up to the last one written.
  std::vector<std::array<AnsiCell, kColumns>> rows;
};

// Lays the bytes out as the pictures do (TextCursor with kAnsiPictureRules):
// a line feed starts the next row (a carriage return does nothing), a tab
// moves 8 columns on, Ctrl-Z ends the file, a cell past column 80 starts
// the next row; the escapes "ESC[" n A/B/C/D (cursor moves), H/f
// (position), s/u (save/restore), 2J (clear) and m (SgrColours) are
// followed and every other escape is skipped. Every other byte, control
// bytes included, is a character. Rows past `max_rows` are not kept.
AnsiScreen interpret_ansi(std::span<const std::uint8_t> bytes, long max_rows);

// The number of rows the same cursor reaches on the bytes, at least 1: an
// upper bound of the rows interpret_ansi keeps, found without keeping any,
// so that a file too tall to draw is refused before it is drawn.
long reachable_rows(std::span<const std::uint8_t> bytes);

}  // namespace vxpreview
