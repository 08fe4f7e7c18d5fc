// Files opened with the sharing rules of the program: the configuration
// file, the score files and the screen files.
#pragma once

#include <cstddef>

#include "platform/output_stream.h"
#include "platform/text_reader.h"

namespace vx {

// How much other processes are allowed while the program holds a file.
enum class ShareMode {
  deny_none,        // others may read and write (a shared lock on POSIX)
  deny_read_write,  // no other process may open it (an exclusive lock)
};

// One open file, closed when the object goes. Fixed storage: no allocation.
//
// On POSIX the sharing modes are advisory whole-file flock() locks taken
// without waiting right after the open. flock locks belong to the open file
// description, so the same file opened twice by this process conflicts with
// itself, exactly like a DOS share mode; they are not inherited by exec'd
// programs since every descriptor is close-on-exec.
class LockedFile final : public ByteSource, public OutputTarget {
 public:
  LockedFile() = default;
  ~LockedFile() override;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // The configuration file: anything readable but a directory (a FIFO or
  // /dev/stdin is read to its end like a file). No lock.
  bool open_config(const char* path);

  // A score file: a regular file only, opened read-only without blocking,
  // with the lock of `mode`. A lock refused by another holder is tried
  // again a few times, since the game may hold it for the length of one of
  // its own reads or writes.
  bool open_score(const char* path, ShareMode mode);

  // A screen file: opened write-only without blocking, created if missing,
  // locked exclusively and only then truncated, so a file that another
  // process holds is never emptied. A character device or FIFO is written
  // as a stream, neither locked nor truncated, and so is the file that
  // standard output or error already writes to.
  bool open_screen(const char* path);

  bool is_open() const;
  // One read of the file: a short count only at its end, or from a pipe or
  // device.
  long read(unsigned char* data, std::size_t size) override;
  // Puts the read position back to the start.
  void rewind();
  int write_all(const char* data, std::size_t size) override;
  // Returns 0, or the errno value of a failed close.
  int close();

 private:
#ifdef _WIN32
  void* handle_ = reinterpret_cast<void*>(static_cast<long long>(-1));
#else
  int fd_ = -1;
#endif
};

// A descriptor the process already has, such as standard output.
class StandardStream final : public OutputTarget {
 public:
  enum Which { output, error };
  explicit StandardStream(Which which) : which_(which) {}
  int write_all(const char* data, std::size_t size) override;
  // Whether the stream is a terminal.
  bool is_terminal() const;

 private:
  Which which_;
};

}  // namespace vx
