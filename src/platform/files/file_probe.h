// What a path is, without opening it: the facts that `vxbullet --check`
// needs to tell whether a run could open it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

namespace vx {

class FilePlace;

enum class FileKind {
  missing,  // nothing of that name (or a directory on the way is missing)
  regular,
  directory,
  other,  // a device, FIFO or socket
};

struct FileFacts {
  FileKind kind = FileKind::missing;
  std::uint64_t size = 0;
  // The file's identity: two names with the same identity are one file.
  // Zero where the system gives none.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // POSIX only: the owner's user ID; `has_owner` is false on Windows.
  bool has_owner = false;
  std::uint64_t owner = 0;
  // A block device (POSIX), a kind of `other`: a disk or one of its parts.
  bool block_device = false;
  // A FIFO (POSIX), a kind of `other`: reading it takes what a writer
  // gives, and waits for one.
  bool fifo = false;
  // When its content last changed, in whole seconds since 1970-01-01 UTC.
  std::int64_t modified = 0;
};

// Looks at the file at `place`: its last name in the directory its path
// resolved to. A missing file is a success with kind `missing`; a path
// that cannot be looked up (no search permission on a directory on the
// way) is the system's error.
Status probe_file(const FilePlace& place, FileFacts& facts);
// The same for the directory a new file at `place` would be created in: a
// missing one has kind `missing`, a file in the way kind `other`.
Status probe_directory(const FilePlace& place, FileFacts& facts);

// Whether a screen file at `place` would be written as a stream: a
// device, a FIFO, or the regular file that the program's own standard
// output or error writes to (a cron log reached as /dev/stdout).
bool written_as_stream(const FilePlace& place);

// Whether the path of `place` names anything at all, its last name not
// followed: a symbolic link that leads nowhere names something.
bool names_anything(const FilePlace& place);

// Whether two existing files are one, by identity.
bool same_file(const FileFacts& a, const FileFacts& b);

// Whether this process, as the user it runs as, may write the file at
// `place` (of kind `kind`, as probe_file() found) or, with `directory`,
// create files in the directory that holds it: access(2) with the
// effective user on POSIX. On Windows only the read-only attribute of a
// file is seen; access control lists are not.
Status check_writable(const FilePlace& place, FileKind kind);
Status check_directory_writable(const FilePlace& place);

// The current directory's full path, for messages; "." when the system
// cannot say.
std::string current_directory();

// POSIX: the effective user ID of this process; Windows: always 0, with
// `has_user_ids()` false.
std::uint64_t effective_user();
bool has_user_ids();

// POSIX: the login name of user `id`, for a message that tells a sysop
// whom to run as; empty when the user has none. Windows: always empty.
std::string user_name(std::uint64_t id);

}  // namespace vx
