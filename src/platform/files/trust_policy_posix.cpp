/*
 * Decides by the effective user whether places must be under root's control, and resolves paths
 * accordingly. For root, judge() supplies a RootJudge for FilePlace to resolve with; for other
 * users it supplies null. A refusal comes back as kWritableByOthers, while place() leaves other
 * failures for the caller to find in the FilePlace.
 */
#include "platform/files/trust_policy.h"

#include "platform/system_io.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace vx {
namespace {

bool trusted_descriptor(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && owned_by_root_alone(info);
}

// Directories root's alone; a regular file as `role` says; anything else
// root's, whatever its mode bits (so /dev/null is).
class RootJudge final : public PlaceJudge {
 public:
  explicit RootJudge(FileRole role) : role_(role) {}
  bool trusts_directory(int fd) const override { return trusted_descriptor(fd); }
  bool trusts(const struct stat& info) const override {
    // A regular data file passes whoever owns it; a configuration file must also pass
    // owned_by_root_alone().
    if (S_ISREG(info.st_mode)) return role_ == FileRole::data || owned_by_root_alone(info);
    return info.st_uid == 0;
  }

 private:
  FileRole role_;
};

const RootJudge kDataJudge(FileRole::data);
const RootJudge kConfigurationJudge(FileRole::configuration);

}  // namespace

const TrustPolicy& TrustPolicy::here() {
  static const TrustPolicy root(true), other(false);
  // Asked on each call, so a change of effective user changes the policy returned next.
  return ::geteuid() == 0 ? root : other;
}

const PlaceJudge* TrustPolicy::judge(FileRole role) const {
  if (!applies_) return nullptr;
  return role == FileRole::configuration ? &kConfigurationJudge : &kDataJudge;
}

bool TrustPolicy::trusts_current_directory() const {
  if (!applies_) return true;
  struct stat info;
  return ::stat(".", &info) == 0 && owned_by_root_alone(info);
}

Status TrustPolicy::place(FilePlace& place, const char* path, FileRole role) const {
  return place.resolve(path, judge(role)) ? Status() : Status::failure(kWritableByOthers);
}

Status TrustPolicy::enter_directory(FilePlace& place, const char* path) const {
  // "DIR/." names DIR itself as the directory as given, not its parent.
  std::string inside = std::string(path) + "/.";
  // An empty path goes in unchanged: with "/." added it would name the root directory.
  if (!place.resolve(path[0] == '\0' ? path : inside.c_str(), judge(FileRole::data))) {
    return Status::failure(kWritableByOthers);
  }
  if (place.directory() < 0) return Status::system_error(place.error());
  // Reached as a directory, or the last name is something else.
  if (std::strcmp(place.name(), ".") != 0) return Status::system_error(ENOTDIR);
  // Enters by the descriptor already resolved, so a name swapped since then cannot lead elsewhere.
  if (::fchdir(place.directory()) != 0) return Status::system_error(errno);
  return Status();
}

bool TrustPolicy::refused_itself(const FilePlace& place, const char* path) {
  // Trailing slashes are dropped before comparing, so "/srv/x//" matches "/srv/x"; a lone "/"
  // stays.
  std::string given = path;
  while (given.size() > 1 && given.back() == '/') given.pop_back();
  return given == place.untrusted() || std::strcmp(place.path(), place.untrusted()) == 0;
}

Status TrustPolicy::make_directories(FilePlace& place, const char* path) const {
  if (!place.make_directories(path, judge(FileRole::data))) return Status::failure(kWritableByOthers);
  // A false return above means refusal; system failures are told apart by error().
  return place.error() != 0 ? Status::system_error(place.error()) : Status();
}

}  // namespace vx
