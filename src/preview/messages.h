// What vxpreview says on standard error: each failure as one line, and
// notes on a screen file that is drawn but not all of it.
#pragma once

#include <iosfwd>
#include <string_view>

#include "platform/exit_status.h"
#include "platform/message_sink.h"
#include "platform/status.h"

namespace vxpreview {

class Messages {
 public:
  explicit Messages(std::ostream& err) : target_(err), sink_("vxpreview", target_) {}

  // "vxpreview: TEXT" on a line; the run still succeeds.
  void note(std::string_view text);

  // The failure's message on a line; the run's exit status becomes 1.
  void failed(const vx::Status& failure);

  // Success when nothing failed; a failure, a bad command line included,
  // otherwise.
  vx::ExitStatus exit_status() const { return failed_ ? vx::kExitFailure : vx::kExitSuccess; }

 private:
  vx::StreamTarget target_;
  vx::MessageSink sink_;
  bool failed_ = false;
};

}  // namespace vxpreview
