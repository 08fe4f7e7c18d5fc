// The Windows console, drawn through the console API.
#pragma once

#include <string_view>

#include "platform/terminal/screen_model.h"

namespace vx {

// Each operation takes effect on the console at once. The 80x25 screen is
// the top left of the console's visible window, moved up where the buffer
// ends less than 25 rows below the window's top. Colours are the console's
// own attributes, which number the sixteen colours in the same order.
class ApiConsole final : public ScreenModel {
 public:
  // `handle` is a console screen buffer handle.
  explicit ApiConsole(void* handle);
  void clear_screen() override;
  void set_colour(int colour) override;
  void move_to(int column, int row) override;
  void clear_to_end_of_row() override;
  void write(std::string_view text) override;
  void finish() override;

 private:
  void place_cursor();
  void blank(int column, int row, int count);

  void* handle_;
  int left_ = 0;
  int top_ = 0;
  unsigned short original_attributes_ = 7;
  unsigned short attributes_ = 7;
};

}  // namespace vx
