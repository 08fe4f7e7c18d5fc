/*
 * Writes text between a console flush and a cursor update, which follows even a failed write.
 */
#include "platform/terminal/terminal_echo.h"

namespace vx {

int TerminalEcho::write_all(const char* data, std::size_t size) {
  console_.flush();
  int result = stream_.write_all(data, size);
  console_.note_output(std::string_view(data, size));
  return result;
}

}  // namespace vx
