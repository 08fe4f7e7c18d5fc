/*
 * Each message is assembled whole in one string and goes to the target in a single write_all; a
 * usage error adds its hint line and takes the same path.
 */
#include "platform/message_sink.h"

#include <cerrno>
#include <ostream>

namespace vx {

std::string message_line(std::string_view program, std::string_view text) {
  std::string line(program);
  line += ": ";
  line += text;
  line += '\n';
  return line;
}

int MessageSink::say(std::string_view text) {
  std::string line = message_line(program_, text);
  return target_.write_all(line.data(), line.size());
}

ExitStatus MessageSink::usage_error(std::string_view text) {
  std::string message(text);
  message += "\nTry '";
  message += program_;
  message += " --help' for more information.";
  (void)say(message);
  return kExitUsage;
}

int StreamTarget::write_all(const char* data, std::size_t size) {
  out_.write(data, static_cast<std::streamsize>(size));
  // A stream gives no errno value, so EIO stands for its failure, including one from an earlier
  // write.
  return out_ ? 0 : EIO;
}

}  // namespace vx
