// The check both RIPscrip targets make of a drawing: every input gives at
// least one picture and at most the renderer's limit, and each scene's
// shapes redraw its picture exactly and write as SVG (the SVG drawing is
// made from them). Glyphs with every pixel set, so that labels and text
// draw as much as they can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "preview/rip_renderer.h"
#include "preview/rip_shapes.h"
#include "preview/svg_writer.h"

inline void check_rip_drawing(std::span<const std::uint8_t> bytes) {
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
}
