// Windows has no root user whose runs need the checks: every file counts
// as trusted.
#include "platform/trust.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace vx {

bool root_rules_apply() { return false; }
bool is_trusted(const char*) { return true; }
std::string untrusted_directory(const char*, RealDirectoryOf) { return std::string(); }

TrustedPath::~TrustedPath() = default;

std::string TrustedPath::resolve(const char* path, RealDirectoryOf) {
  std::size_t length = 0;
  // The + 1 keeps the last byte of path_ for the terminator, so at most 4095 bytes are copied.
  while (path[length] != '\0' && length + 1 < sizeof path_) {
    path_[length] = path[length];
    ++length;
  }
  path_[length] = '\0';
  return std::string();
}

std::string TrustedPath::make_directories(const char* path, int& error) {
  // Called only to fill path_; its result is always empty here.
  static_cast<void>(resolve(path));
  std::error_code made;
  std::filesystem::create_directories(path, made);
  // The system's error code is mapped to its generic errno value where one matches. With no error
  // reported, the path must still prove to be a directory, else ENOTDIR.
  error = made ? made.default_error_condition().value() : std::filesystem::is_directory(path, made) ? 0 : ENOTDIR;
  return std::string();
}

}  // namespace vx
