#include "preview/screen_format.h"

#include <algorithm>

namespace vxpreview {

ScreenFormat detect_format(std::span<const std::uint8_t> bytes) {
  bool escape = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bool line_start = i == 0 || bytes[i - 1] == '\n';
    if (line_start && bytes[i] == '!' && i + 1 < bytes.size() && bytes[i + 1] == '|')
      return ScreenFormat::rip;
    if (bytes[i] == 27) escape = true;
  }
  return escape ? ScreenFormat::ansi : ScreenFormat::text;
}

bool looks_binary(std::span<const std::uint8_t> bytes) {
  std::size_t controls = 0;
  for (std::uint8_t b : bytes) {
    if (b == 0) return true;
    bool usual = b == '\t' || b == '\n' || b == '\r' || b == 27 || b == 7 || b == 8 || b == 12 || b == 26;
    if (b < 32 && !usual) ++controls;
  }
  return controls * 10 > bytes.size();
}

long reachable_rows(std::span<const std::uint8_t> bytes) {
  long row = 1, highest = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t b = bytes[i];
    if (b == '\n') ++row;
    if (b == 27 && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      long params[2] = {0, 0};
      std::size_t n = 0, j = i + 2;
      for (; j < bytes.size(); ++j) {
        std::uint8_t c = bytes[j];
        if (c >= '0' && c <= '9') {
          if (n < 2) params[n] = std::min(params[n] * 10 + (c - '0'), 1000000L);
        } else if (c == ';') {
          ++n;
        } else if (c >= 0x40 && c <= 0x7E) {
          break;
        }
      }
      if (j < bytes.size()) {
        if (bytes[j] == 'B' || bytes[j] == 'E') row += std::max(params[0], 1L);
        if (bytes[j] == 'H' || bytes[j] == 'f') row = std::max(params[0], 1L);
      }
      i = j;
    }
    highest = std::max(highest, row);
  }
  return highest;
}

}  // namespace vxpreview
