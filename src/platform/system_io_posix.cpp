/*
 * Writes whole buffers to descriptors and judges files by their stat data. The writers return 0 or
 * an errno value, and write_sync_close builds on write_fd.
 */
#include "platform/system_io.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

int write_fd(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress on a non-empty request would repeat forever, so it ends as EIO.
    if (done == 0) return EIO;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

int write_sync_close(int fd, std::string_view bytes) {
  int error = write_fd(fd, bytes.data(), bytes.size());
  // EINVAL: a pipe, terminal or device, which has nothing to sync.
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  // Closes even after a failed write or sync, whose error is kept over one from close.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

bool owned_by_root_alone(const struct stat& info) {
  return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int standard_stream_of(const struct stat& file) {
  if (!S_ISREG(file.st_mode)) return -1;
  for (int standard : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat info;
    // Device and inode together identify a file; a closed descriptor fails fstat and is passed
    // over.
    if (::fstat(standard, &info) == 0 && info.st_dev == file.st_dev && info.st_ino == file.st_ino) return standard;
  }
  return -1;
}

}  // namespace vx
