// Files on Windows. The sharing modes are the ones the system enforces at the
// open: "deny read and write" is a share mode of 0, so nobody else can open
// the file while it is held, and a file that another program holds that way
// cannot be opened here. "Deny none" lets others read and write.
#include "platform/files/locked_file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/trust_policy.h"
#include "platform/system_io.h"

namespace vx {
namespace {

// A refusal under another holder's share mode, as opposed to a missing file
// or a bad path.
bool is_sharing_refusal(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

bool is_directory(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) == 0) return false;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The files that this run holds as screen files, by identity, so that a
// second open of one is told apart from another program's share mode.
struct Identity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  bool used = false;
};
Identity held_screens[kMaxScreenFiles];

bool identity_of(HANDLE handle, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) == 0) return false;
  identity = Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, true};
  return true;
}

// Whether `wide` names a file that a screen file holds. An open that asks
// for no access is allowed whatever share mode holds the file.
bool is_held_screen(const wchar_t* wide) {
  HANDLE handle = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  Identity identity;
  bool known = identity_of(handle, identity);
  CloseHandle(handle);
  if (!known) return false;
  for (const Identity& held : held_screens) {
    if (held.used && held.volume == identity.volume && held.index_high == identity.index_high &&
        held.index_low == identity.index_low) {
      return true;
    }
  }
  return false;
}

int hold_screen(HANDLE handle) {
  Identity identity;
  if (!identity_of(handle, identity)) return -1;
  for (int i = 0; i < static_cast<int>(sizeof held_screens / sizeof held_screens[0]); ++i) {
    if (held_screens[i].used) continue;
    held_screens[i] = identity;
    return i;
  }
  return -1;
}

// A failed open: the other program's share mode, this run's own screen
// file, or the system's reason.
Status open_failure(const wchar_t* wide, DWORD error) {
  if (!is_sharing_refusal(error)) return Status::system_error(errno_of(error));
  return Status::failure(is_held_screen(wide) ? kAlreadyOpenAsScreenFile : kLockedByAnotherProgram);
}

}  // namespace

LockedFile::~LockedFile() { discard(); }

bool LockedFile::is_open() const { return handle_ != INVALID_HANDLE_VALUE; }

// Closes `handle` and gives `status`, for the failures after an open.
Status close_with(HANDLE handle, Status status) {
  CloseHandle(handle);
  return status;
}

// No root user: the place keeps the path, which is opened by its text.
Status LockedFile::open_config(FilePlace&& from) {
  take_place(std::move(from));
  const char* path = place_.path();
  wchar_t wide[kWidePathChars];
  if (!widen(path, wide)) return Status::system_error(path[0] == '\0' ? ENOENT : ENAMETOOLONG);
  HANDLE handle = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return open_failure(wide, GetLastError());
  // A device or pipe is read to its end like a file; a directory is refused.
  if (GetFileType(handle) == FILE_TYPE_DISK && is_directory(handle)) {
    return close_with(handle, Status::system_error(EISDIR));
  }
  handle_ = handle;
  return Status();
}

Status LockedFile::open_score(FilePlace&& from, ShareMode mode) {
  take_place(std::move(from));
  const char* path = place_.path();
  wchar_t wide[kWidePathChars];
  if (!widen(path, wide)) return Status::system_error(ENOENT);
  DWORD share = mode == ShareMode::deny_read_write ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 1;; ++attempt) {
    handle = CreateFileW(wide, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    // The game may hold the file for the length of one of its own reads or
    // writes: a refusal is tried again a few times, anything else is final,
    // and so is one of this run's own screen files.
    DWORD error = GetLastError();
    if (!is_sharing_refusal(error) || attempt == kScoreOpenTries || is_held_screen(wide)) {
      return open_failure(wide, error);
    }
    Sleep(kScoreOpenPauseMs);
  }
  // Only a regular file: a device, a pipe or a directory is refused.
  if (is_directory(handle)) return close_with(handle, Status::system_error(EISDIR));
  if (GetFileType(handle) != FILE_TYPE_DISK) return close_with(handle, Status::failure(kNotRegularFile));
  handle_ = handle;
  return Status();
}

Status LockedFile::open_screen(FilePlace&& from) {
  take_place(std::move(from));
  const char* path = place_.path();
  wchar_t wide[kWidePathChars];
  if (!widen(path, wide)) return Status::system_error(path[0] == '\0' ? ENOENT : ENAMETOOLONG);
  // Created if missing but never emptied by the open itself: that waits
  // for empty(), once every bulletin is complete.
  HANDLE handle = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return open_failure(wide, GetLastError());
  // Created by this open: a failed run removes it again.
  if (GetLastError() != ERROR_ALREADY_EXISTS && GetFileType(handle) == FILE_TYPE_DISK) created_ = true;
  // A device (NUL, CON) or a pipe is written as a stream, never emptied.
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    held_slot_ = hold_screen(handle);
  } else {
    stream_ = true;
  }
  handle_ = handle;
  return Status();
}

void LockedFile::keep_created() { created_ = false; }

void LockedFile::discard() {
  static_cast<void>(close());
  if (!created_) return;
  created_ = false;
  wchar_t wide[kWidePathChars];
  if (widen(place_.path(), wide)) DeleteFileW(wide);
}

Status LockedFile::empty() {
  HANDLE handle = handle_;
  if (handle == INVALID_HANDLE_VALUE) return Status::system_error(EBADF);
  if (stream_) return Status();
  LARGE_INTEGER start{};
  if (SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) == 0 || SetEndOfFile(handle) == 0) {
    return Status::system_error(last_errno());
  }
  return Status();
}

long LockedFile::read(unsigned char* data, std::size_t size) {
  HANDLE handle = handle_;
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
  HANDLE handle = handle_;
  if (handle == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER start{};
  SetFilePointerEx(handle, start, nullptr, FILE_BEGIN);
}

int LockedFile::write_all(const char* data, std::size_t size) {
  HANDLE handle = handle_;
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  return write_handle(handle, data, size);
}

Status LockedFile::close() {
  HANDLE handle = handle_;
  if (handle == INVALID_HANDLE_VALUE) return Status();
  if (held_slot_ >= 0) held_screens[held_slot_].used = false;
  held_slot_ = -1;
  stream_ = false;
  handle_ = INVALID_HANDLE_VALUE;
  if (CloseHandle(handle) == 0) return Status::system_error(last_errno());
  return Status();
}

}  // namespace vx
