#include "platform/standard_stream.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/system_io.h"

namespace vx {

// Standard output and standard error are text streams, as the C library's
// are on Windows: every '\n' goes out as CR LF.
int StandardStream::write_all(const char* data, std::size_t size) {
  HANDLE handle = GetStdHandle(which_ == output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  std::size_t start = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != '\n') continue;
    if (int failed = write_handle(handle, data + start, i - start); failed != 0) return failed;
    if (int failed = write_handle(handle, "\r\n", 2); failed != 0) return failed;
    start = i + 1;
  }
  return write_handle(handle, data + start, size - start);
}

bool StandardStream::is_terminal() const {
  HANDLE handle = GetStdHandle(which_ == output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace vx
