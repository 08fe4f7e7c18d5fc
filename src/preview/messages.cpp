/*
 * Both kinds of message go through note(); only failed() changes the exit status.
 */
#include "preview/messages.h"

#include <string>

namespace vxpreview {

void Messages::note(std::string_view text) { (void)sink_.say(text); }

void Messages::failed(const vx::Status& failure) {
  note(failure.message());
  failed_ = true;
}

}  // namespace vxpreview
