/*
 * Holds flock and fcntl locks on a file while an object lives. HeldLock locks through a descriptor
 * of this process; HeldRecordLock forks a child that takes the lock, answers over one pipe and
 * then waits on the other until the destructor closes it.
 */
#include "support/held_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vx::test {

HeldLock::HeldLock(const std::filesystem::path& path, int operation) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A conflict makes this false at once, as LOCK_NB does not wait.
  locked_ = fd_ >= 0 && ::flock(fd_, operation | LOCK_NB) == 0;
}

HeldLock::~HeldLock() {
  if (fd_ >= 0) ::close(fd_);
}

HeldRecordLock::HeldRecordLock(const std::filesystem::path& path, short type, long long start, long long length,
                               Kind kind) {
  int ready[2], release[2];
  if (::pipe(ready) != 0) return;
  if (::pipe(release) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    // Open for both reading and writing, since F_RDLCK needs the one and F_WRLCK the other.
    int fd = ::open(path.c_str(), O_RDWR);
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(start);
    lock.l_len = static_cast<off_t>(length);
    int command = F_SETLK;
#ifdef F_OFD_SETLK
    if (kind == open_file_description) command = F_OFD_SETLK;
#endif
    // '0' covers a failed open as well as a refused lock.
    char taken = fd >= 0 && ::fcntl(fd, command, &lock) == 0 ? '1' : '0';
    if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
    char ignored;
    while (::read(release[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  if (pid < 0) {
    ::close(ready[0]);
    ::close(release[1]);
    return;
  }
  pid_ = pid;
  release_fd_ = release[1];
  char taken = '0';
  while (::read(ready[0], &taken, 1) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
  locked_ = taken == '1';
}

HeldRecordLock::~HeldRecordLock() {
  // Must come before the wait, because this close is what ends the child's read().
  if (release_fd_ >= 0) ::close(release_fd_);
  if (pid_ > 0) {
    int status;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace vx::test
