/*
 * Chooses the descriptor from which_ at each call; write_fd() carries on after a signal and gives
 * the errno value.
 */
#include "platform/process/standard_stream.h"

#include <unistd.h>

#include "platform/system_io.h"

namespace vx {

int StandardStream::write_all(const char* data, std::size_t size) {
  return write_fd(which_ == output ? STDOUT_FILENO : STDERR_FILENO, data, size);
}

bool StandardStream::is_terminal() const { return isatty(which_ == output ? STDOUT_FILENO : STDERR_FILENO) == 1; }

}  // namespace vx
