/*
 * Text passes character by character into the fixed buffer, which is flushed when full.
 */
#include "platform/output_stream.h"

#include <cerrno>

namespace vx {

void TextOutputStream::put(std::string_view text) {
  for (char c : text) put_char(c);
}

void TextOutputStream::put_char(char c) {
  if (c == '\n') put_raw('\r');
  put_raw(c);
}

void TextOutputStream::put_repeated(char c, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) put_char(c);
}

bool TextOutputStream::make_room() {
  // Set before the flush, which without a target returns early while no error is set and would
  // leave the buffer full.
  if (target_ == nullptr && error_ == 0) error_ = ENOBUFS;
  flush();
  return used_ < kBufferSize;
}

int TextOutputStream::flush() {
  if (target_ == nullptr && error_ == 0) return 0;
  if (used_ > 0 && error_ == 0) error_ = target_->write_all(buffer_, used_);
  used_ = 0;
  return error_;
}

}  // namespace vx
