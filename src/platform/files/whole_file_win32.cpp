// Whole files on Windows. Paths are bytes in the active code page, as
// the narrow command line gives them. Files are read and written through
// handles, so their bytes pass unchanged.
#include "platform/files/whole_file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/files/file_place.h"
#include "platform/files/locked_file.h"
#include "platform/system_io.h"

namespace vx {
namespace {

// The path in UTF-16, converted as every path of the programs is; empty
// when it cannot be.
std::wstring wide_path(const char* path) {
  wchar_t wide[kWidePathChars];
  return widen(path, wide) ? std::wstring(wide) : std::wstring();
}

bool is_directory(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(handle, &info) != 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Writes all of `bytes`, flushes them to the disk and closes the handle; 0
// or the errno value of the first failure.
int write_and_close(HANDLE handle, const std::string& bytes) {
  int error = write_handle(handle, bytes.data(), bytes.size());
  if (error == 0 && FlushFileBuffers(handle) == 0) error = last_errno();
  if (CloseHandle(handle) == 0 && error == 0) error = last_errno();
  return error;
}

// A handle from CREATE_NEW that is not a file on disk: a device name such
// as NUL or CON, which "exists" without being a file.
bool is_device(HANDLE handle) { return GetFileType(handle) != FILE_TYPE_DISK; }

// The file at `path` read a block at a time into `take` until it returns
// false; only a file on disk unless `any_kind`.
Status read_blocks(const char* path, bool any_kind, const std::function<bool(std::string_view)>& take) {
  std::wstring wide = wide_path(path);
  if (wide.empty()) return Status::failure(kCannotOpen, ENOENT);
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 1;; ++attempt) {
    // Backup semantics let a directory open too, so that it is named as one.
    handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    DWORD error = GetLastError();
    bool refused = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!refused || attempt == kScoreOpenTries) return Status::failure(kCannotOpen, errno_of(error));
    Sleep(kScoreOpenPauseMs);
  }
  if ((!any_kind && GetFileType(handle) != FILE_TYPE_DISK) || is_directory(handle)) {
    bool directory = is_directory(handle);
    CloseHandle(handle);
    return directory ? Status::failure(kCannotOpen, EISDIR) : Status::failure(kNotRegular);
  }
  char buffer[8192];
  for (;;) {
    DWORD got = 0;
    if (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) == 0) {
      int error = last_errno();
      CloseHandle(handle);
      return Status::failure(kCannotRead, error);
    }
    if (got == 0 || !take(std::string_view(buffer, got))) break;
  }
  CloseHandle(handle);
  return Status();
}

}  // namespace

Status read_file_in_blocks(FilePlace& place, const std::function<bool(std::string_view)>& take) {
  return read_blocks(place.path(), false, take);
}

Status read_whole_file(FilePlace& place, std::string& bytes, const WholeFileRules& rules) {
  bytes.clear();
  return read_blocks(place.path(), rules.any_kind, [&](std::string_view block) {
    bytes.append(block);
    return bytes.size() <= rules.limit;
  });
}

Status write_whole_file(FilePlace& place, const std::string& bytes, bool replace) {
  std::wstring wide = wide_path(place.path());
  if (wide.empty()) return Status::failure(replace ? kCannotCreateBeside : kCannotCreate, ENOENT);
  if (!replace) {
    // CREATE_NEW: the check for an existing file and the creation are one step.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return Status::failure(kCannotCreate, last_errno());
    }
    if (is_device(handle)) {
      CloseHandle(handle);
      return Status::failure(kCannotCreate, EEXIST);
    }
    int error = write_and_close(handle, bytes);
    if (error != 0) {
      DeleteFileW(wide.c_str());
      return Status::failure(kCannotWrite, error);
    }
    return Status();
  }
  return replace_file(place, bytes.data() == nullptr ? std::string_view() : std::string_view(bytes));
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
