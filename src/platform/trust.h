// Whether a file was set up by root alone. A run as root refuses files and
// directories that another user could have changed (a planted link, an
// edited path), as logrotate does: BBS software runs as an ordinary user
// who may write the game's directory, and a root run there must not be
// turned into a write over any file of the system.
#pragma once

#include <string>

// Only named by the POSIX members below, which the platform's files use:
// the rest of the program never needs the system's header.
struct stat;

namespace vx {

// The reason a run as root gives for a file or directory it refuses.
inline constexpr char kWritableByOthers[] = "writable by a user other than root";

// POSIX: whether this process runs as root (effective user 0), so the
// checks below apply. Windows: never.
bool root_rules_apply();

// Whether `path`, followed through links, is owned by root and writable by
// no one else (no group or other write bit). A path that does not exist is
// not checked: it counts as trusted.
bool is_trusted(const char* path);

// Which files at the end of a path have the directory of their real path
// checked: regular files and names not there yet; for a configuration
// FIFOs too, since whoever may put another FIFO there chooses the settings.
enum class RealDirectoryOf { files, files_and_fifos };

// The first of `path`'s directories that is not trusted, or empty when all
// are. They are: the directory of the path as given; the directory holding
// each symbolic link met while the path is resolved one name at a time (a
// link in the middle of the path included); and, when the path names a
// file of `of` or nothing yet, the directory of its real path. Only these
// are checked, not their parents. A path that cannot be resolved (too many
// links, too long, a link removed on the way) is no directory's fault: it
// counts as trusted, and what opens it fails with the system's reason. No
// allocation when every directory is trusted.
std::string untrusted_directory(const char* path, RealDirectoryOf of = RealDirectoryOf::files);

// A path resolved once, one name at a time, each directory opened from the
// one before it, and its directories judged (as untrusted_directory says)
// on those very descriptors. What is opened after is then the file whose
// directories were checked, whatever another user renames or swaps in the
// meantime: nothing is looked up by the path's text again. Windows: only
// the path is kept, and opens go by it.
class TrustedPath {
 public:
  TrustedPath() = default;
  ~TrustedPath();
  TrustedPath(const TrustedPath&) = delete;
  TrustedPath& operator=(const TrustedPath&) = delete;

  // Resolves `path`; gives the first of its directories that is not
  // trusted, as untrusted_directory does, or empty when all are. A path
  // that cannot be resolved (a directory on the way missing, too many
  // links, too long) counts as trusted: open() and stat() fail with the
  // system's reason (ENOENT, ELOOP, ENAMETOOLONG).
  std::string resolve(const char* path, RealDirectoryOf of = RealDirectoryOf::files);
  // Makes the directory `path` and each missing one on the way to it, as
  // mkdir -p does, looking the names up as resolve() does: each new
  // directory is made in the one reached and then opened from it without
  // following a link, as the parent of the next. The directories judged
  // are those of resolve(), with `path` itself as the directory given.
  // Gives the first that is not trusted, or empty; once one is found
  // nothing more is made. `error` is the errno value of a directory that
  // could not be made or opened (ENOTDIR for a file in the way), else 0.
  // Windows: made by the path.
  std::string make_directories(const char* path, int& error);
  const char* path() const { return path_; }

#ifndef _WIN32
  // The directory that holds the last name, and that name ("." for a path
  // that names a directory); -1 when the path could not be resolved.
  int directory() const { return dir_; }
  const char* name() const { return name_; }
  // Whether the last name is a link of /proc that only the kernel can
  // follow (to a file this process holds open): it has no directory that
  // a new file could be put in.
  bool kernel_follows() const { return kernel_follows_; }
  // openat() of the last name in its directory, never through a link that
  // was not judged; -1 with errno on failure. A file that turns out to
  // need the check of its directory that was not made (a FIFO or device
  // replaced by a regular file since) is closed again: -1 with EPERM, and
  // refused() is true.
  int open(int flags, unsigned mode = 0);
  // fstatat() of the last name, following only what open() follows.
  int stat(struct stat& info) const;
  bool refused() const { return refused_; }
#endif

 private:
  char path_[4096] = {};
#ifndef _WIN32
  std::string walk(const char* path, RealDirectoryOf of, bool make);

  int dir_ = -1;
  int error_ = 0;  // why the path could not be resolved
  char name_[256] = {};
  bool kernel_follows_ = false;
  bool real_directory_checked_ = false;
  bool fifo_is_file_ = false;
  bool refused_ = false;
#endif
};

}  // namespace vx
