// The vxpreview program: screen files to PNG pictures, HTML (text and ANSI)
// and SVG (RIPscrip), and the configuration's bulletins as a web page.
#pragma once

#include <iosfwd>

namespace vxpreview {

// Runs the command line: --help and --version (only as the first argument)
// on `out`, status 0, or 1 when `out` cannot take them; every failure is one
// line on `err` and status 1.
int run_preview(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vxpreview
