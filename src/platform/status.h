// The one way every part of the three programs reports a failure.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace vx {

// Success, or what failed: a text that says where (a path, a line) and the
// system's error number when the failure came from the system. Only a
// program's front end turns a failure into a message and an exit status.
// A success holds no text and costs no allocation.
class [[nodiscard]] Status {
 public:
  Status() = default;
  // The text is copied out of line, so that a constant text stays one
  // string in the program's data rather than pieces of its code.
  static Status failure(std::string_view what, int error = 0);
  // A failure of the system call that set `error`, with nothing more to say.
  static Status system_error(int error) { return Status(std::string(), error); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // The errno value, 0 when the failure has none.
  int error() const { return error_; }
  const std::string& what() const { return what_; }
  // "WHAT: REASON", or whichever of the two there is.
  std::string message() const;

 private:
  Status(std::string what, int error) : failed_(true), error_(error), what_(std::move(what)) {}

  bool failed_ = false;
  int error_ = 0;
  std::string what_;
};

}  // namespace vx
