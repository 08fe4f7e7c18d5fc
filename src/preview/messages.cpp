#include "preview/messages.h"

#include <ostream>
#include <string>

namespace vxpreview {

// One line in one write, so that runs sharing a log do not interleave.
void Messages::note(std::string_view text) {
  std::string line = "vxpreview: ";
  line.append(text);
  line.push_back('\n');
  err_ << line;
}

void Messages::failed(const vx::Status& failure) {
  note(failure.message());
  failed_ = true;
}

}  // namespace vxpreview
