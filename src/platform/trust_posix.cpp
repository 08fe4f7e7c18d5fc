#include "platform/trust.h"

#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace vx {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;
// A link's target and the rest of the path after it share one buffer.
constexpr std::size_t kRoom = 2 * PATH_MAX + 2;

bool owned_by_root_alone(const struct stat& info) {
  return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A path held in fixed storage, so that checking costs no allocation.
class PathText {
 public:
  bool assign(const char* text, std::size_t length) {
    if (length >= kRoom) return false;
    std::memcpy(text_, text, length);
    text_[length] = '\0';
    length_ = length;
    return true;
  }
  bool assign(const char* text) { return assign(text, std::strlen(text)); }
  // Adds "/NAME" (or "NAME" to an empty text or a lone "/").
  bool append(const char* name, std::size_t length) {
    bool slash = length_ > 0 && !(length_ == 1 && text_[0] == '/');
    if (length_ + (slash ? 1 : 0) + length >= kRoom) return false;
    if (slash) text_[length_++] = '/';
    std::memcpy(text_ + length_, name, length);
    length_ += length;
    text_[length_] = '\0';
    return true;
  }
  // Goes up one directory. Every name in the text is a real directory, no
  // link, so the last name is taken off by the text alone; past the start
  // of a relative path, ".." is added.
  bool go_up() {
    if (length_ == 0) return assign("..", 2);
    const char* last = std::strrchr(text_, '/');
    const char* name = last == nullptr ? text_ : last + 1;
    if (std::strcmp(name, "..") == 0) return append("..", 2);
    if (last == nullptr) return assign("", 0);
    if (last == text_) return assign("/", 1);
    length_ = static_cast<std::size_t>(last - text_);
    text_[length_] = '\0';
    return true;
  }
  const char* c_str() const { return text_; }
  // As a directory to look at: the empty text is the current directory.
  const char* directory() const { return length_ == 0 ? "." : text_; }
  std::size_t size() const { return length_; }

 private:
  char text_[kRoom] = {};
  std::size_t length_ = 0;
};

// The directory part of `path` as written: "." when it has no slash.
bool directory_as_given(const char* path, PathText& directory) {
  std::size_t end = std::strlen(path);
  while (end > 1 && path[end - 1] == '/') --end;  // "dir/" names dir
  while (end > 0 && path[end - 1] != '/') --end;
  if (end == 0) return directory.assign(".", 1);
  while (end > 1 && path[end - 1] == '/') --end;
  return directory.assign(path, end);
}

// Checks one directory; remembers the first that fails.
class DirectoryCheck {
 public:
  bool passes(const char* directory) {
    if (is_trusted(directory)) return true;
    untrusted_ = directory;
    return false;
  }
  std::string take() { return std::move(untrusted_); }

 private:
  std::string untrusted_;
};

}  // namespace

bool root_rules_apply() { return ::geteuid() == 0; }

bool is_trusted(const char* path) {
  struct stat info;
  if (::stat(path, &info) != 0) return errno == ENOENT || errno == ENOTDIR;
  return owned_by_root_alone(info);
}

std::string untrusted_directory(const char* path, RealDirectoryOf of) {
  DirectoryCheck check;
  PathText directory;
  if (!directory_as_given(path, directory)) return path;
  if (!check.passes(directory.c_str())) return check.take();

  // The real path so far, every name in it a directory that is no link
  // (empty for the current directory); and what is still to be resolved.
  PathText resolved, pending, candidate;
  if (!resolved.assign(path[0] == '/' ? "/" : "") || !pending.assign(path)) return path;
  int links = 0;
  std::size_t at = 0;
  for (;;) {
    const char* rest = pending.c_str();
    while (rest[at] == '/') ++at;
    if (rest[at] == '\0') return std::string();  // a directory: nothing more to check
    std::size_t end = at;
    while (rest[end] != '\0' && rest[end] != '/') ++end;
    std::size_t after = end;
    while (rest[after] == '/') ++after;
    bool last = rest[after] == '\0';
    const char* name = rest + at;
    std::size_t length = end - at;
    at = end;
    if (length == 1 && name[0] == '.') continue;
    if (length == 2 && name[0] == '.' && name[1] == '.') {
      if (!resolved.go_up()) return path;
      continue;
    }
    if (!candidate.assign(resolved.c_str(), resolved.size()) || !candidate.append(name, length)) return path;
    struct stat info;
    if (::lstat(candidate.c_str(), &info) != 0) {
      // A file that does not exist yet is created in the directory reached;
      // a missing directory on the way makes the open fail.
      if (errno != ENOENT && errno != ENOTDIR) return std::string();
      if (last && errno == ENOENT && !check.passes(resolved.directory())) return check.take();
      return std::string();
    }
    if (S_ISLNK(info.st_mode)) {
      if (!check.passes(resolved.directory())) return check.take();
      if (++links > kMaxLinks) return path;
      char target[PATH_MAX + 1];
      ssize_t got = ::readlink(candidate.c_str(), target, sizeof target);
      if (got < 0 || static_cast<std::size_t>(got) >= sizeof target) return path;
      // The link's target, then what followed the link in the path.
      char joined[kRoom];
      std::size_t tail = std::strlen(rest + end);
      if (static_cast<std::size_t>(got) + tail >= kRoom) return path;
      std::memcpy(joined, target, static_cast<std::size_t>(got));
      std::memcpy(joined + got, rest + end, tail + 1);
      if (!pending.assign(joined, static_cast<std::size_t>(got) + tail)) return path;
      at = 0;
      if (target[0] == '/' && !resolved.assign("/", 1)) return path;
      continue;
    }
    if (last) {
      bool file = S_ISREG(info.st_mode) || (of == RealDirectoryOf::files_and_fifos && S_ISFIFO(info.st_mode));
      if (file && !check.passes(resolved.directory())) return check.take();
      return std::string();
    }
    if (!S_ISDIR(info.st_mode)) return std::string();  // the open fails: not a directory
    if (!resolved.assign(candidate.c_str(), candidate.size())) return path;
  }
}

}  // namespace vx
