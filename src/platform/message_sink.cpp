/*
 * Builds each message whole in memory, then hands it to the target in one write_all().
 * message_line() makes the prefixed, quoted line that say_lines() and usage_error() both start
 * from. StreamTarget lets a C++ stream stand as that target.
 */
#include "platform/message_sink.h"

#include <cerrno>
#include <ostream>

namespace vx {

std::string quote_controls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (shown_as_is(byte)) {
      shown.push_back(c);
      continue;
    }
    shown += "\\x";
    // High digit first: ESC, 0x1B, gives 1 then b, so one byte becomes four characters.
    shown.push_back(kHex[byte >> 4]);
    shown.push_back(kHex[byte & 15]);
  }
  return shown;
}

std::string message_line(std::string_view program, std::string_view text) {
  std::string line(program);
  line += ": ";
  line += quote_controls(text);
  line += '\n';
  return line;
}

int MessageSink::say(std::string_view text) { return say_lines({text}); }

int MessageSink::say_lines(std::initializer_list<std::string_view> lines) {
  std::string message;
  for (std::string_view line : lines) message += message_line(program_, line);
  return target_.write_all(message.data(), message.size());
}

ExitStatus MessageSink::usage_error(std::string_view text, std::string_view help) {
  std::string message = message_line(program_, text);
  // The program's own usage lines, as --help begins.
  while (help.starts_with("Usage: ") || help.starts_with("  or:  ")) {
    // A last line without a newline is taken whole and given one, so "Try" starts its own line.
    std::size_t end = help.find('\n');
    std::size_t length = end == std::string_view::npos ? help.size() : end + 1;
    message += help.substr(0, length);
    if (end == std::string_view::npos) message += '\n';
    help.remove_prefix(length);
  }
  message += "Try '";
  message += program_;
  message += " --help' for more information.\n";
  (void)target_.write_all(message.data(), message.size());
  return kExitUsage;
}

int StreamTarget::write_all(const char* data, std::size_t size) {
  out_.write(data, static_cast<std::streamsize>(size));
  // A stream's failed state lasts, so EIO may also come from an earlier write.
  return out_ ? 0 : EIO;
}

}  // namespace vx
