// Standard output that shares the terminal with the status display.
#pragma once

#include <cstddef>

#include "platform/output_stream.h"
#include "platform/terminal/console.h"

namespace vx {

// Standard output shown on the same terminal as the console: the console's
// drawing is sent first, and the console learns where the text left the
// cursor.
class TerminalEcho final : public OutputTarget {
 public:
  TerminalEcho(OutputTarget& stream, Console& console) : stream_(stream), console_(console) {}
  int write_all(const char* data, std::size_t size) override;

 private:
  OutputTarget& stream_;
  Console& console_;
};

}  // namespace vx
