#include "platform/whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/system_io.h"

namespace vx {
namespace {

// Writes, syncs and closes `fd`; 0 or the errno value of the first failure.
int write_and_close(int fd, const std::string& bytes) {
  int error = write_fd(fd, bytes.data(), bytes.size());
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

}  // namespace

Status read_whole_file(const char* path, std::string& bytes) {
  bytes.clear();
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Status::failure(kCannotOpen, errno);
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return Status::failure(kCannotOpen, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return S_ISDIR(info.st_mode) ? Status::failure(kCannotOpen, EISDIR) : Status::failure(kNotRegular);
  }
  char buffer[8192];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      ::close(fd);
      return Status::failure(kCannotRead, error);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return Status();
}

Status write_whole_file(const char* path, const std::string& bytes, bool replace) {
  if (!replace) {
    // O_EXCL: the check for an existing file and the creation are one step.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Status::failure(kCannotCreate, errno);
    int error = write_and_close(fd, bytes);
    if (error != 0) {
      ::unlink(path);
      return Status::failure(kCannotWrite, error);
    }
    return Status();
  }
  // A new file beside the old one, then renamed over it.
  std::string temporary = std::string(path) + ".vxscores-XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Status::failure(kCannotCreateBeside, errno);
  // mkstemp makes the file private; a score file is shared with the game.
  mode_t mask = ::umask(0);
  ::umask(mask);
  int error = ::fchmod(fd, 0666 & ~mask) != 0 ? errno : 0;
  if (error == 0) {
    error = write_and_close(fd, bytes);
  } else {
    ::close(fd);
  }
  if (error == 0 && ::rename(temporary.c_str(), path) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return Status::failure(kCannotWrite, error);
  }
  return Status();
}

// POSIX streams carry bytes as they are.
void use_binary_standard_streams() {}

}  // namespace vx
