// Windows has no root user whose runs need the checks: every file counts
// as trusted.
#include "platform/trust.h"

namespace vx {

bool root_rules_apply() { return false; }
bool is_trusted(const char*) { return true; }
std::string untrusted_directory(const char*, RealDirectoryOf) { return std::string(); }

}  // namespace vx
