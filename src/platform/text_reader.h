// Line reading in text mode, as the configuration file is read.
#pragma once

#include <cstddef>

namespace vx {

// Something bytes can be read from: a file, a device, a span in a test.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes; returns the count, 0 at the end, -1 on error.
  virtual long read(unsigned char* data, std::size_t size) = 0;
};

// A source over bytes already in memory.
class SpanSource final : public ByteSource {
 public:
  SpanSource(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  long read(unsigned char* data, std::size_t size) override;

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Reads lines the way a text-mode stream does: every CR byte is dropped and
// a byte 26 (Ctrl-Z) ends the input. A read error also ends it. The source
// is read in blocks and only as far as the lines asked for.
class TextReader {
 public:
  explicit TextReader(ByteSource& source) : source_(source) {}

  // Reads the bytes up to and including the next line feed, but never more
  // than `max_chars`, into `out` (room for max_chars + 1), NUL-terminated.
  // NUL bytes in the line are kept. Returns the number of bytes stored, or
  // -1 when the input has ended and nothing was read.
  long read_line(char* out, std::size_t max_chars);

  // Whether the input starts with the bytes `prefix`, as stored (before
  // any text-mode translation). Only before the first line is read; when it
  // does, `consume` takes them off the input.
  bool starts_with(const char* prefix, std::size_t size, bool consume);

 private:
  // Next byte after text-mode translation, or -1 at the end.
  int next_byte();
  // Reads from the source until the buffer holds `count` bytes from the
  // read position, or the source ends; returns whether it does.
  bool fill_to(std::size_t count);

  ByteSource& source_;
  unsigned char buffer_[4096];
  std::size_t used_ = 0;
  std::size_t position_ = 0;
  bool ended_ = false;         // no more lines
  bool source_ended_ = false;  // the source gave its end or an error
};

}  // namespace vx
