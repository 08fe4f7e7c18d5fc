// The 8x8 code page 437 glyphs, read at run time from the console fonts of
// Debian's console-data package.
#pragma once

#include <string>

#include "platform/status.h"
#include "preview/glyphs.h"

namespace vxpreview {

inline constexpr const char* kDefaultFontDir = "/usr/share/consolefonts";

// The 8x8 fonts taken, in order: each code page 437 character comes from the
// first of them that has a glyph for its Unicode character. No single font
// of the package holds all 256; the first one's letters come closest to
// those of a RIPscrip terminal.
inline constexpr const char* kFontFiles[] = {"Cyr_a8x8.psf.gz", "lat9w-08.psf.gz",
                                             "iso07.f08.psf.gz", "LatArCyrHeb-08.psf.gz"};

// Reads the fonts from `dir` (the VXPREVIEW_FONT_DIR environment variable
// or kDefaultFontDir when empty). A character no font has is drawn as a
// hollow box. Fails when no font can be read.
vx::Status load_console_glyphs(std::string dir, Glyphs& glyphs);

}  // namespace vxpreview
