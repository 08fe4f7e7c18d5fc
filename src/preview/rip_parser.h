// Splitting a RIPscrip file into its commands and its plain text lines.
//
// A RIPscrip command line starts with "!|" (or Ctrl-A / Ctrl-B and "|") at
// the start of a line; a backslash at the very end of a line joins the next
// line to it. Inside a command line every "|" that no backslash quotes
// starts a command, so commands written one after another without a line
// end are taken apart the same way. Every other line is text for the text
// window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vxpreview {

struct RipItem {
  enum class Kind { command, text };
  Kind kind = Kind::text;
  // For a command: the level digits and the command character ("1K", "L").
  std::string name;
  // For a command: everything after the name up to the next command, still
  // quoted. For text: the line's bytes without its line end.
  std::string body;
  // The physical line (from 1) on which the item began, for messages.
  int line = 0;
};

std::vector<RipItem> parse_rip(std::span<const std::uint8_t> bytes);

// How much a RIPscrip file asks to draw, counted without taking it apart:
// its commands (every "|" of a command line that no backslash quotes, at
// least as many as parse_rip finds), its text lines and their bytes (line
// ends not counted). The
// cost of drawing grows with these, so a file is judged by them before it
// is drawn.
struct RipExtent {
  std::size_t commands = 0;
  std::size_t text_lines = 0;
  std::size_t text_bytes = 0;
};
RipExtent measure_rip(std::span<const std::uint8_t> bytes);

// What vxpreview draws of a RIPscrip file; a file past any of these is
// refused before it is drawn, so that any file is drawn in bounded time
// and memory. A bulletin's RIPscrip file is about 5 KB of some 120
// commands.
inline constexpr std::size_t kMaxRipBytes = 256 * 1024;
inline constexpr std::size_t kMaxRipCommands = 5000;
inline constexpr std::size_t kMaxRipTextLines = 500;
inline constexpr std::size_t kMaxRipTextBytes = 32 * 1024;

// Empty when the file is within the bounds above; otherwise why it is not
// drawn: "6000 RIPscrip commands, more than the 5000 vxpreview draws".
std::string rip_refusal(std::span<const std::uint8_t> bytes);

// Undoes RIPscrip's quoting of text parameters: a backslash stands for
// nothing and shows the character after it ("\|", "\!", "\\", "\$", "\<");
// a backslash that ends the text stays.
std::string unquote_rip_text(const std::string& text);

// A fixed-width base-36 number ("0K" is 20); -1 when `text` is shorter than
// `pos + width` or holds a character that is no base-36 digit.
long rip_number(const std::string& text, std::size_t pos, std::size_t width);

// A command's name or arguments as a message shows them: control bytes as
// "\xNN", as every message quotes a value.
std::string printable_rip_text(const std::string& text);

}  // namespace vxpreview
