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
