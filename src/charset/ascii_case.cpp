/*
 * Compares byte by byte with a-z folded to A-Z, whatever the locale.
 */
#include "charset/ascii_case.h"

namespace vx {
namespace {

char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (folded(a[i]) != folded(b[i])) return false;
  }
  return true;
}

bool ends_with_ignoring_case(std::string_view text, std::string_view ending) {
  // The size test comes before the subtraction, which would wrap for a text shorter than the
  // ending.
  return !ending.empty() && text.size() >= ending.size() &&
         equal_ignoring_case(text.substr(text.size() - ending.size()), ending);
}

}  // namespace vx
