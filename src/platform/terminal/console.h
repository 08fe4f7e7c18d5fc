// The console of the status display: an 80-column, 25-row screen, and the
// one place that decides whether the process has a terminal.
#pragma once

#include <string_view>

namespace vx {

// The screen's size and the console operations the driver uses. Positions
// are (column, row) from (1, 1) at the top left.
class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  virtual ~Console() = default;
  // False when there is no terminal: every operation then does nothing and
  // fatal messages go to standard error instead.
  virtual bool is_terminal() const = 0;
  // Every cell blank, cursor to (1, 1).
  virtual void clear_screen() = 0;
  // Foreground colour by its number in the sixteen-colour text palette.
  virtual void set_colour(int colour) = 0;
  // A position outside the screen is ignored.
  virtual void move_to(int column, int row) = 0;
  // Clears from the cursor to the end of its row; the cursor stays.
  virtual void clear_to_end_of_row() = 0;
  // Writes at the cursor, wrapping past column 80 to the next row; a bell
  // (7) sounds and takes no column.
  virtual void write(std::string_view text) = 0;
  // Text that reached the same screen another way (standard output on the
  // same terminal): moves the cursor as the terminal did.
  virtual void note_output(std::string_view) {}
  // Sends what is buffered to the terminal.
  virtual void flush() {}
  // Leaves the terminal usable: default colours, and the cursor on a fresh
  // row below everything shown, so the shell prompt overwrites nothing.
  virtual void finish() {}
};

// No terminal: a scheduled job, a service, CI.
class NullConsole final : public Console {
 public:
  bool is_terminal() const override { return false; }
  void clear_screen() override {}
  void set_colour(int) override {}
  void move_to(int, int) override {}
  void clear_to_end_of_row() override {}
  void write(std::string_view) override {}
};

// The controlling terminal's console, or a NullConsole when the process has
// none. Decided once, at the first call.
Console& open_console();

}  // namespace vx
