// Drawing a RIPscrip v1.54 file on the 640 by 350 EGA screen.
//
// The screen is not cleared between scenes, as on a terminal: each "1K"
// (which every scene of a bulletin begins with) closes the picture of the
// scene before it, and the end of the input closes the last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "preview/canvas.h"
#include "preview/glyphs.h"
#include "preview/rip_shapes.h"

namespace vxpreview {

// More scenes than this are not drawn: each costs a whole screen of memory.
inline constexpr std::size_t kMaxRipScreens = 64;

struct RipRendering {
  std::vector<Canvas> screens;
  // For each scene, the shapes that drew its picture, in order.
  std::vector<std::vector<Shape>> drawings;
  // Commands that are not drawn, each named once, in order of first use.
  std::vector<std::string> unknown_commands;
  // Commands skipped because their arguments were cut short or malformed,
  // each with its line: "line 3: L needs 8 base-36 argument characters,
  // has "0A0A"; skipped".
  std::vector<std::string> problems;
};

RipRendering render_rip(std::span<const std::uint8_t> bytes, const Glyphs& glyphs);

}  // namespace vxpreview
