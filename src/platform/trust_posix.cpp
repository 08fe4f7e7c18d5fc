#include "platform/trust.h"

#include "platform/system_io.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <unistd.h>

#include <cstring>

namespace vx {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;
// A link's target and the rest of the path after it share one buffer.
constexpr std::size_t kRoom = 2 * PATH_MAX + 2;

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

// The length of `path` without the slashes that end it ("dir/" names dir).
std::size_t trimmed_length(const char* path) {
  std::size_t end = std::strlen(path);
  while (end > 1 && path[end - 1] == '/') --end;
  return end;
}

// The directory part of `path` as written: "." when it has no slash.
bool directory_as_given(const char* path, PathText& directory) {
  std::size_t end = trimmed_length(path);
  while (end > 0 && path[end - 1] != '/') --end;
  if (end == 0) return directory.assign(".", 1);
  while (end > 1 && path[end - 1] == '/') --end;
  return directory.assign(path, end);
}

// Whether the directory open as `fd` is owned by root alone.
bool trusted_descriptor(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && owned_by_root_alone(info);
}

// Whether the directory open as `fd` is one of /proc, whose links to open
// files ("pipe:[…]", a deleted file) only the kernel can follow.
bool is_proc_directory([[maybe_unused]] int fd) {
#ifdef __linux__
  struct statfs info;
  return ::fstatfs(fd, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
#else
  return false;
#endif
}

int open_directory(int at, const char* name) {
  return retry_on_signal(
      [&] { return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
}

// The root directory, reached from the current one through "..", not by
// the name "/": an emulator that maps absolute names into the target's own
// tree (qemu-user -L) maps a lone "/" there too, and every lookup of an
// absolute path would start in the wrong tree. The root is the directory
// that is its own parent.
int open_root() {
  int at = open_directory(AT_FDCWD, ".");
  while (at >= 0) {
    struct stat here, parent;
    int up = open_directory(at, "..");
    if (up < 0 || ::fstat(at, &here) != 0 || ::fstat(up, &parent) != 0) {
      int error = errno;
      if (up >= 0) ::close(up);
      ::close(at);
      errno = error;
      return -1;
    }
    bool top = here.st_dev == parent.st_dev && here.st_ino == parent.st_ino;
    ::close(at);
    at = up;
    if (top) break;
  }
  return at;
}

// How often one name is looked at again when it changed kind between the
// look and the open (another user swapping it): each look is judged anew.
constexpr int kTriesPerName = 8;

}  // namespace

bool root_rules_apply() { return ::geteuid() == 0; }

bool is_trusted(const char* path) {
  struct stat info;
  if (::stat(path, &info) != 0) return errno == ENOENT || errno == ENOTDIR;
  return owned_by_root_alone(info);
}

std::string untrusted_directory(const char* path, RealDirectoryOf of) {
  TrustedPath resolved;
  return resolved.resolve(path, of);
}

TrustedPath::~TrustedPath() {
  if (dir_ >= 0) ::close(dir_);
}

std::string TrustedPath::resolve(const char* path, RealDirectoryOf of) { return walk(path, of, false); }

std::string TrustedPath::make_directories(const char* path, int& error) {
  std::string failure = walk(path, RealDirectoryOf::files, true);
  error = failure.empty() && dir_ < 0 ? error_ : 0;
  return failure;
}

// One name at a time from the start of `path`. With `make`, `path` names a
// directory: every name on the way is one, made when it is missing.
std::string TrustedPath::walk(const char* path, RealDirectoryOf of, bool make) {
  if (dir_ >= 0) ::close(dir_);
  dir_ = -1;
  error_ = ENOENT;
  name_[0] = '\0';
  kernel_follows_ = real_directory_checked_ = refused_ = false;
  fifo_is_file_ = of == RealDirectoryOf::files_and_fifos;
  path_[0] = '\0';
  std::size_t path_length = std::strlen(path);
  if (path_length >= sizeof path_) {
    error_ = ENAMETOOLONG;
    return std::string();
  }
  std::memcpy(path_, path, path_length + 1);

  // The directory as given is judged when its last name is reached, on the
  // descriptor reached; a failure found before it on the way is given only
  // after it, so the first directory named is the one the path names first.
  PathText given;
  if (!(make ? given.assign(path, trimmed_length(path)) : directory_as_given(path, given))) {
    error_ = ENAMETOOLONG;
    return std::string();
  }
  bool given_judged = false;
  std::string failure;
  // The directory reached so far, as a descriptor and as a text for the
  // messages (every name in it a real directory, no link).
  int at = path[0] == '/' ? open_root() : open_directory(AT_FDCWD, ".");
  if (at < 0) {
    error_ = errno;
    return std::string();
  }
  auto finish = [&](std::string result) {
    if (dir_ != at) ::close(at);
    return result;
  };
  // The path cannot be resolved within the system's limits: nothing opens,
  // and the open gives the system's reason, as an open by the path would.
  auto unresolved = [&](int error) {
    error_ = error;
    return finish(failure);
  };
  // Judges the directory reached; false when the walk ends here with the
  // failure as its answer.
  auto judge = [&](const char* text) {
    if (trusted_descriptor(at) || !failure.empty()) return true;
    failure = text;
    return !given_judged;
  };
  auto judge_given = [&] {
    given_judged = true;
    if (!trusted_descriptor(at)) failure = given.c_str();
    return failure.empty();
  };

  PathText resolved, pending;
  if (!resolved.assign(path[0] == '/' ? "/" : "") || !pending.assign(path)) return unresolved(ENAMETOOLONG);
  int links = 0;
  int tries = 0;
  std::size_t next = 0;
  for (;;) {
    const char* rest = pending.c_str();
    while (rest[next] == '/') ++next;
    if (rest[next] == '\0') {
      // The path names a directory: "." in the one reached.
      if (!given_judged && !judge_given()) return finish(failure);
      dir_ = at;
      std::memcpy(name_, ".", 2);
      return finish(failure);
    }
    std::size_t end = next;
    while (rest[end] != '\0' && rest[end] != '/') ++end;
    std::size_t after = end;
    while (rest[after] == '/') ++after;
    bool last = !make && rest[after] == '\0';
    if (last && !given_judged && !judge_given()) return finish(failure);
    std::size_t length = end - next;
    char name[256];
    if (length >= sizeof name) {
      error_ = ENAMETOOLONG;
      return finish(failure);
    }
    std::memcpy(name, rest + next, length);
    name[length] = '\0';
    std::size_t start = next;
    next = end;
    if (std::strcmp(name, ".") == 0) continue;
    if (std::strcmp(name, "..") == 0) {
      int up = open_directory(at, "..");
      if (up < 0 || !resolved.go_up()) {
        int error = up < 0 ? errno : ENAMETOOLONG;
        if (up >= 0) ::close(up);
        return unresolved(error);
      }
      ::close(at);
      at = up;
      continue;
    }
    struct stat info;
    if (::fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      error_ = errno;
      // A file that does not exist yet is created in the directory reached;
      // a missing directory on the way makes the open fail.
      if (last && errno == ENOENT) {
        if (!judge(resolved.directory())) return finish(failure);
        dir_ = at;
        std::memcpy(name_, name, length + 1);
        real_directory_checked_ = true;
      }
      if (make && errno == ENOENT) {
        // Made in the directory reached, then looked at again like any
        // name, so that what is opened is never a link put there since.
        if (!failure.empty()) return finish(failure);
        if (::mkdirat(at, name, 0777) != 0 && errno != EEXIST) {
          error_ = errno;
          return finish(failure);
        }
        if (++tries < kTriesPerName) {
          next = start;
          continue;
        }
      }
      return finish(failure);
    }
    if (S_ISLNK(info.st_mode)) {
      if (!judge(resolved.directory())) return finish(failure);
      if (last && is_proc_directory(at)) {
        // A link of /proc to an open file ("pipe:[…]" for /dev/stdout in a
        // pipe) names no path to follow by hand. The kernel follows it
        // instead, to the file that process holds open: no name another
        // user may change is looked up on the way, and the directory it is
        // in, /proc/PID/fd, has just been judged (it belongs to the user
        // the process runs as).
        dir_ = at;
        std::memcpy(name_, name, length + 1);
        kernel_follows_ = true;
        return finish(failure);
      }
      if (++links > kMaxLinks) return unresolved(ELOOP);
      char target[PATH_MAX + 1];
      ssize_t got = ::readlinkat(at, name, target, sizeof target);
      if (got < 0 && errno == EINVAL && ++tries < kTriesPerName) {
        next = start;  // no longer a link: looked at again
        continue;
      }
      if (got < 0) return unresolved(errno);  // removed since it was looked at
      if (static_cast<std::size_t>(got) >= sizeof target) return unresolved(ENAMETOOLONG);
      // The link's target, then what followed the link in the path.
      char joined[kRoom];
      std::size_t tail = std::strlen(rest + end);
      if (static_cast<std::size_t>(got) + tail >= kRoom) return unresolved(ENAMETOOLONG);
      std::memcpy(joined, target, static_cast<std::size_t>(got));
      std::memcpy(joined + got, rest + end, tail + 1);
      if (!pending.assign(joined, static_cast<std::size_t>(got) + tail)) return unresolved(ENAMETOOLONG);
      next = 0;
      tries = 0;
      if (target[0] == '/') {
        int top = open_root();
        if (top < 0 || !resolved.assign("/", 1)) {
          error_ = errno;
          if (top >= 0) ::close(top);
          return finish(failure);
        }
        ::close(at);
        at = top;
      }
      continue;
    }
    if (last) {
      bool file = S_ISREG(info.st_mode) || (fifo_is_file_ && S_ISFIFO(info.st_mode));
      if (file && !judge(resolved.directory())) return finish(failure);
      real_directory_checked_ = file;
      dir_ = at;
      std::memcpy(name_, name, length + 1);
      return finish(failure);
    }
    if (!S_ISDIR(info.st_mode)) {
      error_ = ENOTDIR;  // the open fails: not a directory
      return finish(failure);
    }
    int down = open_directory(at, name);
    if (down < 0) {
      if ((errno == ELOOP || errno == ENOTDIR) && ++tries < kTriesPerName) {
        next = start;  // swapped for a link since it was looked at
        continue;
      }
      error_ = errno;
      return finish(failure);
    }
    tries = 0;
    if (!resolved.append(name, length)) {
      ::close(down);
      return unresolved(ENAMETOOLONG);
    }
    ::close(at);
    at = down;
  }
}

int TrustedPath::open(int flags, unsigned mode) {
  refused_ = false;
  if (dir_ < 0) {
    errno = error_;
    return -1;
  }
  int fd = retry_on_signal(
      [&] { return ::openat(dir_, name_, flags | O_CLOEXEC | (kernel_follows_ ? 0 : O_NOFOLLOW), mode); });
  if (fd < 0 || kernel_follows_ || real_directory_checked_) return fd;
  // Judged as a device or FIFO, opened as a file whose directory counts.
  struct stat info;
  bool file = ::fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || (fifo_is_file_ && S_ISFIFO(info.st_mode)));
  if (!file || trusted_descriptor(dir_)) return fd;
  ::close(fd);
  refused_ = true;
  errno = EPERM;
  return -1;
}

int TrustedPath::stat(struct stat& info) const {
  if (dir_ < 0) {
    errno = error_;
    return -1;
  }
  return ::fstatat(dir_, name_, &info, kernel_follows_ ? 0 : AT_SYMLINK_NOFOLLOW);
}

}  // namespace vx
