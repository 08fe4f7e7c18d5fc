// The screens a caller sees of one screen file. A BBS package that expands
// a clear-screen and a pause code in displayed files shows a file whose
// header and footer are those codes one screen at a time: each clear
// starts a new screen, each pause ends one. vxpreview draws each such
// screen as its own picture, without the codes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "config/bbs_packages.h"

namespace vxpreview {

// The known package whose clear-screen code is the file's first line and
// whose pause code is a line of its own further on, or nullptr.
const vx::BbsPackage* package_in_bytes(std::span<const std::uint8_t> bytes);

// The text or ANSI bytes cut into the screens a caller of `package` sees,
// in order: a line that holds only the clear-screen code starts a screen
// after the code (its line end is the screen's first, as the cursor moves
// down from the cleared screen's top row), a line that holds only the
// pause code ends the screen before it. A code inside a line of other text
// is text. Bytes before the first clear are a screen of their own; so are
// bytes after a pause that no clear follows. Without a package, or with
// one that has no codes, the whole file is one screen.
std::vector<std::span<const std::uint8_t>> caller_screens(std::span<const std::uint8_t> bytes,
                                                          const vx::BbsPackage* package);

// A RIPscrip file's bytes without the lines that hold only one of the
// package's codes, which the BBS expands and a RIPscrip terminal never
// shows; its scenes are the screens.
std::vector<std::uint8_t> without_code_lines(std::span<const std::uint8_t> bytes, const vx::BbsPackage* package);

}  // namespace vxpreview
