// libFuzzer target: any bytes through the RIPscrip parser and renderer and
// the SVG writer. It must neither crash nor read or write outside its
// buffers; every input gives at least one picture, and each scene's shapes
// redraw its picture exactly (the SVG drawing is made from them).
//
// fuzz-link: vxrip
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "preview/rip_parser.h"
#include "preview/rip_renderer.h"
#include "preview/rip_shapes.h"
#include "preview/svg_writer.h"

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
  if (drawn.drawings.size() != drawn.screens.size()) std::abort();
  for (std::size_t i = 0; i < drawn.screens.size(); ++i) {
    vxpreview::Canvas redrawn;
    for (const vxpreview::Shape& shape : drawn.drawings[i]) vxpreview::draw_shape(shape, redrawn, glyphs);
    if (redrawn.pixels() != drawn.screens[i].pixels()) std::abort();
    if (vxpreview::svg_of_scene(drawn.drawings[i], glyphs, vxpreview::SvgOptions{}).empty()) std::abort();
  }
  return 0;
}
