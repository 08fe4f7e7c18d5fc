// libFuzzer target: any bytes down vxpreview's RIPscrip path, as a file is
// judged and drawn: refused at once past the bounds of rip_refusal(), or
// drawn within them. Run with the time and memory limits of
// rip_path_fuzz.options, so that an input that takes more to draw is a
// finding; every picture is redrawn from its shapes and written as SVG.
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
  if (!vxpreview::rip_refusal(bytes).empty()) return 0;
  // Glyphs with every pixel set, so that labels and text draw as much as
  // they can.
  static const vxpreview::Glyphs glyphs = [] {
    vxpreview::Glyphs g;
    for (auto& rows : g.glyph) rows.fill(0xFF);
    return g;
  }();
  vxpreview::RipRendering drawn = vxpreview::render_rip(bytes, glyphs);
  if (drawn.screens.empty() || drawn.drawings.size() != drawn.screens.size()) std::abort();
  for (std::size_t i = 0; i < drawn.screens.size(); ++i) {
    vxpreview::Canvas redrawn;
    for (const vxpreview::Shape& shape : drawn.drawings[i]) vxpreview::draw_shape(shape, redrawn, glyphs);
    if (redrawn.pixels() != drawn.screens[i].pixels()) std::abort();
    if (vxpreview::svg_of_scene(drawn.drawings[i], glyphs, vxpreview::SvgOptions{}).empty()) std::abort();
  }
  return 0;
}
