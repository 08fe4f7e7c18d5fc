// Whether a file was set up by root alone. A run as root refuses files and
// directories that another user could have changed (a planted link, an
// edited path), as logrotate does: BBS software runs as an ordinary user
// who may write the game's directory, and a root run there must not be
// turned into a write over any file of the system.
#pragma once

#include <string>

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
// are checked, not their parents. A path that cannot be resolved within the
// system's limits (too many links, too long) gives the path itself. No
// allocation when every directory is trusted.
std::string untrusted_directory(const char* path, RealDirectoryOf of = RealDirectoryOf::files);

}  // namespace vx
