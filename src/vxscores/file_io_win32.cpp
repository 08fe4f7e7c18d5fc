// vxscores's files on Windows. Paths are bytes in the active code page, as
// the narrow command line gives them. Files are read and written through
// handles, so their bytes pass unchanged.
#include "vxscores/file_io.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace vx {
namespace {

// The game may hold a score file shut to others for the length of one of
// its reads or writes: a refused open is tried again for about a tenth of a
// second.
constexpr int kReadOpenTries = 5;
constexpr DWORD kReadOpenPauseMs = 20;

// The errno value whose text tells what a system error code means.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return EIO;
  }
}

int last_errno() { return errno_of(GetLastError()); }

// The path in UTF-16, converted as vxbullet converts its paths; empty when
// it cannot be.
std::wstring widen(const char* path) {
  if (path == nullptr || path[0] == '\0') return {};
  int chars = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (chars <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(chars), L'\0');
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), chars) != chars) return {};
  wide.resize(static_cast<std::size_t>(chars - 1));
  return wide;
}

bool is_directory(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(handle, &info) != 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Writes all of `bytes`, flushes them to the disk and closes the handle; 0
// or the errno value of the first failure.
int write_and_close(HANDLE handle, const std::string& bytes) {
  int error = 0;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (error == 0 && left > 0) {
    DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD done = 0;
    if (WriteFile(handle, data, chunk, &done, nullptr) == 0) {
      error = last_errno();
    } else if (done == 0) {
      error = EIO;
    }
    data += done;
    left -= done;
  }
  if (error == 0 && FlushFileBuffers(handle) == 0) error = last_errno();
  if (CloseHandle(handle) == 0 && error == 0) error = last_errno();
  return error;
}

// A handle from CREATE_NEW that is not a file on disk: a device name such
// as NUL or CON, which "exists" without being a file.
bool is_device(HANDLE handle) { return GetFileType(handle) != FILE_TYPE_DISK; }

}  // namespace

FileOutcome read_whole_file(const char* path, std::string& bytes) {
  bytes.clear();
  std::wstring wide = widen(path);
  if (wide.empty()) return {FileFault::open, ENOENT};
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 1;; ++attempt) {
    // Backup semantics let a directory open too, so that it is named as one.
    handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    DWORD error = GetLastError();
    bool refused = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!refused || attempt == kReadOpenTries) return {FileFault::open, errno_of(error)};
    Sleep(kReadOpenPauseMs);
  }
  if (GetFileType(handle) != FILE_TYPE_DISK || is_directory(handle)) {
    FileFault fault = is_directory(handle) ? FileFault::directory : FileFault::not_regular;
    CloseHandle(handle);
    return {fault, 0};
  }
  char buffer[8192];
  for (;;) {
    DWORD got = 0;
    if (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) == 0) {
      int error = last_errno();
      CloseHandle(handle);
      return {FileFault::read, error};
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseHandle(handle);
  return {};
}

FileOutcome write_whole_file(const char* path, const std::string& bytes, bool replace) {
  std::wstring wide = widen(path);
  if (wide.empty()) return {replace ? FileFault::create_beside : FileFault::create, ENOENT};
  if (!replace) {
    // CREATE_NEW: the check for an existing file and the creation are one step.
    HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      int error = last_errno();
      return {error == EEXIST ? FileFault::exists : FileFault::create, error};
    }
    if (is_device(handle)) {
      CloseHandle(handle);
      return {FileFault::exists, EEXIST};
    }
    int error = write_and_close(handle, bytes);
    if (error != 0) {
      DeleteFileW(wide.c_str());
      return {FileFault::write, error};
    }
    return {};
  }
  // A new file beside the old one, under a name no other file has, then
  // moved over it.
  std::wstring temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_EXISTS;
  for (unsigned attempt = 0; handle == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS && attempt < 100;
       ++attempt) {
    temporary = wide + L".vxscores-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount() + attempt);
    handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) error = GetLastError();
  }
  if (handle == INVALID_HANDLE_VALUE) return {FileFault::create_beside, errno_of(error)};
  if (is_device(handle)) {
    CloseHandle(handle);
    return {FileFault::create_beside, EACCES};
  }
  int failure = write_and_close(handle, bytes);
  if (failure == 0 &&
      MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    failure = last_errno();
  }
  if (failure != 0) {
    DeleteFileW(temporary.c_str());
    return {FileFault::write, failure};
  }
  return {};
}

// In the C library's text mode a Ctrl-Z byte in a name would end the CSV
// input there, and a line feed inside a quoted name would go out as CR LF:
// the CSV would no longer give back the score file's bytes. (The CSV reader
// takes CR LF line ends as they come.)
void use_binary_standard_streams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace vx
