// The status display on the Windows console. The console of the process is
// opened as CONOUT$, whatever standard output is redirected to, like the
// controlling terminal on POSIX, and drawn through the console API, which
// every version of Windows has. A process with no console (a service, a
// scheduled task) gets the NullConsole.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/terminal/console_win32.h"

namespace vx {
namespace {

COORD coord(int x, int y) { return COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)}; }

}  // namespace

ApiConsole::ApiConsole(void* handle) : handle_(handle) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(static_cast<HANDLE>(handle_), &info) != 0) {
    // The screen starts at the top of the visible window, moved up where
    // fewer than 25 rows of the buffer lie below it.
    int top = info.srWindow.Top;
    if (top + kRows > info.dwSize.Y) top = info.dwSize.Y > kRows ? info.dwSize.Y - kRows : 0;
    left_ = info.srWindow.Left;
    top_ = top;
    original_attributes_ = info.wAttributes;
  }
  attributes_ = original_attributes_;
}

void ApiConsole::place_cursor() {
  SetConsoleCursorPosition(static_cast<HANDLE>(handle_), coord(left_ + column() - 1, top_ + row() - 1));
}

void ApiConsole::blank(int column_from, int row_at, int count) {
  HANDLE handle = static_cast<HANDLE>(handle_);
  DWORD done = 0;
  COORD at = coord(left_ + column_from - 1, top_ + row_at - 1);
  FillConsoleOutputCharacterA(handle, ' ', static_cast<DWORD>(count), at, &done);
  FillConsoleOutputAttribute(handle, attributes_, static_cast<DWORD>(count), at, &done);
}

void ApiConsole::clear_screen() {
  ScreenModel::clear_screen();
  for (int r = 1; r <= kRows; ++r) blank(1, r, kColumns);
  place_cursor();
}

void ApiConsole::set_colour(int colour) {
  ScreenModel::set_colour(colour);
  // The palette numbers are the console's own foreground attributes; the
  // background stays as it was.
  unsigned foreground = static_cast<unsigned>(colour) & 0x0Fu;
  attributes_ = static_cast<unsigned short>((original_attributes_ & 0xFFF0u) | foreground);
  SetConsoleTextAttribute(static_cast<HANDLE>(handle_), attributes_);
}

void ApiConsole::move_to(int column_to, int row_to) {
  ScreenModel::move_to(column_to, row_to);
  place_cursor();
}

void ApiConsole::clear_to_end_of_row() {
  ScreenModel::clear_to_end_of_row();
  blank(column(), row(), kColumns - column() + 1);
}

void ApiConsole::write(std::string_view text) {
  HANDLE handle = static_cast<HANDLE>(handle_);
  for (char c : text) {
    if (c == '\a') {
      ScreenModel::write(std::string_view(&c, 1));
      DWORD sounded = 0;
      WriteConsoleA(handle, "\a", 1, &sounded, nullptr);
      continue;
    }
    // The character itself, never interpreted as a control.
    COORD at = coord(left_ + column() - 1, top_ + row() - 1);
    DWORD done = 0;
    WriteConsoleOutputCharacterA(handle, &c, 1, at, &done);
    FillConsoleOutputAttribute(handle, attributes_, 1, at, &done);
    put(c);
  }
  place_cursor();
}

void ApiConsole::finish() {
  HANDLE handle = static_cast<HANDLE>(handle_);
  SetConsoleTextAttribute(handle, original_attributes_);
  int below = last_row_used() + 1;
  if (below > kRows) {
    SetConsoleCursorPosition(handle, coord(left_, top_ + kRows - 1));
    DWORD done = 0;
    WriteConsoleA(handle, "\n", 1, &done, nullptr);
  } else {
    SetConsoleCursorPosition(handle, coord(left_, top_ + below - 1));
  }
}

Console& open_console() {
  static NullConsole none;
  static HANDLE handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return none;
  static DWORD mode = 0;
  static bool has_console = GetConsoleMode(handle, &mode) != 0;
  if (!has_console) return none;
  static ApiConsole console(handle);
  return console;
}

}  // namespace vx
