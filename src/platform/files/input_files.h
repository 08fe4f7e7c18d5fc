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
  // or -1 when it cannot be opened.
  virtual int open(const char* name, ShareMode mode) = 0;
  // Reads up to `size` bytes; returns the count, 0 at the end, -1 on error.
  virtual long read(int slot, unsigned char* data, std::size_t size) = 0;
  virtual void rewind(int slot) = 0;
  virtual void close(int slot) = 0;
};

// Score files on disk, through LockedFile. At most kSlots open at once. In
// a run as root a score file whose directories are not all trusted (see
// trust_policy.h) cannot be opened.
class DiskFiles final : public InputFiles {
 public:
  static constexpr int kSlots = 4;
  int open(const char* name, ShareMode mode) override;
  long read(int slot, unsigned char* data, std::size_t size) override;
  void rewind(int slot) override;
  void close(int slot) override;

 private:
  LockedFile* file(int slot);
  LockedFile files_[kSlots];
};

}  // namespace vx
