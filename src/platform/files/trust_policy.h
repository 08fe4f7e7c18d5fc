// The one rule of a run as root: it trusts no file that another user
// controls. BBS software runs as an ordinary user who may write the game's
// directory; a root run there must not be turned into a write over any
// file of the system, or a copy of a private file into a bulletin. Every
// file of the three programs is resolved through here (file_place.h), so
// a new reading or writing path cannot miss the rule; as any other user
// the places are resolved the same way and nothing is judged.
#pragma once

#include "platform/files/file_place.h"
#include "platform/status.h"

namespace vx {

// The reason a run as root gives for a file or directory it refuses.
inline constexpr char kWritableByOthers[] = "writable by a user other than root";

// What the policy asks of what a path names, beside its directories.
enum class FileRole {
  // A score file, screen file, input or output: a FIFO, device, socket,
  // directory or open pipe must be root's.
  data,
  // The configuration, whatever it is, must be root's; a regular file
  // must be root's alone, so that no one else can change the settings.
  configuration,
};

class TrustPolicy {
 public:
  // The policy of this process: it applies when the effective user is
  // root (POSIX); never on Windows.
  static const TrustPolicy& here();

  bool applies() const { return applies_; }
  // A directory or file is trusted when it is root's and no one else may
  // write it (no group or other write bit).
  // Whether the current directory is, or the policy does not apply.
  bool trusts_current_directory() const;

  // Resolves `path` into `place` (every run) and, where the policy
  // applies, judges its directories and what it names: a failure with
  // kWritableByOthers when one is refused (place.untrusted() says which).
  // A path that cannot be resolved is no refusal: its open fails with the
  // system's reason.
  Status place(FilePlace& place, const char* path, FileRole role = FileRole::data) const;
  // Makes the directory `path` the current one (vxbullet -C DIR), resolved
  // as place() resolves `path`/. : the links met on the way and the
  // directory reached are judged, and the directory entered is the one
  // judged. Refused as place() refuses (place.untrusted() says which),
  // or the system's error of a directory that cannot be entered.
  Status enter_directory(FilePlace& place, const char* path) const;
  // After a refused enter_directory(): whether the directory refused is
  // `path` itself, not one holding a link on the way to it.
  static bool refused_itself(const FilePlace& place, const char* path);
  // Makes the directory `path` and its missing parents, each only in a
  // directory judged first; refused as place() refuses, or the system's
  // error of a directory that could not be made.
  Status make_directories(FilePlace& place, const char* path) const;

 private:
  explicit TrustPolicy(bool applies) : applies_(applies) {}
  const PlaceJudge* judge(FileRole role) const;
  bool applies_;
};

}  // namespace vx
