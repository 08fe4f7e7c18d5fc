#include "config/bbs_packages.h"

#include <cstddef>

#include "charset/ascii_case.h"

namespace vx {

bool is_package_file_name(std::string_view path, ScreenFormat format) {
  // The file name, after the last separator ('\' too on Windows, as a run
  // opens the path).
#ifdef _WIN32
  std::size_t slash = path.find_last_of("/\\");
#else
  std::size_t slash = path.find_last_of('/');
#endif
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty()) return false;
  std::size_t dot = name.find_last_of('.');
  bool has_extension = dot != std::string_view::npos && dot != 0;
  std::size_t kind = 0;
  while (kind < std::size(kScreenKinds) && kScreenKinds[kind].format != format) ++kind;
  if (kind == std::size(kScreenKinds)) return false;
  for (const BbsPackage& package : kBbsPackages) {
    const char* ending = package.endings[kind];
    if (ending == nullptr) continue;
    std::string_view wanted(ending);
    if (!wanted.empty() && wanted.front() == '.') {
      if (has_extension && equal_ignoring_case(name.substr(dot), wanted)) return true;
    } else if (!has_extension && !wanted.empty() && ends_with_ignoring_case(name, wanted)) {
      return true;
    } else if (!has_extension && wanted.empty()) {
      // Any name but one the package takes for another kind (PCBoard's
      // VEXOG is the ANSI file, not a text file).
      bool other_kind = false;
      for (const char* other : package.endings) {
        if (other != nullptr && other[0] != '\0' && other[0] != '.' && ends_with_ignoring_case(name, other)) {
          other_kind = true;
        }
      }
      if (!other_kind) return true;
    }
  }
  return false;
}

std::string windows_where(std::string_view posix_where) {
  static constexpr std::string_view kLinks = "make symbolic links to ";
  std::string text;
  if (posix_where.substr(0, kLinks.size()) == kLinks) {
    text = "put (by absolute paths on lines 1 to 3, or a copy after each run) ";
    posix_where.remove_prefix(kLinks.size());
  }
  for (std::size_t i = 0; i < posix_where.size(); ++i) {
    char c = posix_where[i];
    if (c != '/') {
      text += c;
      continue;
    }
    // A path from the root, such as "(such as /sbbs/mods", gets a drive.
    if (i == 0 || posix_where[i - 1] == ' ' || posix_where[i - 1] == '(') text += "C:";
    text += '\\';
  }
  return text;
}

std::string package_where(const BbsPackage& package) {
#ifdef _WIN32
  return windows_where(package.where);
#else
  return package.where;
#endif
}

}  // namespace vx
