#include "platform/process/standard_stream.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/system_io.h"

namespace vx {

// Standard output and standard error are text streams, as the C library's
// are on Windows: every '\n' goes out as CR LF. The translated text goes
// out in as few writes as its size allows (one for any message), so runs
// that share a log never interleave their lines.
int StandardStream::write_all(const char* data, std::size_t size) {
  HANDLE handle = GetStdHandle(which_ == output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  char buffer[4096];
  std::size_t used = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (used + 2 > sizeof buffer) {
      if (int failed = write_handle(handle, buffer, used); failed != 0) return failed;
      used = 0;
    }
    if (data[i] == '\n') buffer[used++] = '\r';
    buffer[used++] = data[i];
  }
  return used > 0 ? write_handle(handle, buffer, used) : 0;
}

bool StandardStream::is_terminal() const {
  HANDLE handle = GetStdHandle(which_ == output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace vx
