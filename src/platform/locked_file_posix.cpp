#include "platform/locked_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace vx {
namespace {

constexpr int kScoreLockTries = 5;
constexpr long kScoreLockPauseNs = 20L * 1000 * 1000;

// Takes the lock without waiting. A file system that cannot lock at all
// lets the open go on; only a lock that another holder refuses fails.
bool take_lock(int fd, int operation) {
  for (;;) {
    if (flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    return errno != EWOULDBLOCK && errno != EAGAIN;
  }
}

// The standard output or error descriptor that is the same regular file,
// or -1.
int standard_stream_of(const struct stat& file) {
  if (!S_ISREG(file.st_mode)) return -1;
  for (int standard : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat info;
    if (fstat(standard, &info) == 0 && info.st_dev == file.st_dev && info.st_ino == file.st_ino) return standard;
  }
  return -1;
}

void pause_between_tries() {
  timespec pause{0, kScoreLockPauseNs};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

LockedFile::~LockedFile() { close(); }

bool LockedFile::is_open() const { return fd_ >= 0; }

bool LockedFile::open_config(const char* path) {
  close();
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool LockedFile::open_score(const char* path, ShareMode mode) {
  close();
  // Without blocking, so a FIFO in a score file's place never hangs the run.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  int operation = mode == ShareMode::deny_read_write ? LOCK_EX : LOCK_SH;
  for (int attempt = 1;; ++attempt) {
    if (take_lock(fd, operation)) break;
    if (attempt == kScoreLockTries) {
      ::close(fd);
      return false;
    }
    pause_between_tries();
  }
  fd_ = fd;
  return true;
}

bool LockedFile::open_screen(const char* path) {
  close();
  // Without blocking, so a FIFO with no reader fails instead of hanging.
  int fd;
  do {
    fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    ::close(fd);
    return false;
  }
  // /dev/stdout or /dev/stderr sent to a file (a cron log) reopens that file
  // with an offset of its own; written through the process's own
  // descriptor instead, it stays a stream after the lines already there.
  int standard = standard_stream_of(info);
  if (standard >= 0) {
    int copy = fcntl(standard, F_DUPFD_CLOEXEC, 0);
    ::close(fd);
    if (copy < 0) return false;
    fd_ = copy;
    return true;
  }
  if (S_ISREG(info.st_mode)) {
    // A lock on a device would be shared by every process on the system, so
    // only regular files are locked, and only they are truncated.
    if (!take_lock(fd, LOCK_EX)) {
      ::close(fd);
      return false;
    }
    int result;
    do {
      result = ftruncate(fd, 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      ::close(fd);
      return false;
    }
  }
  // Writes may block from here on, as on any ordinary stream.
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  return true;
}

long LockedFile::read(unsigned char* data, std::size_t size) {
  if (fd_ < 0) return -1;
  // One read: a pipe or a terminal gives what it has, so the configuration
  // reader can stop at its 22nd setting without waiting for the writer.
  for (;;) {
    ssize_t got = ::read(fd_, data, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

void LockedFile::rewind() {
  if (fd_ >= 0) lseek(fd_, 0, SEEK_SET);
}

namespace {

int write_fd(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (done == 0) return EIO;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

}  // namespace

int LockedFile::write_all(const char* data, std::size_t size) {
  if (fd_ < 0) return EBADF;
  return write_fd(fd_, data, size);
}

int LockedFile::close() {
  if (fd_ < 0) return 0;
  int result = ::close(fd_);
  fd_ = -1;
  // After EINTR the descriptor is gone on Linux; the data reached the kernel.
  if (result != 0 && errno != EINTR) return errno;
  return 0;
}

int StandardStream::write_all(const char* data, std::size_t size) {
  return write_fd(which_ == output ? STDOUT_FILENO : STDERR_FILENO, data, size);
}

bool StandardStream::is_terminal() const {
  return isatty(which_ == output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace vx
