#include "preview/messages.h"

#include <ostream>

namespace vxpreview {

void Messages::note(std::string_view text) { err_ << "vxpreview: " << text << '\n'; }

void Messages::failed(const vx::Status& failure) {
  note(failure.message());
  failed_ = true;
}

}  // namespace vxpreview
