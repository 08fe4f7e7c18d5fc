#include "platform/process/process.h"

#include <windows.h>

#include <cerrno>

#include "platform/system_io.h"

namespace vx {

// A Windows process has neither closed descriptors that a file could take
// nor a signal for a broken pipe: a write to it fails.
void prepare_process() {}

Status change_directory(const char* path) {
  wchar_t wide[kWidePathChars];
  if (!widen(path, wide)) return Status::system_error(path[0] == '\0' ? ENOENT : ENAMETOOLONG);
  if (SetCurrentDirectoryW(wide) == 0) return Status::system_error(last_errno());
  return Status();
}

}  // namespace vx
