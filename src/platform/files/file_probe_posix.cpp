/*
 * Answers what a place is and what may be done with it by asking the POSIX system calls, without
 * opening the file itself. Both probes pass a stat result to facts_of(), which turns it into
 * FileFacts or a Status. The permission checks start from the directory descriptor that the place
 * holds. A negative descriptor means that there is no directory to ask, and error() then gives the
 * reason.
 */
#include "platform/files/file_probe.h"

#include "platform/files/file_place.h"
#include "platform/system_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vx {

namespace {

// `looked` is the return value of a stat call and errno must still be the one it left, so no other
// call may come between the two. The facts are reset first: a failure leaves kind `missing`, not
// values from an earlier probe.
Status facts_of(int looked, const struct stat& info, FileFacts& facts) {
  facts = FileFacts{};
  if (looked != 0) {
    // ENOTDIR counts as missing too: for "a.txt/b" with a.txt a regular file, nothing of that name
    // can exist.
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
    facts.fifo = S_ISFIFO(info.st_mode);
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

Status probe_file(const FilePlace& place, FileFacts& facts) {
  struct stat info {};
  int looked = place.stat(info);
  return facts_of(looked, info, facts);
}

Status probe_directory(const FilePlace& place, FileFacts& facts) {
  struct stat info {};
  // `info` goes by reference, so facts_of() sees what fstat() filled in, whatever order the
  // arguments are evaluated in.
  if (place.directory() >= 0) return facts_of(::fstat(place.directory(), &info), info, facts);
  facts = FileFacts{};
  if (place.error() == ENOENT) return Status();
  if (place.error() == ENOTDIR) {
    facts.kind = FileKind::other;
    return Status();
  }
  return Status::system_error(place.error());
}

bool written_as_stream(const FilePlace& place) {
  struct stat info;
  if (place.stat(info) != 0) return false;
  return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISBLK(info.st_mode) || S_ISSOCK(info.st_mode) ||
         standard_stream_of(info) >= 0;
}

bool names_anything(const FilePlace& place) {
  struct stat info {};
  return place.ends_in_link() || place.stat(info) == 0;
}

bool same_file(const FileFacts& a, const FileFacts& b) {
  // Two missing files both hold device 0 and inode 0, and would match if the kinds were not
  // checked first.
  return a.kind != FileKind::missing && b.kind != FileKind::missing && a.device == b.device && a.inode == b.inode;
}

Status check_writable(const FilePlace& place, FileKind kind) {
  // The effective user, as the open of a run is checked; X_OK too for a
  // directory, since a file is created through it.
  int mode = kind == FileKind::directory ? W_OK | X_OK : W_OK;
  if (place.directory() < 0) return Status::system_error(place.error());
  // A file that does not exist fails here with ENOENT; whether it could be created is what
  // check_directory_writable() answers.
  if (::faccessat(place.directory(), place.name(), mode, AT_EACCESS) == 0) return Status();
  return Status::system_error(errno);
}

Status check_directory_writable(const FilePlace& place) {
  if (place.directory() < 0) return Status::system_error(place.error());
  // The name "." makes the descriptor's own directory the one checked; adding an entry needs both
  // write and search permission.
  if (::faccessat(place.directory(), ".", W_OK | X_OK, AT_EACCESS) == 0) return Status();
  return Status::system_error(errno);
}

std::string current_directory() {
  char here[4096];
  // A path that does not fit the buffer makes getcwd() fail, and so gives "." as well.
  return ::getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string(".");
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
  // The first entry with a matching ID and a name that isn't empty ends the search.
  while (name.empty() && std::fgets(line, sizeof line, file) != nullptr) {
    // name:password:uid:...
    char* first = std::strchr(line, ':');
    char* second = first != nullptr ? std::strchr(first + 1, ':') : nullptr;
    if (second == nullptr) continue;
    char* end = nullptr;
    // strtoull() sets errno on overflow but never clears it, so an old value would look like a
    // failed parse.
    errno = 0;
    unsigned long long uid = std::strtoull(second + 1, &end, 10);
    // For "bob:x:1000:..." and id 1000, `end` stops at the colon after 1000 and the name is the
    // text before `first`, "bob". An empty ID field parses as 0, so without the check against
    // `second + 1` it would pass for user 0.
    if (errno == 0 && end != second + 1 && *end == ':' && uid == id) name.assign(line, first);
  }
  std::fclose(file);
  return name;
}

}  // namespace vx
