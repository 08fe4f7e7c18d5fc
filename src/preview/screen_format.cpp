/*
 * Classifies a file's bytes in one pass, without changing them.
 */
#include "preview/screen_format.h"

namespace vxpreview {

ScreenFormat detect_format(std::span<const std::uint8_t> bytes) {
  bool escape = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bool line_start = i == 0 || bytes[i - 1] == '\n';
    if (line_start && bytes[i] == '!' && i + 1 < bytes.size() && bytes[i + 1] == '|') return ScreenFormat::rip;
    // Only remembered, because a later line that begins with "!|" still makes the file RIPscrip.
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
  // More than a tenth: of 100 bytes, 10 such controls pass and 11 do not. Empty input gives false.
  return controls * 10 > bytes.size();
}

}  // namespace vxpreview
