// Files opened with the sharing rules of the program: the configuration
// file, the score files and the screen files.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/files/file_place.h"
#include "platform/output_stream.h"
#include "platform/status.h"
#include "platform/text_reader.h"

namespace vx {

// How much other processes are allowed while the program holds a file.
enum class ShareMode {
  deny_none,        // others may read and write (a shared lock on POSIX)
  deny_read_write,  // no other process may open it (an exclusive lock)
};

// A score file that the game holds for the length of one of its own reads
// or writes is tried this many times, this far apart, before it counts as
// refused.
inline constexpr int kScoreOpenTries = 5;
inline constexpr int kScoreOpenPauseMs = 20;

// The most screen files a run holds at once: three formats, each split
// into a file per screen.
inline constexpr int kMaxScreenFiles = 9;

// Why an open was refused when the system gave no error of its own.
inline constexpr char kLockedByAnotherProgram[] = "locked by another program";
inline constexpr char kAlreadyOpenAsScreenFile[] = "already open as another screen file";
// A score file's place holds no regular file (a FIFO, socket or device).
inline constexpr char kNotRegularFile[] = "not a regular file";
// A bulletin written over a disk would destroy its file system.
inline constexpr char kBlockDevice[] = "a block device, not a screen file";

// One open file, closed when the object goes, and removed then if the open
// created it and it was never kept (discard()). Fixed storage: no allocation
// on success. A failed open is a Status with the system's error number, or
// one of the two texts above.
//
// On POSIX the sharing modes are advisory locks taken without waiting right
// after the open: a whole-file flock() lock, and fcntl record locks beside
// it, since DOS emulators running the game and BBS programs lock with
// record locks, which flock() does not see (and the other way round). The
// record locks are open-file-description locks where the system has them,
// else classic ones, which belong to the process and go when any of its
// descriptors of the file closes; so the same regular file is never opened
// twice while a screen file holds it: that is refused by identity (device
// and inode) before the open. Locks are not inherited by exec'd programs
// since every descriptor is close-on-exec. No lock keeps out a program that
// opens the file without asking for one.
class LockedFile final : public ByteSource, public OutputTarget {
 public:
  LockedFile() = default;
  ~LockedFile() override;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // Each open takes the place that the trust policy resolved (and judged,
  // in a run as root), and keeps it: every later step on the file (its
  // replacement, its removal) goes through that directory, never by the
  // path again. A file that the place's judge refuses when it is opened
  // (another user swapped it in) gives kWritableByOthers.
  //
  // The configuration file: anything readable but a directory (a FIFO or
  // /dev/stdin is read to its end like a file). No lock.
  Status open_config(FilePlace&& place);

  // A score file: a regular file only, opened read-only without blocking,
  // with the locks of `mode`. A lock refused by another holder is tried
  // again a few times, since the game may hold it for the length of one of
  // its own reads or writes. A file that a screen file of this run holds is
  // refused at once.
  Status open_score(FilePlace&& place, ShareMode mode);

  // A screen file: opened write-only without blocking, created if missing,
  // locked exclusively, and not emptied: that waits for empty(), right
  // before the new content is written, so a failed run leaves every old
  // screen file as it was. A character device or FIFO is written as a
  // stream, neither locked nor emptied, and so is the file that standard
  // output or error already writes to (through that descriptor). A block
  // device found once open is refused (kBlockDevice): the path may name
  // another file than it did when it was looked at.
  Status open_screen(FilePlace&& place);

  // Where the file is: the place it was opened from.
  const FilePlace& place() const { return place_; }
  bool is_open() const;
  // Whether the open created the file: a screen path that named nothing.
  bool created() const { return created_; }
  // Whether it is written as a stream (a device, a FIFO, standard output).
  bool is_stream() const { return stream_; }
  // The file holds its new content: a failed run no longer removes it.
  void keep_created();
  // Closes the file; one that this open created is removed again, so a
  // failed run leaves the directory as it found it.
  void discard();
#ifdef _WIN32
  void* native() const { return handle_; }
#else
  int native() const { return fd_; }
#endif
  // Empties a screen file that is not a stream.
  Status empty();
  // One read of the file: a short count only at its end, or from a pipe or
  // device.
  long read(unsigned char* data, std::size_t size) override;
  // Puts the read position back to the start.
  void rewind();
  int write_all(const char* data, std::size_t size) override;
  // The result of the close; a second close does nothing.
  Status close();

 private:
  // Every open begins here: what the object held is closed (a file it
  // created kept), and `from` becomes its place.
  void take_place(FilePlace&& from) {
    static_cast<void>(close());
    keep_created();
    place_ = std::move(from);
  }

#ifdef _WIN32
  void* handle_ = reinterpret_cast<void*>(static_cast<long long>(-1));
#else
  int fd_ = -1;
#endif
  bool stream_ = false;    // written as a stream: never emptied
  int held_slot_ = -1;     // its entry among the screen files held, or -1
  bool created_ = false;   // created by open_screen, removed by discard()
  int removal_slot_ = -1;  // its entry among the files a signal removes
  FilePlace place_;
};

}  // namespace vx
