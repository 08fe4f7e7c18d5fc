// Files on Windows. The sharing modes are the ones the system enforces at the
// open: "deny read and write" is a share mode of 0, so nobody else can open
// the file while it is held, and a file that another program holds that way
// cannot be opened here. "Deny none" lets others read and write.
#include "platform/locked_file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>

namespace vx {
namespace {

constexpr int kScoreOpenTries = 5;
constexpr DWORD kScoreOpenPauseMs = 20;

// Room for any path the configuration can hold, in UTF-16.
constexpr int kWidePathChars = 1024;

HANDLE handle_of(void* handle) { return static_cast<HANDLE>(handle); }

// A path from the configuration or the command line: bytes in the active
// code page, as a DOS-era configuration file and the narrow command line
// hold them. False when it cannot be converted (too long, or empty).
bool widen(const char* path, wchar_t (&wide)[kWidePathChars]) {
  if (path == nullptr || path[0] == '\0') return false;
  int chars = MultiByteToWideChar(CP_ACP, 0, path, -1, wide, kWidePathChars);
  return chars > 0;
}

// A refusal under another holder's share mode, as opposed to a missing file
// or a bad path.
bool is_sharing_refusal(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The errno value that stands for a failed write or close.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      return EIO;
  }
}

bool is_directory(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) == 0) return false;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int write_handle(HANDLE handle, const char* data, std::size_t size) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return EBADF;
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD done = 0;
    if (WriteFile(handle, data, chunk, &done, nullptr) == 0) return errno_of(GetLastError());
    if (done == 0) return EIO;
    data += done;
    size -= done;
  }
  return 0;
}

}  // namespace

LockedFile::~LockedFile() { close(); }

bool LockedFile::is_open() const { return handle_of(handle_) != INVALID_HANDLE_VALUE; }

bool LockedFile::open_config(const char* path) {
  close();
  wchar_t wide[kWidePathChars];
  if (!widen(path, wide)) return false;
  HANDLE handle = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // A device or pipe is read to its end like a file; a directory is refused.
  if (GetFileType(handle) == FILE_TYPE_DISK && is_directory(handle)) {
    CloseHandle(handle);
    return false;
  }
  handle_ = handle;
  return true;
}

bool LockedFile::open_score(const char* path, ShareMode mode) {
  close();
  wchar_t wide[kWidePathChars];
  if (!widen(path, wide)) return false;
  DWORD share = mode == ShareMode::deny_read_write ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 1;; ++attempt) {
    handle = CreateFileW(wide, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    // The game may hold the file for the length of one of its own reads or
    // writes: a refusal is tried again a few times, anything else is final.
    if (!is_sharing_refusal(GetLastError()) || attempt == kScoreOpenTries) return false;
    Sleep(kScoreOpenPauseMs);
  }
  // Only a regular file: a device, a pipe or a directory is refused.
  if (GetFileType(handle) != FILE_TYPE_DISK || is_directory(handle)) {
    CloseHandle(handle);
    return false;
  }
  handle_ = handle;
  return true;
}

bool LockedFile::open_screen(const char* path) {
  close();
  wchar_t wide[kWidePathChars];
  if (!widen(path, wide)) return false;
  // Created if missing but never truncated by the open itself: only once the
  // open with share mode 0 has succeeded is it certain that no other program
  // holds the file.
  HANDLE handle = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // A device (NUL, CON) or a pipe is written as a stream, not truncated.
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    LARGE_INTEGER start{};
    if (SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) == 0 || SetEndOfFile(handle) == 0) {
      CloseHandle(handle);
      return false;
    }
  }
  handle_ = handle;
  return true;
}

long LockedFile::read(unsigned char* data, std::size_t size) {
  HANDLE handle = handle_of(handle_);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  // One read: a pipe or the console gives what it has, so the configuration
  // reader can stop at its 22nd setting without waiting for the writer.
  DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD got = 0;
  if (ReadFile(handle, data, chunk, &got, nullptr) == 0) {
    // The writer of a pipe went away: its end.
    DWORD error = GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return static_cast<long>(got);
}

void LockedFile::rewind() {
  HANDLE handle = handle_of(handle_);
  if (handle == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER start{};
  SetFilePointerEx(handle, start, nullptr, FILE_BEGIN);
}

int LockedFile::write_all(const char* data, std::size_t size) {
  HANDLE handle = handle_of(handle_);
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  return write_handle(handle, data, size);
}

int LockedFile::close() {
  HANDLE handle = handle_of(handle_);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  handle_ = INVALID_HANDLE_VALUE;
  if (CloseHandle(handle) == 0) return errno_of(GetLastError());
  return 0;
}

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
