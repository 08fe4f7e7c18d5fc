// Windows has no root user whose runs need the checks: places are
// resolved and nothing is judged.
#include "platform/files/trust_policy.h"

#include "platform/process/process.h"

namespace vx {

const TrustPolicy& TrustPolicy::here() {
  static const TrustPolicy policy(false);
  return policy;
}

// The null judge is what turns judging off for place().
const PlaceJudge* TrustPolicy::judge(FileRole) const { return nullptr; }

bool TrustPolicy::trusts_current_directory() const { return true; }

Status TrustPolicy::place(FilePlace& place, const char* path, FileRole role) const {
  return place.resolve(path, judge(role)) ? Status() : Status::failure(kWritableByOthers);
}

Status TrustPolicy::enter_directory(FilePlace& place, const char* path) const {
  // The place stays unresolved here, so callers cannot use its directory or name afterwards.
  static_cast<void>(place);
  return change_directory(path);
}

// True for any arguments, as no judge exists to refuse a parent directory instead.
bool TrustPolicy::refused_itself(const FilePlace&, const char*) { return true; }

Status TrustPolicy::make_directories(FilePlace& place, const char* path) const {
  // The result is dropped because it reports a judge's refusal, and none is passed; failures are
  // read from error() below.
  static_cast<void>(place.make_directories(path, nullptr));
  return place.error() != 0 ? Status::system_error(place.error()) : Status();
}

}  // namespace vx
