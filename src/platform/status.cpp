/*
 * Joins a failure's text and its errno reason; error 0 adds none, so strerror's success text never
 * appears.
 */
#include "platform/status.h"

#include <cstring>

namespace vx {

Status Status::failure(std::string_view what, int error) { return Status(std::string(what), error); }

std::string Status::message() const {
  if (error_ == 0) return what_;
  std::string reason = std::strerror(error_);
  return what_.empty() ? reason : what_ + ": " + reason;
}

}  // namespace vx
