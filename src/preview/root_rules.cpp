/*
 * Words the failures a run as root reports when a file is refused. Both per-file functions pass
 * their closing words to one helper, which decides whether the message blames the path itself or a
 * directory.
 */
#include "preview/root_rules.h"

#include <cstring>

#include "platform/files/trust_policy.h"

namespace vxpreview {
namespace {

vx::Status refused(const std::string& path, const vx::FilePlace& place, const char* what) {
  const char* directory = place.untrusted();
  // With no directory named, or one equal to the place's own path, the message blames `path`
  // alone, since naming a directory too would add nothing.
  if (directory[0] == '\0' || std::strcmp(directory, place.path()) == 0) {
    return vx::Status::failure(path + ": " + vx::kWritableByOthers + "; " + what);
  }
  return vx::Status::failure(path + ": directory " + directory + " is " + vx::kWritableByOthers + "; " + what);
}

}  // namespace

vx::Status current_directory_not_trusted() {
  return vx::Status::failure(std::string("the current directory is ") + vx::kWritableByOthers +
                             "; vxpreview as root reads nothing here");
}

vx::Status not_read_as_root(const std::string& path, const vx::FilePlace& place) {
  return refused(path, place, "not read as root");
}

vx::Status not_written_as_root(const std::string& path, const vx::FilePlace& place) {
  return refused(path, place, "not written as root");
}

}  // namespace vxpreview
