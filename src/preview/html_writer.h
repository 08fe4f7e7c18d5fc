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
// <pre>'s own colour.
std::string html_screen(const AnsiScreen& screen);

// A whole UTF-8 HTML5 document: `title` and `body` are markup. Its style is
// inline, it holds no script and loads nothing, which its content security
// policy also enforces; lines scale down on a narrow screen and scroll
// rather than wrap.
std::string html_page(std::string_view title, std::string_view body);

}  // namespace vxpreview
