#include "platform/files/file_place.h"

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
#include <utility>

namespace vx {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;
// A link's target and the rest of the path after it share one buffer.
constexpr std::size_t kRoom = 2 * PATH_MAX + 2;
// How often one name is looked at again when it changed kind between the
// look and the open (another user swapping it): each look is judged anew.
constexpr int kTriesPerName = 8;

// A path held in fixed storage, so that resolving costs no allocation.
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

// A directory to look names up in. Where the system has O_PATH no
// permission but search is needed on the way, as for an open by the path.
int open_directory(int at, const char* name) {
#ifdef O_PATH
  constexpr int kLookup = O_PATH;
#else
  constexpr int kLookup = O_RDONLY | O_NONBLOCK;
#endif
  return retry_on_signal([&] { return ::openat(at, name, kLookup | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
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

}  // namespace

// One resolution, name by name. Each kind of name has its step: "." and
// "..", a name not there, a symbolic link, a directory on the way, and the
// last name. A step gives `more` to go on with the next name, or ends the
// walk.
class Walk {
 public:
  Walk(FilePlace& place, bool make) : place_(place), make_(make) {}
  ~Walk() {
    if (at_ >= 0 && at_ != place_.dir_) ::close(at_);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // Whether every directory judged was trusted.
  bool run();

 private:
  enum Step { more, done };

  bool start();
  Step step_up();
  Step step_missing(const char* name, std::size_t length, std::size_t start);
  Step step_link(const char* name, std::size_t length, std::size_t start, std::size_t end);
  Step step_directory(const char* name, std::size_t length, std::size_t start);
  Step step_last(const char* name, std::size_t length, const struct stat& info);
  Step step_end_of_directory_path();
  bool real_path_trusted(const char* name, const struct stat& info);

  // The path cannot be resolved within the system's limits: nothing
  // opens, and the open gives the system's reason.
  Step unresolved(int error) {
    place_.error_ = error;
    return done;
  }
  // The last name is `name` in the directory reached.
  void settle(const char* name, std::size_t length);
  bool trusted_here() const { return place_.judge_ == nullptr || place_.judge_->trusts_directory(at_); }
  // Judges the directory reached, `text` naming it; false when the walk
  // ends here with a refusal as its answer. A refusal found before the
  // directory as given is judged is given only if that one is trusted, so
  // the directory named is the first the path itself names.
  bool judge(const char* text);
  bool judge_given();
  void refuse(const char* text);

  FilePlace& place_;
  bool make_;
  int at_ = -1;
  PathText given_, resolved_, pending_;
  bool given_judged_ = false;
  bool refused_ = false;
  int links_ = 0;
  int tries_ = 0;
  std::size_t next_ = 0;
  // Where the text of the path as given starts in pending_: after the
  // target of the last link followed.
  std::size_t original_from_ = 0;
};

void Walk::refuse(const char* text) {
  refused_ = true;
  std::size_t length = std::strlen(text);
  if (length >= sizeof place_.untrusted_) length = sizeof place_.untrusted_ - 1;
  std::memcpy(place_.untrusted_, text, length);
  place_.untrusted_[length] = '\0';
}

bool Walk::judge(const char* text) {
  if (refused_ || trusted_here()) return true;
  refuse(text);
  return !given_judged_;
}

bool Walk::judge_given() {
  given_judged_ = true;
  if (!trusted_here()) refuse(given_.c_str());
  return !refused_;
}

void Walk::settle(const char* name, std::size_t length) {
  place_.dir_ = at_;
  std::memcpy(place_.name_, name, length);
  place_.name_[length] = '\0';
  const char* text = resolved_.directory();
  std::size_t text_length = std::strlen(text);
  if (text_length < sizeof place_.directory_text_) std::memcpy(place_.directory_text_, text, text_length + 1);
}

bool Walk::start() {
  const char* path = place_.path_;
  if (!(make_ ? given_.assign(path, trimmed_length(path)) : directory_as_given(path, given_)) ||
      !resolved_.assign(path[0] == '/' ? "/" : "") || !pending_.assign(path)) {
    place_.error_ = ENAMETOOLONG;
    return false;
  }
  at_ = path[0] == '/' ? open_root() : open_directory(AT_FDCWD, ".");
  if (at_ < 0) {
    place_.error_ = errno;
    return false;
  }
  return true;
}

bool Walk::run() {
  if (!start()) return true;
  for (;;) {
    const char* rest = pending_.c_str();
    while (rest[next_] == '/') ++next_;
    if (rest[next_] == '\0') {
      step_end_of_directory_path();
      return !refused_;
    }
    std::size_t end = next_;
    while (rest[end] != '\0' && rest[end] != '/') ++end;
    std::size_t after = end;
    while (rest[after] == '/') ++after;
    bool last = !make_ && rest[after] == '\0';
    if (last && !given_judged_ && !judge_given()) return false;
    std::size_t length = end - next_;
    char name[256];
    if (length >= sizeof name) {
      place_.error_ = ENAMETOOLONG;
      return !refused_;
    }
    std::memcpy(name, rest + next_, length);
    name[length] = '\0';
    std::size_t start = next_;
    next_ = end;
    Step step = more;
    if (std::strcmp(name, ".") == 0) continue;
    struct stat info;
    if (std::strcmp(name, "..") == 0) {
      step = step_up();
    } else if (::fstatat(at_, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      place_.error_ = errno;
      step = last || make_ ? step_missing(name, length, start) : done;
    } else if (S_ISLNK(info.st_mode)) {
      step = step_link(name, length, start, end);
    } else if (last) {
      step = step_last(name, length, info);
    } else if (!S_ISDIR(info.st_mode)) {
      step = unresolved(ENOTDIR);  // the open fails: not a directory
    } else {
      step = step_directory(name, length, start);
    }
    if (step == done) return !refused_;
  }
}

// "..": the real parent of the directory reached, as the kernel takes it.
Walk::Step Walk::step_up() {
  int up = open_directory(at_, "..");
  if (up < 0 || !resolved_.go_up()) {
    int error = up < 0 ? errno : ENAMETOOLONG;
    if (up >= 0) ::close(up);
    return unresolved(error);
  }
  ::close(at_);
  at_ = up;
  return more;
}

// A name not there (error_ says why). A file that does not exist yet is
// created in the directory reached, which is judged as its real one; a
// directory missing on the way makes the open fail, or is made.
Walk::Step Walk::step_missing(const char* name, std::size_t length, std::size_t start) {
  if (place_.error_ != ENOENT) return done;
  if (!make_) {
    if (judge(resolved_.directory())) settle(name, length);
    return done;
  }
  // Made in the directory reached, then looked at again like any name, so
  // that what is opened is never a link put there since.
  judge(resolved_.directory());
  if (refused_) return done;
  if (::mkdirat(at_, name, 0777) != 0 && errno != EEXIST) {
    place_.error_ = errno;
    return done;
  }
  if (++tries_ >= kTriesPerName) return done;
  next_ = start;
  return more;
}

// A symbolic link: its directory is judged, then its target takes the
// place of the name in what remains to be resolved.
Walk::Step Walk::step_link(const char* name, std::size_t length, std::size_t start, std::size_t end) {
  if (!judge(resolved_.directory())) return done;
  const char* rest = pending_.c_str();
  bool last = !make_ && rest[end + std::strspn(rest + end, "/")] == '\0';
  if (last && is_proc_directory(at_)) {
    // A link of /proc to an open file ("pipe:[…]" for /dev/stdin in a
    // pipe) names no path to follow by hand. The kernel follows it instead,
    // to the file that process holds open: no name another user may change
    // is looked up on the way, and the directory it is in, /proc/PID/fd,
    // has just been judged. What it names is judged as any other end.
    settle(name, length);
    place_.kernel_follows_ = true;
    struct stat info;
    if (!refused_ && place_.judge_ != nullptr && ::fstatat(at_, name, &info, 0) == 0 &&
        (!place_.judge_->trusts(info) || !real_path_trusted(name, info))) {
      if (!refused_) refuse(place_.path_);
    }
    return done;
  }
  // The last name of the path as given (not of a link's target).
  if (last && start >= original_from_) place_.ends_in_link_ = true;
  if (++links_ > kMaxLinks) return unresolved(ELOOP);
  char target[PATH_MAX + 1];
  ssize_t got = ::readlinkat(at_, name, target, sizeof target);
  if (got < 0 && errno == EINVAL && ++tries_ < kTriesPerName) {
    next_ = start;  // no longer a link: looked at again
    return more;
  }
  if (got < 0) return unresolved(errno);  // removed since it was looked at
  if (static_cast<std::size_t>(got) >= sizeof target) return unresolved(ENAMETOOLONG);
  // The link's target, then what followed the link in the path.
  char joined[kRoom];
  std::size_t tail = std::strlen(rest + end);
  if (static_cast<std::size_t>(got) + tail >= kRoom) return unresolved(ENAMETOOLONG);
  std::memcpy(joined, target, static_cast<std::size_t>(got));
  std::memcpy(joined + got, rest + end, tail + 1);
  if (!pending_.assign(joined, static_cast<std::size_t>(got) + tail)) return unresolved(ENAMETOOLONG);
  original_from_ = static_cast<std::size_t>(got);
  next_ = 0;
  tries_ = 0;
  if (target[0] == '/') {
    int top = open_root();
    if (top < 0 || !resolved_.assign("/", 1)) {
      int error = errno;
      if (top >= 0) ::close(top);
      return unresolved(error);
    }
    ::close(at_);
    at_ = top;
  }
  return more;
}

// What a link of /proc names, when it names a file by its path (a file
// root's shell opened for `vxbullet /dev/stdin < FILE`): its real path is
// judged as when it is given by name, and must still name that very file.
// A pipe or socket ("pipe:[…]") has no path, and its owner alone counts.
bool Walk::real_path_trusted(const char* name, const struct stat& info) {
  char target[PATH_MAX + 1];
  ssize_t got = ::readlinkat(at_, name, target, sizeof target);
  if (got <= 0 || static_cast<std::size_t>(got) >= sizeof target) return false;
  target[got] = '\0';
  if (target[0] != '/') return true;
  FilePlace real;
  if (!real.resolve(target, place_.judge_)) {
    refuse(real.untrusted());
    return false;
  }
  // A file removed or renamed since it was opened (its text then ends in
  // " (deleted)" or names another file) cannot be judged by its path.
  struct stat named;
  return real.stat(named) == 0 && named.st_dev == info.st_dev && named.st_ino == info.st_ino;
}

// A directory on the way: opened from the one reached, never through a
// link put in its place since it was looked at.
Walk::Step Walk::step_directory(const char* name, std::size_t length, std::size_t start) {
  int down = open_directory(at_, name);
  if (down < 0) {
    if ((errno == ELOOP || errno == ENOTDIR) && ++tries_ < kTriesPerName) {
      next_ = start;  // swapped for a link since it was looked at
      return more;
    }
    return unresolved(errno);
  }
  tries_ = 0;
  if (!resolved_.append(name, length)) {
    ::close(down);
    return unresolved(ENAMETOOLONG);
  }
  ::close(at_);
  at_ = down;
  return more;
}

// The last name, no link: its directory is its real one, judged whatever
// it names; what is no regular file is judged itself.
Walk::Step Walk::step_last(const char* name, std::size_t length, const struct stat& info) {
  if (!judge(resolved_.directory())) return done;
  if (!refused_ && place_.judge_ != nullptr && !place_.judge_->trusts(info)) {
    refuse(place_.path_);
    return done;
  }
  settle(name, length);
  return done;
}

// The path names a directory: "." in the one reached.
Walk::Step Walk::step_end_of_directory_path() {
  if (!given_judged_ && !judge_given()) return done;
  if (!make_ && place_.judge_ != nullptr && !refused_) {
    struct stat info;
    if (::fstat(at_, &info) == 0 && !place_.judge_->trusts(info)) {
      refuse(place_.path_);
      return done;
    }
  }
  if (!refused_) settle(".", 1);
  return done;
}

FilePlace::~FilePlace() { clear(); }

FilePlace::FilePlace(FilePlace&& other) noexcept { *this = std::move(other); }

FilePlace& FilePlace::operator=(FilePlace&& other) noexcept {
  if (this == &other) return *this;
  clear();
  std::memcpy(path_, other.path_, sizeof path_);
  std::memcpy(untrusted_, other.untrusted_, sizeof untrusted_);
  std::memcpy(name_, other.name_, sizeof name_);
  std::memcpy(directory_text_, other.directory_text_, sizeof directory_text_);
  error_ = other.error_;
  dir_ = other.dir_;
  kernel_follows_ = other.kernel_follows_;
  ends_in_link_ = other.ends_in_link_;
  refused_ = other.refused_;
  judge_ = other.judge_;
  other.dir_ = -1;
  other.clear();
  return *this;
}

void FilePlace::clear() {
  if (dir_ >= 0) ::close(dir_);
  dir_ = -1;
  error_ = ENOENT;
  name_[0] = path_[0] = untrusted_[0] = '\0';
  std::memcpy(directory_text_, ".", 2);
  kernel_follows_ = ends_in_link_ = refused_ = false;
  judge_ = nullptr;
}

bool FilePlace::store_path(const char* path) {
  std::size_t length = std::strlen(path);
  // The empty path names nothing, as for an open by it.
  if (length == 0) return false;
  if (length >= sizeof path_) {
    error_ = ENAMETOOLONG;
    return false;
  }
  std::memcpy(path_, path, length + 1);
  return true;
}

int FilePlace::error() const { return dir_ >= 0 ? 0 : error_; }

bool FilePlace::resolve(const char* path, const PlaceJudge* judge) { return walk(path, judge, false); }

bool FilePlace::make_directories(const char* path, const PlaceJudge* judge) { return walk(path, judge, true); }

bool FilePlace::walk(const char* path, const PlaceJudge* judge, bool make) {
  clear();
  judge_ = judge;
  if (!store_path(path)) return true;
  bool trusted = false;
  {
    Walk walk(*this, make);
    trusted = walk.run();
  }
  if (!trusted) {
    // A refused place opens nothing.
    if (dir_ >= 0) ::close(dir_);
    dir_ = -1;
    error_ = EPERM;
    refused_ = true;
  }
  return trusted;
}

int FilePlace::open(int flags, unsigned mode) {
  refused_ = false;
  if (dir_ < 0) {
    errno = error_;
    return -1;
  }
  int fd = retry_on_signal(
      [&] { return ::openat(dir_, name_, flags | O_CLOEXEC | (kernel_follows_ ? 0 : O_NOFOLLOW), mode); });
  if (fd < 0 || judge_ == nullptr) return fd;
  // What was looked at may have been swapped since: judged again on the
  // file opened.
  struct stat info;
  if (::fstat(fd, &info) != 0 || judge_->trusts(info)) return fd;
  ::close(fd);
  refused_ = true;
  errno = EPERM;
  return -1;
}

int FilePlace::open_directory() const {
  if (dir_ < 0) {
    errno = error_;
    return -1;
  }
  return retry_on_signal([&] { return ::openat(dir_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
}

int FilePlace::stat(struct stat& info) const {
  if (dir_ < 0) {
    errno = error_;
    return -1;
  }
  return ::fstatat(dir_, name_, &info, kernel_follows_ ? 0 : AT_SYMLINK_NOFOLLOW);
}

}  // namespace vx
