#include "platform/terminal/vt_console.h"

#include <cstdio>

namespace vx {
namespace {

// Text palette number (DOS order: blue is 1, red is 4) to the ANSI colour.
constexpr int kAnsiOfPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

void VtConsole::emit(std::string_view bytes) {
  for (char c : bytes) {
    if (used_ == sizeof pending_) flush();
    pending_[used_++] = c;
  }
}

void VtConsole::emit_position() {
  char sequence[16];
  int n = std::snprintf(sequence, sizeof sequence, "\x1B[%d;%dH", row(), column());
  emit(std::string_view(sequence, static_cast<std::size_t>(n)));
}

void VtConsole::clear_screen() {
  ScreenModel::clear_screen();
  emit("\x1B[H\x1B[2J");
}

void VtConsole::set_colour(int colour) {
  ScreenModel::set_colour(colour);
  // Bright colours as the aixterm codes 90-97, which need no bold.
  int base = (colour & 8) != 0 ? 90 : 30;
  char sequence[8];
  int n = std::snprintf(sequence, sizeof sequence, "\x1B[%dm", base + kAnsiOfPalette[colour & 7]);
  emit(std::string_view(sequence, static_cast<std::size_t>(n)));
}

void VtConsole::move_to(int column_to, int row_to) {
  ScreenModel::move_to(column_to, row_to);
  if (column() == column_to && row() == row_to) emit_position();
}

void VtConsole::clear_to_end_of_row() {
  ScreenModel::clear_to_end_of_row();
  // Only the 80 columns of the model, whatever the terminal's width.
  char blanks[Console::kColumns];
  std::size_t count = static_cast<std::size_t>(kColumns - column() + 1);
  for (std::size_t i = 0; i < count; ++i) blanks[i] = ' ';
  emit(std::string_view(blanks, count));
  emit_position();
}

void VtConsole::write(std::string_view text) {
  for (char c : text) {
    if (c == '\a') {
      ScreenModel::write(std::string_view(&c, 1));
      emit("\a");
      continue;
    }
    bool wrapped = put(c);
    emit(std::string_view(&c, 1));
    // The terminal may be wider than 80 columns: go to the next row
    // explicitly.
    if (wrapped) emit_position();
  }
}

void VtConsole::flush() {
  if (used_ > 0) terminal_.write_all(pending_, used_);
  used_ = 0;
}

void VtConsole::finish() {
  emit("\x1B[0m");
  int below = last_row_used() + 1;
  if (below > kRows) {
    emit("\x1B[25;1H\n");
  } else {
    char sequence[16];
    int n = std::snprintf(sequence, sizeof sequence, "\x1B[%d;1H", below);
    emit(std::string_view(sequence, static_cast<std::size_t>(n)));
  }
  flush();
}

}  // namespace vx
