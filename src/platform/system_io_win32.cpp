/*
 * Turns system errors into errno values, writes whole buffers to handles and converts paths to
 * UTF-16. write_handle reports a failed WriteFile through last_errno, which must run before
 * another call changes the thread's last error.
 */
#include "platform/system_io.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>

namespace vx {

int errno_of(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    // An unlisted code, even 0, becomes EIO, so the result is never mistaken for success.
    default: return EIO;
  }
}

int last_errno() { return errno_of(GetLastError()); }

int write_handle(void* handle, const char* data, std::size_t size) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return EBADF;
  while (size > 0) {
    // WriteFile takes a 32-bit count, so a large buffer goes out in pieces of at most 1 GiB: 2.5
    // GiB takes pieces of 1, 1 and 0.5.
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD done = 0;
    if (WriteFile(static_cast<HANDLE>(handle), data, chunk, &done, nullptr) == 0) return last_errno();
    if (done == 0) return EIO;
    data += done;
    size -= done;
  }
  return 0;
}

bool widen(const char* path, wchar_t (&wide)[kWidePathChars]) {
  if (path == nullptr || path[0] == '\0') return false;
  // The length -1 converts the terminating null too, so 1023 units of path fit; a longer one gives
  // 0.
  return MultiByteToWideChar(CP_ACP, 0, path, -1, wide, kWidePathChars) > 0;
}

}  // namespace vx
