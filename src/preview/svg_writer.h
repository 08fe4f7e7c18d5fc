// A RIPscrip scene as SVG: its shapes as rectangles and paths on whole
// pixels of a 640x350 drawing, in the sixteen EGA colours, so a browser
// draws the same pixels as the PNG; every text that shows at the scene's
// end also as (invisible) SVG text in reading order, for search, copying
// and screen readers.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "preview/glyphs.h"
#include "preview/rip_shapes.h"

namespace vxpreview {

struct SvgOptions {
  // Prefix of the ids of the glyphs and patterns, unique per scene when
  // several drawings share one HTML page.
  std::string id_prefix = "v";
  // A file of its own: with the XML declaration and the SVG namespace.
  bool standalone = true;
  // The drawing's title (markup), for screen readers; none when empty.
  std::string title;
  // A picture of what its page says in words: an image named by its title,
  // whose texts a screen reader passes over.
  bool picture = false;
};

std::string svg_of_scene(std::span<const Shape> shapes, const Glyphs& glyphs, const SvgOptions& options);

}  // namespace vxpreview
