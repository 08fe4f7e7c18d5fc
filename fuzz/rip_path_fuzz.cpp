// libFuzzer target: any bytes down vxpreview's RIPscrip path, as a file is
// judged and drawn: refused at once past the bounds of rip_refusal(), or
// drawn within them. Run with the time and memory limits of
// rip_path_fuzz.options, so that an input that takes more to draw is a
// finding; every picture is redrawn from its shapes and written as SVG.
//
// fuzz-link: vxrip
#include <cstddef>
#include <cstdint>
#include <span>

#include "preview/rip_parser.h"
#include "rip_drawing_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  if (!vxpreview::rip_refusal(bytes).empty()) return 0;
  check_rip_drawing(bytes);
  return 0;
}
