// libFuzzer target: any bytes through the RIPscrip parser and renderer and
// the SVG writer. It must neither crash nor read or write outside its
// buffers; every input gives at least one picture, and each scene's shapes
// redraw its picture exactly (the SVG drawing is made from them).
//
// fuzz-link: vxrip
#include <cstddef>
#include <cstdint>
#include <span>

#include "preview/rip_parser.h"
#include "rip_drawing_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  for (const vxpreview::RipItem& item : vxpreview::parse_rip(bytes)) {
    if (item.kind == vxpreview::RipItem::Kind::command) (void)vxpreview::unquote_rip_text(item.body);
  }
  check_rip_drawing(bytes);
  return 0;
}
