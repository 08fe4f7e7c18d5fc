/*
 * Sets process-wide state through direct system calls.
 */
#include "platform/process/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace vx {

void prepare_process() {
  for (int fd = 0; fd <= 2; ++fd) {
    // open() takes the lowest free number, so counting up from 0 yields fd itself.
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF && open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) break;
  }
  signal(SIGPIPE, SIG_IGN);
}

Status change_directory(const char* path) {
  if (::chdir(path) != 0) return Status::system_error(errno);
  return Status();
}

}  // namespace vx
