/*
 * Keeps an 80x25 grid of characters and colours, with a cursor that counts from 1 while the arrays
 * count from 0. Text reaches the grid through put, which wraps after column 80. Clearing paints
 * blanks in the current colour, so set that first.
 */
#include "platform/terminal/screen_model.h"

namespace vx {

void ScreenModel::clear_screen() {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      text_[r][c] = ' ';
      colours_[r][c] = colour_;
    }
  }
  column_ = 1;
  row_ = 1;
  last_row_used_ = 0;
}

void ScreenModel::move_to(int column, int row) {
  // A position off the screen leaves the cursor unmoved, which VtConsole::move_to detects by
  // comparing afterwards.
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
}

void ScreenModel::clear_to_end_of_row() {
  for (int c = column_; c <= kColumns; ++c) {
    text_[row_ - 1][c - 1] = ' ';
    colours_[row_ - 1][c - 1] = colour_;
  }
}

bool ScreenModel::put(char c) {
  text_[row_ - 1][column_ - 1] = c;
  colours_[row_ - 1][column_ - 1] = colour_;
  if (row_ > last_row_used_) last_row_used_ = row_;
  // The wrap is immediate: writing in column 80 makes column_ 81, so the cursor goes to column 1.
  if (++column_ <= kColumns) return false;
  // Past the bottom row the screen would scroll; the model keeps writing
  // on its last row, which only a message longer than the screen reaches.
  column_ = 1;
  if (row_ < kRows) ++row_;
  return true;
}

void ScreenModel::write(std::string_view text) {
  for (char c : text) {
    if (c == '\a') {
      ++bells_;
      continue;
    }
    put(c);
  }
}

void ScreenModel::note_output(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      column_ = 1;
      if (row_ < kRows) ++row_;
    } else if (c == '\r') {
      column_ = 1;
    } else if (c != '\a') {
      put(c);
    }
  }
}

std::string_view ScreenModel::row_text(int row) const { return std::string_view(text_[row - 1], kColumns); }

}  // namespace vx
