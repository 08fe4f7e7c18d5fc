/*
 * Builds output names by plain string work, with the endings looked up in the table of output
 * kinds.
 */
#include "preview/output_names.h"

#include "preview/output_kinds.h"

namespace vxpreview {

std::string screen_picture_name(const std::string& out, std::size_t index, std::size_t screens) {
  if (screens == 1) return out;
  const OutputKind& kind = output_kind(out);
  std::string number = "-" + std::to_string(index + 1);
  std::size_t ending = ending_length(kind, out);
  if (ending == 0) return out + number + kind.endings[0];
  // The ending keeps its own case: "a.PNG" at index 1 of 3 has ending 4 and stem 1, giving
  // "a-2.PNG".
  std::size_t stem = out.size() - ending;
  return out.substr(0, stem) + number + out.substr(stem);
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vxpreview
