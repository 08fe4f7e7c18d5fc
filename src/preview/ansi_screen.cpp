#include "preview/ansi_screen.h"

#include <algorithm>

#include "preview/text_cursor.h"

namespace vxpreview {

namespace {

// Follows the bytes through the cursor of the text and ANSI pictures,
// keeping the cells of rows below `max_rows` in `screen` when it is given.
// Returns the number of rows the cursor reached, up to TextCursor::kMaxRow.
long follow(std::span<const std::uint8_t> bytes, long max_rows, AnsiScreen* screen) {
  TextCursor cursor(kAnsiPictureRules);
  SgrColours colours;
  long reached = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    cursor.before_byte();
    std::uint8_t b = bytes[i];
    if (b == kEscape) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') continue;
      ControlSequence s = read_control_sequence(bytes, i + 2);
      i = s.end;
      if (s.final == 'm') colours.apply(s);
      if (cursor.move(s) && screen != nullptr) screen->rows.clear();
    } else {
      TextCursor::Step step = cursor.text_byte(b);
      if (step == TextCursor::Step::end) break;
      if (step == TextCursor::Step::character) {
        long row = cursor.row(), column = cursor.column();
        if (screen != nullptr && column < AnsiScreen::kColumns && row < max_rows) {
          auto r = static_cast<std::size_t>(row);
          if (screen->rows.size() <= r) screen->rows.resize(r + 1);
          AnsiCell& cell = screen->rows[r][static_cast<std::size_t>(column)];
          cell.character = b;
          cell.written = true;
          cell.foreground = colours.shown_foreground();
          cell.background = colours.shown_background();
        }
        cursor.written();
      }
    }
    reached = std::max(reached, cursor.row() + 1);
  }
  return reached;
}

}  // namespace

AnsiScreen interpret_ansi(std::span<const std::uint8_t> bytes, long max_rows) {
  AnsiScreen screen;
  follow(bytes, max_rows, &screen);
  return screen;
}

long reachable_rows(std::span<const std::uint8_t> bytes) { return std::max(follow(bytes, 0, nullptr), 1L); }

}  // namespace vxpreview
