// Where the score files are read from: the disk, or memory in tests.
#pragma once

#include <cstddef>

#include "platform/files/locked_file.h"

namespace vx {

// Score files by name, each open one known by a small slot number.
class InputFiles {
 public:
  virtual ~InputFiles() = default;
  // Opens a score file for reading with the given sharing; returns its slot,
  // or -1 when it cannot be opened, with the reason in `why`.
  virtual int open(const char* name, ShareMode mode, Status& why) = 0;
  // Reads up to `size` bytes; returns the count, 0 at the end, -1 on error.
  virtual long read(int slot, unsigned char* data, std::size_t size) = 0;
  // The errno value of the last read that failed.
  virtual int read_error() const = 0;
  virtual void rewind(int slot) = 0;
  virtual void close(int slot) = 0;
};

// Score files on disk, through LockedFile. At most kSlots open at once. In
// a run as root a score file whose directories are not all trusted (see
// trust_policy.h) cannot be opened.
class DiskFiles final : public InputFiles {
 public:
  static constexpr int kSlots = 4;
  int open(const char* name, ShareMode mode, Status& why) override;
  long read(int slot, unsigned char* data, std::size_t size) override;
  int read_error() const override { return read_error_; }
  void rewind(int slot) override;
  void close(int slot) override;

 private:
  LockedFile* file(int slot);
  LockedFile files_[kSlots];
  int read_error_ = 0;
};

// Whether the reason a score file could not be opened means that it is
// missing: nothing of that name (also a dangling link, or a name that is
// not a directory on the way), no regular file (a directory, FIFO, socket
// or device), or a screen file that this run opened. Any other reason (no
// permission, a link loop, the game's lock, a directory that another user
// may write in a run as root) means that it is there but cannot be read
// now.
bool is_missing_score_file(const Status& why);

}  // namespace vx
