// The names of what vxpreview writes.
#pragma once

#include <cstddef>
#include <string>

namespace vxpreview {

// The names of the pictures or drawings of a RIP file with `screens`
// scenes: OUT itself for one, OUT-1.png, OUT-2.png, ... for several (the
// ending of OUT kept when it is its kind's, the kind's first one added when
// not: "out" gives out-1.png).
std::string screen_picture_name(const std::string& out, std::size_t index, std::size_t screens);

// The last part of a path: a picture's name in --all, a page's title.
std::string base_name(const std::string& path);

}  // namespace vxpreview
