// The status display's screen kept in memory.
#pragma once

#include <string_view>

#include "platform/terminal/console.h"

namespace vx {

// The 80x25 screen kept in memory: what each cell shows, in which colour,
// and where the cursor is. Tests read it; VtConsole draws from it.
class ScreenModel : public Console {
 public:
  struct Cell {
    char ch = ' ';
    int colour = 7;
  };

  ScreenModel() { clear_screen(); }
  bool is_terminal() const override { return true; }
  void clear_screen() override;
  void set_colour(int colour) override { colour_ = colour; }
  void move_to(int column, int row) override;
  void clear_to_end_of_row() override;
  void write(std::string_view text) override;
  void note_output(std::string_view text) override;

  Cell cell(int column, int row) const { return Cell{text_[row - 1][column - 1], colours_[row - 1][column - 1]}; }
  // The row's 80 characters, trailing blanks included.
  std::string_view row_text(int row) const;
  int column() const { return column_; }
  int row() const { return row_; }
  int bells() const { return bells_; }
  // The lowest row that anything was written on, 0 when none.
  int last_row_used() const { return last_row_used_; }

 protected:
  // Puts one character at the cursor and advances it. Returns true when the
  // cursor wrapped to the start of the next row.
  bool put(char c);

 private:
  char text_[kRows][kColumns];
  int colours_[kRows][kColumns];
  int column_ = 1;
  int row_ = 1;
  int colour_ = 7;
  int bells_ = 0;
  int last_row_used_ = 0;
};

}  // namespace vx
