#include "platform/status.h"

#include <cstring>

namespace vx {

std::string Status::message() const {
  if (error_ == 0) return what_;
  std::string reason = std::strerror(error_);
  return what_.empty() ? reason : what_ + ": " + reason;
}

}  // namespace vx
