// What a program says on standard error: "PROGRAM: TEXT", each message
// handed over in one write, so that runs sharing a log never interleave
// their lines.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/exit_status.h"
#include "platform/output_stream.h"

namespace vx {

// "PROGRAM: TEXT\n".
std::string message_line(std::string_view program, std::string_view text);

class MessageSink {
 public:
  MessageSink(std::string_view program, OutputTarget& target) : program_(program), target_(target) {}

  // One message; returns 0, or the errno value of a failed write.
  int say(std::string_view text);

  // The message and "Try 'PROGRAM --help' for more information." after it;
  // returns kExitUsage.
  ExitStatus usage_error(std::string_view text);

 private:
  std::string_view program_;
  OutputTarget& target_;
};

// A C++ stream as an output target, for the programs whose callers hand
// them one: each write_all is one write of the stream.
class StreamTarget final : public OutputTarget {
 public:
  explicit StreamTarget(std::ostream& out) : out_(out) {}
  // Returns 0, or EIO when the stream has failed.
  int write_all(const char* data, std::size_t size) override;

 private:
  std::ostream& out_;
};

}  // namespace vx
