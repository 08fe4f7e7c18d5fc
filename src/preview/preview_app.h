// The vxpreview command line: screen files to PNG pictures, HTML (text and
// ANSI) and SVG (RIPscrip), and the configuration's bulletins as a web page.
//
//   vxpreview FILE [-o OUT.png|OUT.html|OUT.svg] [--format text|ansi|rip]
//   vxpreview --all VXBULLET.CFG [-d DIR | --web DIR]
//   vxpreview --help | --version
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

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

// The names of the pictures of a RIP file with `screens` scenes: OUT itself
// for one, OUT-1.png, OUT-2.png, ... for several (OUT-1.svg, ... when OUT
// ends in .svg).
std::string screen_picture_name(const std::string& out, std::size_t index, std::size_t screens);

// Runs the command line: --help and --version (only as the first argument)
// on `out`, status 0, or 1 when `out` cannot take them; every failure is one
// line on `err` and status 1.
int run_preview(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vxpreview
