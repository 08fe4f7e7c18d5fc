// Where a data file is: a path resolved one name at a time, each directory
// opened from the one before it, so that every later look, open, lock,
// replacement and removal goes through the directory reached and never
// looks the path's text up again. Every run resolves its files this way;
// a run as root also has each directory on the way judged (see
// trust_policy.h) on the very descriptor that is then used.
#pragma once

#include <string>

// Only named by the POSIX members below, which the platform's files use:
// the rest of the program never needs the system's header.
struct stat;

namespace vx {

// What the resolver asks at each directory that a path's file depends on,
// and of what the path names, at the resolution and again on the file
// opened. The trust policy answers; without one everything counts.
class PlaceJudge {
 public:
  virtual ~PlaceJudge() = default;
#ifndef _WIN32
  // The directory open as `fd`: whether its files may be used.
  virtual bool trusts_directory(int fd) const = 0;
  // What the path names: a regular file, or a FIFO, device, socket,
  // directory or open pipe.
  virtual bool trusts(const struct stat& info) const = 0;
#endif
};

class FilePlace {
 public:
  FilePlace() = default;
  ~FilePlace();
  FilePlace(const FilePlace&) = delete;
  FilePlace& operator=(const FilePlace&) = delete;
  // The place moves to its new holder (a locked file owns the place it
  // was opened from); the one moved from is empty.
  FilePlace(FilePlace&& other) noexcept;
  FilePlace& operator=(FilePlace&& other) noexcept;

  // Resolves `path`: its directories are the directory of the path as
  // given, the directory holding each symbolic link met on the way (one
  // in the middle included), and the directory of its real path, whatever
  // that names. With `judge`, each is asked as it is reached, and so is
  // what the path names; the first refused ends the resolution: false,
  // and untrusted() names it ("." for the current directory), or is the
  // path as given when what it names was refused. A refused place opens
  // nothing. True otherwise, also when the path cannot be resolved (a
  // directory on the way missing, too many links, too long): then open()
  // and stat() fail with the system's reason. No allocation.
  bool resolve(const char* path, const PlaceJudge* judge = nullptr);
  // Makes the directory `path` and each missing one on the way to it, as
  // mkdir -p does: each new directory is made in the one reached, after
  // that one was judged, then opened from it without following a link.
  // False when a directory is refused (nothing more is made), as
  // resolve(). error() is the errno value of a directory that could not
  // be made or opened (ENOTDIR for a file in the way), else 0.
  bool make_directories(const char* path, const PlaceJudge* judge = nullptr);

  const char* path() const { return path_; }
  const char* untrusted() const { return untrusted_; }
  // Why the path could not be resolved (0 when it was).
  int error() const;

#ifndef _WIN32
  // The directory that holds the last name, and that name ("." for a path
  // that names a directory); -1 when the path could not be resolved.
  int directory() const { return dir_; }
  const char* name() const { return name_; }
  // The real directory as a text for messages: every name in it a real
  // directory ("." for the current one).
  const char* directory_text() const { return directory_text_; }
  // Whether the last name is a link of /proc that only the kernel can
  // follow (to a file this process holds open): it has no directory that
  // a new file could be put in.
  bool kernel_follows() const { return kernel_follows_; }
  // Whether the path's last name is a symbolic link (followed to resolve
  // it): one that leads nowhere still names something.
  bool ends_in_link() const { return ends_in_link_; }
  // openat() of the last name in its directory, never through a link that
  // was not judged; -1 with errno on failure. What it opens is judged
  // again on the open file as resolve() judged the name: one that another
  // user swapped in since is closed again, -1 with EPERM, and refused()
  // is true.
  int open(int flags, unsigned mode = 0);
  // The directory that holds the last name, opened for reading and
  // flushing (directory() may only look names up); -1 with errno.
  int open_directory() const;
  // fstatat() of the last name, following only what open() follows.
  int stat(struct stat& info) const;
  bool refused() const { return refused_; }
#endif

 private:
  void clear();
  bool store_path(const char* path);
#ifndef _WIN32
  bool walk(const char* path, const PlaceJudge* judge, bool make);
#endif
  char path_[4096] = {};
  char untrusted_[4096] = {};
  int error_ = 0;  // why the path could not be resolved
#ifndef _WIN32
  friend class Walk;
  int dir_ = -1;
  char name_[256] = {};
  char directory_text_[4096] = {};
  bool kernel_follows_ = false;
  bool ends_in_link_ = false;
  bool refused_ = false;
  const PlaceJudge* judge_ = nullptr;
#endif
};

// A place only looked at, never opened for its content: `path` resolved
// without a judge, so --check and a run's display can say what it names.
inline FilePlace looked_up(const char* path) {
  FilePlace place;
  static_cast<void>(place.resolve(path));
  return place;
}

}  // namespace vx
