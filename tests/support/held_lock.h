// A file held as another program holds it, for the tests of the locks
// (POSIX) and of the share modes (Windows): one header, a POSIX and a
// Win32 implementation.
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace vx::test {

#ifdef _WIN32
// Another process holding `path` open, until the object goes: hold_file.exe
// beside the test program, with the sharing that `mode` names ("exclusive",
// "shared", "reader", ...).
class HeldFile {
 public:
  HeldFile(const std::string& path, const char* mode);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  // Whether the other process has the file open as asked.
  bool holds() const { return said_ == "held"; }

 private:
  HANDLE out_ = nullptr;
  HANDLE in_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  std::string said_;
};
#else

// A flock held by this process, as the game (another process) would hold
// it; released when the object goes.
class HeldLock {
 public:
  HeldLock(const std::filesystem::path& path, int operation);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

// A fcntl record lock held by a child process, as a DOS emulator running
// the game or a BBS program would hold it; released when the object goes.
class HeldRecordLock {
 public:
  enum Kind { classic, open_file_description };
  // `type` F_RDLCK or F_WRLCK on `length` bytes from `start` (0: to the end).
  HeldRecordLock(const std::filesystem::path& path, short type, long long start, long long length, Kind kind);
  ~HeldRecordLock();
  HeldRecordLock(const HeldRecordLock&) = delete;
  HeldRecordLock& operator=(const HeldRecordLock&) = delete;
  bool locked() const { return locked_; }

 private:
  int pid_ = -1;
  int release_fd_ = -1;
  bool locked_ = false;
};
#endif

}  // namespace vx::test
