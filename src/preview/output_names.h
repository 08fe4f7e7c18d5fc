// The names of what vxpreview writes: the kind of output a name's ending
// asks for, and the names of the pictures of several scenes.
#pragma once

#include <cstddef>
#include <string>

namespace vxpreview {

// What OUT's ending asks for: .html or .htm a page, .svg a drawing, any
// other a PNG picture; the case of the ending does not matter.
enum class OutputKind { png, html, svg };
OutputKind output_kind(const std::string& out);

// The names of the pictures of a RIP file with `screens` scenes: OUT itself
// for one, OUT-1.png, OUT-2.png, ... for several (OUT-1.svg, ... when OUT
// ends in .svg).
std::string screen_picture_name(const std::string& out, std::size_t index, std::size_t screens);

// The last part of a path: a picture's name in --all, a page's title.
std::string base_name(const std::string& path);

}  // namespace vxpreview
