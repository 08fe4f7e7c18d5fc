// Replacing a file on Windows: the new file beside it, flushed to the disk,
// and ReplaceFileW over the old one (there is no directory to flush). A
// file that another program holds open in a way that forbids the
// replacement is rewritten in place from the new file.
#include "platform/files/replace_file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/file_place.h"
#include "platform/files/locked_file.h"
#include "platform/system_io.h"

namespace vx {
namespace {

// Errors of ReplaceFileW that mean another program's open (or the file's
// own protection) stands in the way while the old file is still there.
// ERROR_UNABLE_TO_MOVE_REPLACEMENT is not one: without a backup name it
// means the old file is gone already and the new one is still beside it.
bool is_open_elsewhere(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Removes the new files made for `place`'s name that a killed run left:
// regular files with one name, last written more than
// kAbandonedAfterSeconds ago, that no process has open (the open below
// shares nothing, so it fails while another has the file). The file is
// removed through that handle, so what is removed is what was looked at.
void remove_abandoned_new_files(const FilePlace& place) {
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  const unsigned long long now =
      (static_cast<unsigned long long>(now_time.dwHighDateTime) << 32) | now_time.dwLowDateTime;
  const unsigned long long age = static_cast<unsigned long long>(kAbandonedAfterSeconds) * 10000000ULL;
  for (const std::string& leftover : leftover_new_files(place)) {
    wchar_t wide[kWidePathChars];
    if (!widen(leftover.c_str(), wide)) continue;
    HANDLE file = CreateFileW(wide, DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info) != 0 &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        info.nNumberOfLinks == 1) {
      const unsigned long long written = (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                         info.ftLastWriteTime.dwLowDateTime;
      if (written + age < now) {
        FILE_DISPOSITION_INFO remove{TRUE};
        SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
      }
    }
    CloseHandle(file);
  }
}

// The new file's path: the directory of `target`, then "." + its name
// (shortened to fit 255 characters) + ".vxnew-" + six characters. False
// when it does not fit.
bool make_new_path(const wchar_t* target, wchar_t (&out)[1024]) {
  const wchar_t* name = target;
  for (const wchar_t* p = target; *p != L'\0'; ++p) {
    if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
  }
  std::size_t dir = static_cast<std::size_t>(name - target);
  std::size_t mark = std::strlen(kNewFileMark);
  std::size_t room = 255 - 1 - mark - kNewFileRandom;
  std::size_t take = std::wcslen(name) < room ? std::wcslen(name) : room;
  if (dir + 1 + take + mark + kNewFileRandom + 1 > 1024) return false;
  std::size_t at = 0;
  for (std::size_t i = 0; i < dir; ++i) out[at++] = target[i];
  out[at++] = L'.';
  for (std::size_t i = 0; i < take; ++i) out[at++] = name[i];
  for (std::size_t i = 0; i < mark; ++i) out[at++] = static_cast<wchar_t>(kNewFileMark[i]);
  for (std::size_t i = 0; i < kNewFileRandom; ++i)
    out[at++] = static_cast<wchar_t>(static_cast<unsigned char>(new_name_character()));
  out[at] = L'\0';
  return true;
}

// Copies the new file's bytes into `target`, emptied first: the in-place
// rewrite where a replacement is forbidden.
int copy_into(const wchar_t* from, HANDLE target) {
  HANDLE source = CreateFileW(from, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (source == INVALID_HANDLE_VALUE) return last_errno();
  int error = 0;
  LARGE_INTEGER start{};
  if (SetFilePointerEx(target, start, nullptr, FILE_BEGIN) == 0 || SetEndOfFile(target) == 0) error = last_errno();
  char buffer[4096];
  while (error == 0) {
    DWORD got = 0;
    if (ReadFile(source, buffer, sizeof buffer, &got, nullptr) == 0) {
      error = last_errno();
      break;
    }
    if (got == 0) break;
    error = write_handle(target, buffer, got);
  }
  if (error == 0 && FlushFileBuffers(target) == 0) error = last_errno();
  CloseHandle(source);
  return error;
}

}  // namespace

// NTFS and FAT take names of 255 characters.
std::size_t longest_name_in(const char*) { return 255; }

// No root user: the place's path is replaced by its text.
Status FileReplacement::begin_at() {
  LockedFile* held = held_;
  const char* path = held != nullptr ? held->place().path() : place_->path();
  in_place_ = InPlace::no;
  renamed_ = emptied_ = false;
  // A full path: the replace call takes no other, and the new file's
  // directory is then the target's.
  wchar_t given[kWidePathChars];
  if (!widen(path, given)) return Status::failure(kCannotOpen, path[0] == '\0' ? ENOENT : ENAMETOOLONG);
  DWORD length = GetFullPathNameW(given, sizeof target_ / sizeof target_[0], target_, nullptr);
  if (length == 0 || length >= sizeof target_ / sizeof target_[0]) return Status::failure(kCannotOpen, ENAMETOOLONG);
  if (held != nullptr && held->is_stream()) {
    in_place_ = InPlace::stream;
    return Status();
  }
  if (held == nullptr) {
    DWORD attributes = GetFileAttributesW(target_);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return Status::failure(kCannotOpen, EISDIR);
    }
    // A device name (NUL, CON) or a pipe: written as it is.
    HANDLE probe = CreateFileW(target_, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      if (GetFileType(probe) != FILE_TYPE_DISK) {
        in_place_ = InPlace::stream;
        handle_ = probe;
        own_handle_ = true;
        return Status();
      }
      CloseHandle(probe);
    }
  }
  remove_abandoned_new_files(held != nullptr ? held->place() : *place_);
  // A file with several names is rewritten in place, which keeps them one.
  HANDLE existing = held != nullptr ? held->native() : INVALID_HANDLE_VALUE;
  bool own_probe = false;
  if (existing == INVALID_HANDLE_VALUE) {
    existing = CreateFileW(target_, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    own_probe = existing != INVALID_HANDLE_VALUE;
  }
  if (existing != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info;
    bool linked = GetFileInformationByHandle(existing, &info) != 0 && info.nNumberOfLinks > 1;
    if (own_probe) CloseHandle(existing);
    if (linked) {
      in_place_ = InPlace::several_names;
      return open_in_place();
    }
  }
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
    if (!make_new_path(target_, new_path_)) return Status::failure(kCannotCreateBeside, ENAMETOOLONG);
    // Share mode 0: held like a screen file while it is written.
    created = CreateFileW(new_path_, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (created == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    new_path_[0] = L'\0';
    if (error == ERROR_ACCESS_DENIED && (held != nullptr || GetFileAttributesW(target_) != INVALID_FILE_ATTRIBUTES)) {
      in_place_ = InPlace::directory;
      return open_in_place();
    }
    return Status::failure(kCannotCreateBeside, errno_of(error));
  }
  handle_ = created;
  own_handle_ = true;
  return Status();
}

Status FileReplacement::open_in_place() {
  if (held_ != nullptr) return Status();
  HANDLE handle = CreateFileW(target_, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Status::failure(kCannotOpen, last_errno());
  handle_ = handle;
  own_handle_ = true;
  return Status();
}

int FileReplacement::write_all(const char* data, std::size_t size) {
  if (in_place_ != InPlace::no && held_ != nullptr) {
    if (!emptied_) {
      emptied_ = true;
      if (Status emptied = held_->empty(); !emptied.ok()) return emptied.error();
    }
    return held_->write_all(data, size);
  }
  HANDLE handle = handle_;
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  if (in_place_ != InPlace::no && in_place_ != InPlace::stream && !emptied_) {
    emptied_ = true;
    LARGE_INTEGER start{};
    if (SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) == 0 || SetEndOfFile(handle) == 0) return last_errno();
  }
  return write_handle(handle, data, size);
}

Status FileReplacement::commit() {
  if (in_place_ != InPlace::no) {
    int error = write_all(nullptr, 0);
    if (held_ != nullptr) {
      HANDLE handle = held_->native();
      if (error == 0 && !held_->is_stream() && FlushFileBuffers(handle) == 0) error = last_errno();
      Status closed = held_->close();
      if (error == 0 && !closed.ok()) error = closed.error();
      if (error == 0) held_->keep_created();
    } else {
      HANDLE handle = handle_;
      if (error == 0 && in_place_ != InPlace::stream && FlushFileBuffers(handle) == 0) error = last_errno();
      if (CloseHandle(handle) == 0 && error == 0) error = last_errno();
      handle_ = INVALID_HANDLE_VALUE;
      own_handle_ = false;
    }
    return error == 0 ? Status() : Status::failure(kCannotWrite, error);
  }
  // Written through to the disk before it takes the old file's place.
  HANDLE handle = handle_;
  int error = FlushFileBuffers(handle) != 0 ? 0 : last_errno();
  if (CloseHandle(handle) == 0 && error == 0) error = last_errno();
  handle_ = INVALID_HANDLE_VALUE;
  own_handle_ = false;
  if (error != 0) {
    abandon();
    return Status::failure(kCannotWrite, error);
  }
  // The screen file's own handle denies every other open, the replacement's
  // too: it is let go right before.
  if (held_ != nullptr) static_cast<void>(held_->close());
  bool exists = GetFileAttributesW(target_) != INVALID_FILE_ATTRIBUTES;
  // An open that the replace call would meet is seen first, so that the
  // call is made only where it can succeed.
  DWORD failure = 0;
  if (exists) {
    HANDLE probe = CreateFileW(target_, GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) failure = GetLastError();
    else CloseHandle(probe);
  }
  BOOL done = FALSE;
  if (failure == 0) {
    done = exists ? ReplaceFileW(target_, new_path_, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                  : MoveFileExW(new_path_, target_, MOVEFILE_WRITE_THROUGH);
    if (done == 0) failure = GetLastError();
  }
  if (done == 0 && exists && failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
    // The old file was removed, the new one not renamed: it is moved into
    // the old one's place. Should that fail too, the new file is the only
    // copy of the bulletin and stays where it is.
    done = MoveFileExW(new_path_, target_, MOVEFILE_WRITE_THROUGH);
    if (done == 0) {
      DWORD moved = GetLastError();
      new_path_[0] = L'\0';
      return Status::failure(kCannotReplace, errno_of(moved));
    }
  }
  if (done == 0) {
    if (!exists || !is_open_elsewhere(failure)) {
      abandon();
      return Status::failure(kCannotReplace, errno_of(failure));
    }
    // Another program's open forbids the replacement: rewritten in place.
    HANDLE target = CreateFileW(target_, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    int copied = target == INVALID_HANDLE_VALUE ? errno_of(failure) : copy_into(new_path_, target);
    if (target != INVALID_HANDLE_VALUE && CloseHandle(target) == 0 && copied == 0) copied = last_errno();
    abandon();
    in_place_ = InPlace::held_open;
    if (copied != 0) return Status::failure(kCannotWrite, copied);
    if (held_ != nullptr) held_->keep_created();
    return Status();
  }
  new_path_[0] = L'\0';
  renamed_ = true;
  if (held_ != nullptr) held_->keep_created();
  return Status();
}

void FileReplacement::abandon() {
  if (in_place_ == InPlace::no && own_handle_) {
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    own_handle_ = false;
  }
  if (new_path_[0] != L'\0') DeleteFileW(new_path_);
  new_path_[0] = L'\0';
}

void FileReplacement::close_all() {
  abandon();
  if (own_handle_) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  own_handle_ = false;
  held_ = nullptr;
}

// Windows has no directory to flush: ReplaceFileW's rename is the file
// system's own.
Status flush_directories(FileReplacement* const*, std::size_t, std::size_t&) { return Status(); }

std::vector<std::string> leftover_new_files(const FilePlace& place) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::error_code error;
  fs::path real = place.path();
  const std::string name = real.filename().string();
  const std::string directory = real.has_parent_path() ? real.parent_path().string() : ".";
  fs::directory_iterator entry(directory, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::string entry_name = entry->path().filename().string();
    if (is_new_file_for(entry_name, name, 255)) {
      found.push_back(directory == "." ? entry_name : directory + "/" + entry_name);
    }
  }
  return found;
}

InPlace in_place_for(FilePlace& place) {
  wchar_t wide[kWidePathChars];
  if (!widen(place.path(), wide)) return InPlace::no;
  HANDLE handle = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return InPlace::no;
  InPlace why = InPlace::no;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    why = InPlace::stream;
  } else if (GetFileInformationByHandle(handle, &info) != 0 && info.nNumberOfLinks > 1) {
    why = InPlace::several_names;
  }
  CloseHandle(handle);
  return why;
}

}  // namespace vx
