// libFuzzer target: any bytes as a text or ANSI screen file. The rows that
// the file is checked against before it is drawn are a true bound: the
// screen never keeps more rows than reachable_rows counts, wraps at column
// 80, tabs and cursor moves included. The screens a caller sees, cut at any
// package's codes, are parts of the file, in order, never overlapping.
//
// fuzz-link: vxrip
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "preview/ansi_screen.h"
#include "preview/caller_screens.h"
#include "preview/screen_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  long bound = vxpreview::reachable_rows(bytes);
  FUZZ_CHECK(bound >= 1);
  // One row more than the bound is kept, so that a row drawn past it shows.
  long keep = std::min(bound, vxpreview::kMaxTextRows) + 1;
  vxpreview::AnsiScreen screen = vxpreview::interpret_ansi(bytes, keep);
  FUZZ_CHECK(static_cast<long>(screen.rows.size()) <= bound);
  vxpreview::package_in_bytes(bytes);
  for (const vx::BbsPackage& package : vx::kBbsPackages) {
    const std::uint8_t* end = data;
    for (std::span<const std::uint8_t> part : vxpreview::caller_screens(bytes, &package)) {
      if (part.empty()) continue;
      FUZZ_CHECK(part.data() >= end && part.data() + part.size() <= data + size);
      end = part.data() + part.size();
    }
  }
  return 0;
}
