/*
 * Splits a byte source into text lines through one block buffer. Lines are built from single
 * translated bytes, while the prefix test compares raw bytes still in the buffer. That test may
 * leave bytes behind, which the first line then takes before the source is read again.
 */
#include "platform/text_reader.h"

#include <cstring>

namespace vx {

long SpanSource::read(unsigned char* data, std::size_t size) {
  std::size_t left = size_ - position_;
  std::size_t count = size < left ? size : left;
  if (count > 0) std::memcpy(data, data_ + position_, count);
  position_ += count;
  return static_cast<long>(count);
}

int TextReader::next_byte() {
  for (;;) {
    if (ended_) return -1;
    if (position_ == used_) {
      // After fill_to() has met the end, the source is not asked again.
      long got = source_ended_ ? 0 : source_.read(buffer_, sizeof buffer_);
      if (got <= 0) {
        ended_ = true;
        return -1;
      }
      used_ = static_cast<std::size_t>(got);
      position_ = 0;
    }
    unsigned char c = buffer_[position_++];
    if (c == '\r') continue;
    if (c == 26) {
      ended_ = true;
      return -1;
    }
    return c;
  }
}

bool TextReader::fill_to(std::size_t count) {
  // Only asked at the start, so the block has room after `used_`.
  while (!source_ended_ && used_ - position_ < count) {
    long got = source_.read(buffer_ + used_, sizeof buffer_ - used_);
    if (got <= 0) {
      source_ended_ = true;
      break;
    }
    used_ += static_cast<std::size_t>(got);
  }
  return used_ - position_ >= count;
}

bool TextReader::starts_with(const char* prefix, std::size_t size, bool consume) {
  if (!fill_to(size) || std::memcmp(buffer_ + position_, prefix, size) != 0) return false;
  if (consume) position_ += size;
  return true;
}

long TextReader::read_line(char* out, std::size_t max_chars) {
  std::size_t count = 0;
  // With max_chars 2, "ab\r\n" comes as "ab", then as "\n".
  while (count < max_chars) {
    int c = next_byte();
    if (c < 0) break;
    out[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  out[count] = '\0';
  // A last line without a line feed still returns its count; -1 comes on the next call.
  if (count == 0 && ended_) return -1;
  return static_cast<long>(count);
}

}  // namespace vx
