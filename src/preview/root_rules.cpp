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

vx::Status check_configuration_trusted(const std::string& path) {
  if (!vx::root_rules_apply()) return {};
  if (!vx::is_trusted(".")) {
    return vx::Status::failure(std::string("the current directory is ") + vx::kWritableByOthers +
                               "; vxpreview as root reads nothing here");
  }
  // A FIFO or device is read as it is, but only from trusted directories.
  vx::FileFacts facts;
  bool regular = vx::probe_file(path.c_str(), facts).ok() && facts.kind == vx::FileKind::regular;
  if (regular && !vx::is_trusted(path.c_str())) {
    return vx::Status::failure(path + ": " + vx::kWritableByOthers + "; not read as root");
  }
  if (std::string directory = vx::untrusted_directory(path.c_str(), vx::RealDirectoryOf::files_and_fifos);
      !directory.empty()) {
    return refused(path, directory, "not read as root");
  }
  return {};
}

vx::Status check_input_trusted(const std::string& path) {
  if (!vx::root_rules_apply()) return {};
  if (std::string directory = vx::untrusted_directory(path.c_str()); !directory.empty()) {
    return refused(path, directory, "not read as root");
  }
  return {};
}

vx::Status check_output_trusted(const std::string& path) {
  if (!vx::root_rules_apply()) return {};
  if (std::string directory = vx::untrusted_directory(path.c_str()); !directory.empty()) {
    return refused(path, directory, "not written as root");
  }
  return {};
}

}  // namespace vxpreview
