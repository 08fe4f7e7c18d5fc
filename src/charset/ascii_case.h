// Comparisons of names in which ASCII letters match in either case, as file
// names do on the systems BBS packages run on. Only A-Z and a-z fold; every
// other byte, code page 437 letters included, matches only itself.
#pragma once

#include <string_view>

namespace vx {

bool equal_ignoring_case(std::string_view a, std::string_view b);

// Whether `text` ends in `ending`, in any case. An empty ending is none and
// never matches, so a list of endings may end with one.
bool ends_with_ignoring_case(std::string_view text, std::string_view ending);

}  // namespace vx
