/*
 * Tests an in-memory picture of an 80 by 25 text screen and the console that mirrors it to a
 * terminal. The model tracks cells, colour and a cursor counted from 1; the console uses that
 * cursor to place its output and gathers the escape sequences until finish. Text sent to standard
 * output through the echo moves the same cursor, so the final position takes it into account.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files/memory_files.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/terminal_echo.h"
#include "platform/terminal/vt_console.h"

namespace vx {
namespace {

std::string trimmed(std::string_view row) {
  std::string s(row);
  // For a blank row the search gives npos, and npos + 1 wraps to 0, so the result is empty.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(ScreenModel, WritesAtTheCursorInTheCurrentColour) {
  ScreenModel screen;
  screen.set_colour(12);
  screen.move_to(29, 1);
  screen.write("Hi");
  // Columns count from 1 and string offsets from 0, so column 29 is offset 28.
  EXPECT_EQ(screen.row_text(1).substr(28, 2), "Hi");
  EXPECT_EQ(screen.cell(29, 1).colour, 12);
  EXPECT_EQ(screen.cell(30, 1).colour, 12);
  EXPECT_EQ(screen.column(), 31);
  EXPECT_EQ(screen.row(), 1);
}

TEST(ScreenModel, WrapsPastColumn80ToTheNextRow) {
  ScreenModel screen;
  screen.move_to(79, 8);
  screen.write("abcd");
  EXPECT_EQ(screen.row_text(8).substr(78), "ab");
  EXPECT_EQ(trimmed(screen.row_text(9)), "cd");
  EXPECT_EQ(screen.column(), 3);
  EXPECT_EQ(screen.row(), 9);
}

TEST(ScreenModel, IgnoresMovesOutsideTheScreen) {
  ScreenModel screen;
  screen.move_to(5, 5);
  // A bad move is dropped whole, not clamped: {-20, 8} leaves the row at 5 although 8 is valid.
  for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-20, 8}}) {
    screen.move_to(column, row);
    EXPECT_EQ(screen.column(), 5);
    EXPECT_EQ(screen.row(), 5);
  }
  screen.move_to(80, 25);
  EXPECT_EQ(screen.column(), 80);
  EXPECT_EQ(screen.row(), 25);
}

TEST(ScreenModel, BellSoundsAndTakesNoColumn) {
  ScreenModel screen;
  screen.move_to(1, 8);
  screen.write("\aab\a");
  EXPECT_EQ(screen.bells(), 2);
  EXPECT_EQ(trimmed(screen.row_text(8)), "ab");
  EXPECT_EQ(screen.column(), 3);
}

TEST(ScreenModel, ClearsToTheEndOfTheRowWithoutMovingTheCursor) {
  ScreenModel screen;
  screen.move_to(1, 9);
  screen.write("Opening and Reading");
  screen.move_to(8, 9);
  screen.clear_to_end_of_row();
  EXPECT_EQ(trimmed(screen.row_text(9)), "Opening");
  EXPECT_EQ(screen.column(), 8);
}

TEST(ScreenModel, ClearScreenBlanksEveryCellAndHomesTheCursor) {
  ScreenModel screen;
  screen.move_to(10, 10);
  screen.write("x");
  screen.clear_screen();
  EXPECT_EQ(trimmed(screen.row_text(10)), "");
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.row(), 1);
}

// The terminal side: positions come from the model, so a wider terminal
// still wraps at column 80, and the end leaves the cursor below the text.
TEST(VtConsole, DrawsWithExplicitPositionsAndEndsBelowTheText) {
  StringTarget tty;
  VtConsole console(tty);
  console.clear_screen();
  console.set_colour(12);
  console.move_to(79, 2);
  console.write("ab\acd");
  console.set_colour(9);
  console.move_to(0, 1);  // ignored: nothing sent
  console.finish();
  // Writing b in column 80 wraps, so the move to row 3 is sent before the bell. Colours 12 and 9
  // become SGR 91 and 94, and the cursor, left in row 3, ends in row 4.
  EXPECT_EQ(tty.data,
            "\x1B[H\x1B[2J"
            "\x1B[91m"
            "\x1B[2;79H"
            "ab\x1B[3;1H\acd"
            "\x1B[94m"
            "\x1B[0m\x1B[4;1H");
  EXPECT_EQ(tty.writes, 1);
}

TEST(VtConsole, TextOnStandardOutputMovesTheModelCursor) {
  StringTarget tty;
  StringTarget out;
  VtConsole console(tty);
  TerminalEcho echo(out, console);
  console.clear_screen();
  console.move_to(1, 9);
  console.write("Opening");
  // The first line feed goes from row 9 to row 10, and the last one to row 11, column 1.
  echo.write_all("\nError Opening Score Data File VEXO.MB4\n", 40);
  EXPECT_EQ(console.row(), 11);
  EXPECT_EQ(console.column(), 1);
  console.finish();
  // The prompt goes on row 11, below the error line on row 10.
  EXPECT_NE(tty.data.find("\x1B[0m\x1B[11;1H"), std::string::npos);
  EXPECT_EQ(out.data, "\nError Opening Score Data File VEXO.MB4\n");
}

}  // namespace
}  // namespace vx
