// Text and ANSI screens as HTML: the characters as text in a <pre>, the
// sixteen colours as CSS classes, in a page that needs nothing from outside.
#pragma once

#include <string>
#include <string_view>

#include "preview/ansi_screen.h"

namespace vxpreview {

// The screen as one <pre> element: a row per line, code page 437 as
// Unicode, runs of one colour as <span class="fN bN"> (N the kAnsiPalette
// index of the foreground and background); light grey on black is the
// <pre>'s own colour. It sits in a box that scrolls when it is too wide
// and takes focus, a region named `label` (markup).
std::string html_screen(const AnsiScreen& screen, std::string_view label);

// A whole UTF-8 HTML5 document, `body` its main landmark: `title` and
// `body` are markup. Its style is inline, it holds no script and loads
// nothing but pictures inside itself (data: URLs), which its content
// security policy also enforces; screens scale down to a narrow window and
// scroll rather than wrap.
std::string html_page(std::string_view title, std::string_view body);

}  // namespace vxpreview
