#include <fcntl.h>
#include <unistd.h>

#include "platform/locked_file.h"
#include "platform/terminal.h"

namespace vx {
namespace {

class TtyTarget final : public OutputTarget {
 public:
  explicit TtyTarget(int fd) : fd_(fd) {}
  int write_all(const char* data, std::size_t size) override {
    while (size > 0) {
      ssize_t done = ::write(fd_, data, size);
      if (done <= 0) return 1;  // a terminal that went away is not an error of the run
      data += done;
      size -= static_cast<std::size_t>(done);
    }
    return 0;
  }

 private:
  int fd_;
};

}  // namespace

Console& open_console() {
  static NullConsole none;
  static int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return none;
  static TtyTarget target(fd);
  static VtConsole console(target);
  return console;
}

}  // namespace vx
