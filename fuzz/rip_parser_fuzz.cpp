// libFuzzer target: any bytes through the RIPscrip parser and renderer. It
// must neither crash nor read or write outside its buffers; every input
// gives at least one picture.
//
// fuzz-link: vxrip
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "preview/rip_parser.h"
#include "preview/rip_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  for (const vxpreview::RipItem& item : vxpreview::parse_rip(bytes)) {
    if (item.kind == vxpreview::RipItem::Kind::command) (void)vxpreview::unquote_rip_text(item.body);
  }
  // Glyphs with every pixel set, so that labels and text draw as much as
  // they can.
  static const vxpreview::Glyphs glyphs = [] {
    vxpreview::Glyphs g;
    for (auto& rows : g.glyph) rows.fill(0xFF);
    return g;
  }();
  vxpreview::RipRendering drawn = vxpreview::render_rip(bytes, glyphs);
  if (drawn.screens.empty() || drawn.screens.size() > vxpreview::kMaxRipScreens) std::abort();
  return 0;
}
