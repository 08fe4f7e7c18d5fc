#include "preview/output_names.h"

#include <string_view>

namespace vxpreview {

namespace {

// Whether `s` ends in `suffix` (lower case), in any case.
bool ends_with(const std::string& s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = s[s.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

OutputKind output_kind(const std::string& out) {
  if (ends_with(out, ".html") || ends_with(out, ".htm")) return OutputKind::html;
  if (ends_with(out, ".svg")) return OutputKind::svg;
  return OutputKind::png;
}

std::string screen_picture_name(const std::string& out, std::size_t index, std::size_t screens) {
  if (screens == 1) return out;
  std::string stem = out;
  std::string ending = output_kind(out) == OutputKind::svg ? stem.substr(stem.size() - 4) : ".png";
  if (ends_with(stem, ".png") || ends_with(stem, ".svg")) stem.resize(stem.size() - 4);
  return stem + "-" + std::to_string(index + 1) + ending;
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vxpreview
