// ApiConsole on a real console screen buffer of its own, read back cell by
// cell: the 80x25 model's positions, colours, clearing, wrapping, the
// ignored move and the bell, as the console shows them. Skipped when the
// process has no console.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/console_win32.h"

namespace vx {
namespace {

class ApiConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer_ = new_buffer();
    // A process started without a console (output to a file) gets its own.
    if (buffer_ == INVALID_HANDLE_VALUE && AllocConsole() != 0) buffer_ = new_buffer();
    if (buffer_ == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console";
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_NE(GetConsoleScreenBufferInfo(buffer_, &info), 0);
    if (info.dwSize.X < 80 || info.dwSize.Y < 25) {
      ASSERT_NE(SetConsoleScreenBufferSize(buffer_, COORD{100, 50}), 0);
    }
    ASSERT_NE(GetConsoleScreenBufferInfo(buffer_, &info), 0);
    left_ = info.srWindow.Left;
    top_ = info.srWindow.Top;
    // Something on the screen before, and a blue background to keep.
    ASSERT_NE(SetConsoleTextAttribute(buffer_, 0x17), 0);
    DWORD done = 0;
    FillConsoleOutputCharacterA(buffer_, '#', static_cast<DWORD>(info.dwSize.X) * 25u, COORD{left_, top_}, &done);
    FillConsoleOutputAttribute(buffer_, 0x17, static_cast<DWORD>(info.dwSize.X) * 25u, COORD{left_, top_}, &done);
  }
  void TearDown() override {
    if (buffer_ != INVALID_HANDLE_VALUE) CloseHandle(buffer_);
  }

  static HANDLE new_buffer() {
    return CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CONSOLE_TEXTMODE_BUFFER, nullptr);
  }

  // The 80 characters of a row of the screen, as the console holds them.
  std::string row(int r) {
    char text[80];
    DWORD got = 0;
    ReadConsoleOutputCharacterA(buffer_, text, 80, COORD{left_, static_cast<SHORT>(top_ + r - 1)}, &got);
    return std::string(text, got);
  }
  WORD attribute(int column, int r) {
    WORD value = 0;
    DWORD got = 0;
    ReadConsoleOutputAttribute(buffer_, &value, 1,
                               COORD{static_cast<SHORT>(left_ + column - 1), static_cast<SHORT>(top_ + r - 1)}, &got);
    return value;
  }
  COORD cursor() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(buffer_, &info);
    return COORD{static_cast<SHORT>(info.dwCursorPosition.X - left_ + 1),
                 static_cast<SHORT>(info.dwCursorPosition.Y - top_ + 1)};
  }

  HANDLE buffer_ = INVALID_HANDLE_VALUE;
  SHORT left_ = 0;
  SHORT top_ = 0;
};

std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST_F(ApiConsoleTest, DrawsTheStatusDisplayOnTheConsole) {
  ApiConsole console(buffer_);
  console.clear_screen();
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_EQ(cursor().X, 1);
  EXPECT_EQ(cursor().Y, 1);

  console.set_colour(12);
  console.move_to(29, 1);
  console.write("Brambleworks Presents!");
  EXPECT_EQ(row(1), padded(std::string(28, ' ') + "Brambleworks Presents!"));
  // Light red on the background that was there.
  EXPECT_EQ(attribute(29, 1), 0x1C);
  EXPECT_EQ(cursor().X, 51);

  console.set_colour(9);
  console.move_to(1, 9);
  console.write("Opening");
  EXPECT_EQ(attribute(1, 9), 0x19);
}

TEST_F(ApiConsoleTest, MovesClearsWrapsAndRingsAsTheModel) {
  ApiConsole console(buffer_);
  console.clear_screen();
  console.move_to(1, 8);
  console.write(std::string(80, 'x'));
  // A move outside the screen is ignored.
  console.move_to(81, 8);
  console.move_to(1, 26);
  console.move_to(0, 1);
  EXPECT_EQ(cursor().X, 1);
  EXPECT_EQ(cursor().Y, 9);

  // Past column 80 the text goes on at column 1 of the next row; the bell
  // takes no column.
  console.move_to(75, 2);
  console.write("\aabcdefghij\a");
  EXPECT_EQ(row(2).substr(74), "abcdef");
  EXPECT_EQ(row(3), padded("ghij"));
  EXPECT_EQ(console.bells(), 2);
  EXPECT_EQ(cursor().X, 5);
  EXPECT_EQ(cursor().Y, 3);

  // Clearing to the end of the row leaves the cursor where it is.
  console.move_to(41, 8);
  console.clear_to_end_of_row();
  EXPECT_EQ(row(8), padded(std::string(40, 'x')));
  EXPECT_EQ(cursor().X, 41);
  EXPECT_EQ(cursor().Y, 8);
}

TEST_F(ApiConsoleTest, FinishRestoresColoursAndLeavesTheCursorBelow) {
  {
    ApiConsole console(buffer_);
    console.clear_screen();
    console.set_colour(9);
    console.move_to(1, 9);
    console.write(" Closing All Files ");
    console.move_to(1, 9);
    console.finish();
  }
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(buffer_, &info);
  EXPECT_EQ(info.wAttributes, 0x17);
  EXPECT_EQ(cursor().X, 1);
  EXPECT_EQ(cursor().Y, 10);
}

}  // namespace
}  // namespace vx
