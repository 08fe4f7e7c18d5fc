// POSIX test helpers: a lock held as another process would hold it.
#pragma once

#include <filesystem>

namespace vx::test {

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

}  // namespace vx::test
