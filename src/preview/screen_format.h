// What kind of screen file a file's bytes are, and whether they can be one.
#pragma once

#include <cstdint>
#include <span>

#include "config/screen_kinds.h"

namespace vxpreview {

// The screen kinds' format, one for vxbullet and vxpreview.
using ScreenFormat = vx::ScreenFormat;

// Which screens a screen file holds: all three, or with --split one of
// them (1 high scores, 2 top ten, 3 single game).
using ScreenPart = int;
inline constexpr ScreenPart kAllScreens = 0;

// RIPscrip when a line begins with "!|", ANSI when an escape byte appears,
// text otherwise.
ScreenFormat detect_format(std::span<const std::uint8_t> bytes);

// True for bytes that no text or ANSI screen file holds: a NUL, or many
// control characters other than those of text and escapes.
bool looks_binary(std::span<const std::uint8_t> bytes);

// Text and ANSI pictures are 16 pixels per row; a file that reaches more
// rows (reachable_rows) is refused before it is drawn.
inline constexpr long kMaxTextRows = 2000;

}  // namespace vxpreview
