// What kind of screen file a file's bytes are, and whether they can be one.
#pragma once

#include <cstdint>
#include <span>

namespace vxpreview {

enum class ScreenFormat { text, ansi, rip };

// RIPscrip when a line begins with "!|", ANSI when an escape byte appears,
// text otherwise.
ScreenFormat detect_format(std::span<const std::uint8_t> bytes);

// True for bytes that no text or ANSI screen file holds: a NUL, or many
// control characters other than those of text and escapes.
bool looks_binary(std::span<const std::uint8_t> bytes);

// Text and ANSI pictures are 16 pixels per row; taller ones are refused
// rather than left to fail deep inside the libraries.
inline constexpr long kMaxTextRows = 2000;

// The most rows a text or ANSI file can reach: its line feeds, with the
// cursor moves of its escapes ("ESC[5B", "ESC[30;1H") followed. An upper
// bound: nothing is taken as the end of the file.
long reachable_rows(std::span<const std::uint8_t> bytes);

}  // namespace vxpreview
