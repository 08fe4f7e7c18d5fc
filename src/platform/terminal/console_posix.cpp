// The status display on POSIX: the controlling terminal (/dev/tty), drawn
// with VT sequences, whatever standard output is redirected to.
#include <fcntl.h>
#include <unistd.h>

#include "platform/process/end_signals.h"
#include "platform/system_io.h"
#include "platform/terminal/console.h"
#include "platform/terminal/vt_console.h"

namespace vx {
namespace {

// The terminal's descriptor. A terminal that went away is not an error of
// the run, so nothing looks at the result.
class TtyTarget final : public OutputTarget {
 public:
  explicit TtyTarget(int fd) : fd_(fd) {}
  // From the first write on, the status display is painted: a run ended by
  // a signal sets the terminal back.
  int write_all(const char* data, std::size_t size) override {
    note_painted_terminal(fd_);
    return write_fd(fd_, data, size);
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
