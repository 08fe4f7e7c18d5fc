// The console of the status display: an 80-column, 25-row screen.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/output_stream.h"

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

// A real terminal driven with ANSI/VT escape sequences. The model decides
// every position, so the rules hold whatever the terminal's size; output
// is collected and sent in a few writes.
class VtConsole final : public ScreenModel {
 public:
  explicit VtConsole(OutputTarget& terminal) : terminal_(terminal) {}
  void clear_screen() override;
  void set_colour(int colour) override;
  void move_to(int column, int row) override;
  void clear_to_end_of_row() override;
  void write(std::string_view text) override;
  void flush() override;
  void finish() override;

 private:
  void emit(std::string_view bytes);
  void emit_position();

  OutputTarget& terminal_;
  char pending_[4096];
  std::size_t used_ = 0;
};

// Standard output shown on the same terminal as the console: the console's
// drawing is sent first, and the console learns where the text left the
// cursor.
class TerminalEcho final : public OutputTarget {
 public:
  TerminalEcho(OutputTarget& stream, Console& console) : stream_(stream), console_(console) {}
  int write_all(const char* data, std::size_t size) override;

 private:
  OutputTarget& stream_;
  Console& console_;
};

// The controlling terminal's console, or a NullConsole when the process has
// none. Decided once, at the first call.
Console& open_console();

}  // namespace vx
