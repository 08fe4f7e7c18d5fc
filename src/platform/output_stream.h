// Buffered text-mode output of the screen files.
#pragma once

#include <cstddef>
#include <string_view>

namespace vx {

// Something bytes can be written to: a file, a terminal, a string in a test.
class OutputTarget {
 public:
  virtual ~OutputTarget() = default;
  // Writes all `size` bytes; returns 0, or the errno value of the failure.
  virtual int write_all(const char* data, std::size_t size) = 0;
};

// A text-mode stream with a fixed buffer: every '\n' put reaches the target
// as CR LF, the screen files' line end on every platform. The first failure
// is kept and everything after it is dropped, so one check at the end tells
// whether the file was written whole. Without a target the bytes stay in
// the buffer until one is attached; more than it holds is a failure
// (ENOBUFS).
class TextOutputStream {
 public:
  // Large enough for a whole screen file, so each reaches its file in one
  // write.
  static constexpr std::size_t kBufferSize = 32768;

  TextOutputStream() = default;
  explicit TextOutputStream(OutputTarget* target) : target_(target) {}
  TextOutputStream(const TextOutputStream&) = delete;
  TextOutputStream& operator=(const TextOutputStream&) = delete;

  void attach(OutputTarget* target) { target_ = target; }

  void put(std::string_view text);
  void put_char(char c);
  void put_repeated(char c, std::size_t count);

  // Hands the buffered bytes to the target, if there is one; returns the
  // stream's error.
  int flush();
  // 0, or the errno value of the first failed write.
  int error() const { return error_; }

 private:
  void put_raw(char c) {
    if (used_ == kBufferSize && !make_room()) return;
    buffer_[used_++] = c;
  }
  bool make_room();

  OutputTarget* target_ = nullptr;
  std::size_t used_ = 0;
  int error_ = 0;
  char buffer_[kBufferSize];
};

}  // namespace vx
