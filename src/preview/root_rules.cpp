/*
 * Decides, for a run as root, whether a path may be read or written, by asking the platform
 * resolver for a directory that others can write. An empty answer from the resolver means that
 * none was refused; otherwise its name goes into the failure message. The resolved place is handed
 * back to callers that go on to open the file through it. The checks succeed at once where the
 * root rules do not apply, but the directory maker does not ask, so its caller must.
 */
#include "preview/root_rules.h"

#include "platform/file_probe.h"
#include "platform/trust.h"

namespace vxpreview {
namespace {

// "PATH: directory DIR is writable by a user other than root; WHAT".
vx::Status refused(const std::string& path, const std::string& directory, const char* what) {
  return vx::Status::failure(path + ": directory " + directory + " is " + vx::kWritableByOthers + "; " + what);
}

}  // namespace

vx::Status configuration_not_trusted(const std::string& path) {
  return vx::Status::failure(path + ": " + vx::kWritableByOthers + "; not read as root");
}

vx::Status check_configuration_trusted(const std::string& path, vx::TrustedPath& place) {
  if (!vx::root_rules_apply()) return {};
  if (!vx::is_trusted(".")) {
    return vx::Status::failure(std::string("the current directory is ") + vx::kWritableByOthers +
                               "; vxpreview as root reads nothing here");
  }
  // A FIFO or device is read as it is, but only from trusted directories.
  // The file's own owner is looked at again on the descriptor read.
  vx::FileFacts facts;
  // A failed probe counts as not regular, so such a path skips the file check and is judged by its
  // directories alone.
  bool regular = vx::probe_file(path.c_str(), facts).ok() && facts.kind == vx::FileKind::regular;
  if (regular && !vx::is_trusted(path.c_str())) return configuration_not_trusted(path);
  if (std::string directory = place.resolve(path.c_str(), vx::RealDirectoryOf::files_and_fifos); !directory.empty()) {
    return refused(path, directory, "not read as root");
  }
  return {};
}

vx::Status check_output_trusted(const std::string& path) {
  // This place is dropped on return: the caller gets the verdict but no resolved directories to
  // write through.
  vx::TrustedPath place;
  return resolve_output(path, place);
}

vx::Status resolve_input(const std::string& path, vx::TrustedPath& place) {
  if (!vx::root_rules_apply()) return {};
  if (std::string directory = place.resolve(path.c_str()); !directory.empty()) {
    return refused(path, directory, "not read as root");
  }
  return {};
}

vx::Status resolve_output(const std::string& path, vx::TrustedPath& place) {
  if (!vx::root_rules_apply()) return {};
  if (std::string directory = place.resolve(path.c_str()); !directory.empty()) {
    return refused(path, directory, "not written as root");
  }
  return {};
}

vx::Status make_directories_as_root(const std::string& dir, const std::string& output) {
  vx::TrustedPath place;
  int error = 0;
  if (std::string directory = place.make_directories(dir.c_str(), error); !directory.empty()) {
    return refused(output, directory, "not written as root");
  }
  // A refused directory is reported first; this covers the system error of a creation that failed
  // without a refusal.
  if (error != 0) return vx::Status::failure("cannot create directory " + dir, error);
  return {};
}

}  // namespace vxpreview
