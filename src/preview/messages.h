// What vxpreview says on standard error: each failure as one line, and
// notes on a screen file that is drawn but not all of it.
#pragma once

#include <iosfwd>
#include <string_view>

#include "platform/status.h"

namespace vxpreview {

class Messages {
 public:
  explicit Messages(std::ostream& err) : err_(err) {}

  // "vxpreview: TEXT" on a line; the run still succeeds.
  void note(std::string_view text);

  // The failure's message on a line; the run's exit status becomes 1.
  void failed(const vx::Status& failure);

  // 0 when nothing failed, 1 otherwise.
  int exit_status() const { return failed_ ? 1 : 0; }

 private:
  std::ostream& err_;
  bool failed_ = false;
};

}  // namespace vxpreview
