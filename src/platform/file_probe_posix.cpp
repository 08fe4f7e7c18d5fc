/*
 * Answers questions about files from their metadata, without opening the files asked about. A
 * probe by path and one by TrustedPath differ only in the stat call; both pass its result through
 * one translation, so their facts can be compared with each other. The owner's number in those
 * facts can be turned into a name by the passwd lookup at the end.
 */
#include "platform/file_probe.h"

#include "platform/trust.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vx {

namespace {

// Must run straight after the stat call, as it reads errno when `looked` is not 0. A name that
// isn't there, or whose path runs through a non-directory, is a success with default facts; other
// failures are errors.
Status facts_of(int looked, const struct stat& info, FileFacts& facts) {
  facts = FileFacts{};
  if (looked != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Status();
    return Status::system_error(errno);
  }
  if (S_ISREG(info.st_mode)) {
    facts.kind = FileKind::regular;
  } else if (S_ISDIR(info.st_mode)) {
    facts.kind = FileKind::directory;
  } else {
    facts.kind = FileKind::other;
    facts.block_device = S_ISBLK(info.st_mode);
  }
  facts.size = static_cast<std::uint64_t>(info.st_size);
  facts.device = static_cast<std::uint64_t>(info.st_dev);
  facts.inode = static_cast<std::uint64_t>(info.st_ino);
  facts.has_owner = true;
  facts.owner = static_cast<std::uint64_t>(info.st_uid);
  facts.modified = static_cast<std::int64_t>(info.st_mtime);
  return Status();
}

}  // namespace

Status probe_file(const char* path, FileFacts& facts) {
  struct stat info {};
  int looked = ::stat(path, &info);
  return facts_of(looked, info, facts);
}

Status probe_file(const TrustedPath& place, FileFacts& facts) {
  struct stat info {};
  int looked = place.stat(info);
  return facts_of(looked, info, facts);
}

// lstat does not follow a last link, so a link that leads nowhere still counts here.
bool names_anything(const char* path) {
  struct stat info {};
  return ::lstat(path, &info) == 0;
}

// An inode number is unique only within its device, so both must match. Two missing files are
// never the same, though their default numbers agree.
bool same_file(const FileFacts& a, const FileFacts& b) {
  return a.kind != FileKind::missing && b.kind != FileKind::missing && a.device == b.device && a.inode == b.inode;
}

// Unlike in the probes, a missing path is an error here.
Status check_writable(const char* path, FileKind kind) {
  // The effective user, as the open of a run is checked; X_OK too for a
  // directory, since a file is created through it.
  int mode = kind == FileKind::directory ? W_OK | X_OK : W_OK;
  if (::faccessat(AT_FDCWD, path, mode, AT_EACCESS) == 0) return Status();
  return Status::system_error(errno);
}

std::uint64_t effective_user() { return static_cast<std::uint64_t>(::geteuid()); }
bool has_user_ids() { return true; }

// From /etc/passwd itself: the C library's lookup would load other
// libraries at run time into a program linked statically.
std::string user_name(std::uint64_t id) {
  std::FILE* file = std::fopen("/etc/passwd", "re");
  if (file == nullptr) return "";
  std::string name;
  char line[1024];
  while (name.empty() && std::fgets(line, sizeof line, file) != nullptr) {
    // name:password:uid:...
    char* first = std::strchr(line, ':');
    char* second = first != nullptr ? std::strchr(first + 1, ':') : nullptr;
    if (second == nullptr) continue;
    char* end = nullptr;
    errno = 0;
    unsigned long long uid = std::strtoull(second + 1, &end, 10);
    // The number must be non-empty and end at a colon: "root:x:0:0:" gives "root" for id 0, while
    // "0x:" is passed over.
    if (errno == 0 && end != second + 1 && *end == ':' && uid == id) name.assign(line, first);
  }
  std::fclose(file);
  return name;
}

}  // namespace vx
