// Windows has no root user whose runs need the checks: every file counts
// as trusted.
#include "platform/trust.h"

namespace vx {

bool root_rules_apply() { return false; }
bool is_trusted(const char*) { return true; }
std::string untrusted_directory(const char*, RealDirectoryOf) { return std::string(); }

TrustedPath::~TrustedPath() = default;

std::string TrustedPath::resolve(const char* path, RealDirectoryOf) {
  std::size_t length = 0;
  while (path[length] != '\0' && length + 1 < sizeof path_) {
    path_[length] = path[length];
    ++length;
  }
  path_[length] = '\0';
  return std::string();
}

}  // namespace vx
