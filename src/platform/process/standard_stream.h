// The standard output and error that the process was started with.
#pragma once

#include <cstddef>

#include "platform/output_stream.h"

namespace vx {

// A descriptor the process already has, such as standard output.
class StandardStream final : public OutputTarget {
 public:
  enum Which { output, error };
  explicit StandardStream(Which which) : which_(which) {}
  int write_all(const char* data, std::size_t size) override;
  // Whether the stream is a terminal.
  bool is_terminal() const;

 private:
  Which which_;
};

}  // namespace vx
