// The file names of a screen file split into one file per screen.
#pragma once

#include <cstddef>

#include "config/configuration.h"

namespace vx {

// A split name is at most one character longer than its screen path: a
// '#' is replaced by one digit, or one digit is added.
inline constexpr std::size_t kMaxSplitNameLength = kMaxSettingLength + 1;

struct SplitName {
  char text[kMaxSplitNameLength + 1] = {};
};

// The name of screen `number` (1 to 3, in the bulletins' order) of the
// screen file at `path`, a setting of at most kMaxSettingLength
// characters. Every '#' in the file name (the part after the last '/', or
// '\' too on Windows) becomes the digit; a file name without '#' takes the
// digit before its extension, which starts at its last '.' unless that is
// its first character, or at its end when it has none:
// "vexo.ans" gives "vexo1.ans", "VXB#G" "VXB1G", ".hidden" ".hidden1".
// A path with no file name (empty, or ending in a separator) stays as it
// is, so that it fails its open as it does without --split instead of
// making files named "1", "2" and "3".
SplitName split_name(const char* path, int number);

}  // namespace vx
