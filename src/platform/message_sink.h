// What a program says on standard error: "PROGRAM: TEXT", each message
// handed over in one write, so that runs sharing a log never interleave
// their lines.
//
// A message shows values taken from input (paths, settings, CSV fields,
// names). Written raw, one holding ESC ] 2 ; ... BEL or ESC [ 2 J would set
// the sysop's terminal title or clear the screen. So every writer of
// messages passes all the text it is given through quote_controls(): the
// programs' own texts are printable ASCII, which it leaves as they are,
// and a value is quoted wherever in the message it stands, without each
// caller having to remember it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/exit_status.h"
#include "platform/output_stream.h"

namespace vx {

// The text as a message shows it: each byte that is a C0 control, DEL or a
// C1 control (0x00-0x1F, 0x7F-0x9F) as "\xNN" with two lower-case hex
// digits, every other byte as it is. Byte by byte, whatever the encoding: a
// UTF-8 character holding such a byte shows that byte escaped, the safe
// reading on a terminal that takes 8-bit controls.
std::string quote_controls(std::string_view text);

// Whether quote_controls() leaves `byte` as it is.
constexpr bool shown_as_is(unsigned char byte) { return byte >= 0x20 && (byte < 0x7F || byte > 0x9F); }

// "PROGRAM: TEXT\n", the text quoted.
std::string message_line(std::string_view program, std::string_view text);

class MessageSink {
 public:
  MessageSink(std::string_view program, OutputTarget& target) : program_(program), target_(target) {}

  // One message of one line, quoted; returns 0, or the errno value of a
  // failed write.
  int say(std::string_view text);

  // One message of several lines, each "PROGRAM: LINE" and quoted, in one
  // write.
  int say_lines(std::initializer_list<std::string_view> lines);

  // A bad command line: the message, the usage lines that open `help`
  // (those starting "Usage:" or "  or:"), then "Try 'PROGRAM --help' for
  // more information."; returns kExitUsage.
  ExitStatus usage_error(std::string_view text, std::string_view help);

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
