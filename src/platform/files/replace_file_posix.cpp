#include "platform/files/replace_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include "platform/files/file_place.h"
#include "platform/files/locked_file.h"
#include "platform/files/trust_policy.h"
#include "platform/process/end_signals.h"
#include "platform/system_io.h"

namespace vx {
namespace {

// An ACL beyond the mode bits is kept in this attribute; a file whose ACL
// says no more than its mode has none.
[[maybe_unused]] constexpr char kAccessListAttribute[] = "system.posix_acl_access";

bool has_access_list(int fd) {
#ifdef __linux__
  return ::fgetxattr(fd, kAccessListAttribute, nullptr, 0) >= 0;
#else
  static_cast<void>(fd);
  return false;
#endif
}

// The longest new file's name, from what pathconf says for its directory.
std::size_t longest_name(long limit) {
  constexpr std::size_t kLongest = 255;
  return limit > 0 && limit < static_cast<long>(kLongest) ? static_cast<std::size_t>(limit) : kLongest;
}

// "." + base + ".vxnew-" + six characters, the base shortened to fit
// `longest` bytes. False where not even the marks fit.
bool make_new_name(const char* base, std::size_t longest, char (&name)[256]) {
  std::size_t mark = strlen(kNewFileMark);
  if (longest < 1 + mark + kNewFileRandom) return false;
  std::size_t room = longest - 1 - mark - kNewFileRandom;
  std::size_t take = strlen(base) < room ? strlen(base) : room;
  std::size_t at = 0;
  name[at++] = '.';
  memcpy(name + at, base, take);
  at += take;
  memcpy(name + at, kNewFileMark, mark);
  at += mark;
  for (std::size_t i = 0; i < kNewFileRandom; ++i) name[at++] = new_name_character();
  name[at] = '\0';
  return true;
}

// Creates the new file exclusively, never through a link, and notes it
// for the signal handler in the same step.
int create_new_file(int dir_fd, const char* base, mode_t mode, char (&name)[256], int& slot) {
  std::size_t longest = longest_name(fpathconf(dir_fd, _PC_NAME_MAX));
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!make_new_name(base, longest, name)) {
      errno = ENAMETOOLONG;
      break;
    }
    SignalsDeferred deferred;
    int fd = retry_on_signal(
        [&] { return ::openat(dir_fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode); });
    if (fd >= 0) {
      slot = note_removal(dir_fd, name);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  name[0] = '\0';
  return -1;
}

// Whether the process may give a new file the owner and group of `info`:
// root may; another user only its own files, in one of its groups.
bool may_give_owner(const struct stat& info) {
  if (geteuid() == 0) return true;
  if (info.st_uid != geteuid()) return false;
  if (info.st_gid == getegid()) return true;
  gid_t groups[256];
  int count = getgroups(static_cast<int>(sizeof groups / sizeof groups[0]), groups);
  for (int i = 0; i < count; ++i) {
    if (groups[i] == info.st_gid) return true;
  }
  return false;
}

int sync_file(int fd) {
  // EINVAL: a file that has nothing to sync.
  return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

int empty_file(int fd) {
  return retry_on_signal([&] { return ::ftruncate(fd, 0); }) == 0 ? 0 : errno;
}

// Why an open through `place` failed: a file that its judge refused when
// it was opened, or the system's reason.
Status open_failure(const FilePlace& place) {
  return place.refused() ? Status::failure(kWritableByOthers) : Status::failure(kCannotOpen, errno);
}

// Whether the file at `place` has an access list, looked at on the file
// itself; a file that cannot be opened to look has none to keep.
bool place_has_access_list(FilePlace& place) {
  int file = place.open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (file < 0) return false;
  bool found = has_access_list(file);
  ::close(file);
  return found;
}

// The one decision between a replacement and a rewrite in place, for the
// existing regular file `old` with one name or more, in the directory
// `dir` (-1: reached through a link of /proc, no directory to go into).
InPlace decide_in_place(const struct stat& old, bool access_list, int dir) {
  if (!S_ISREG(old.st_mode) || standard_stream_of(old) >= 0) return InPlace::stream;
  // Only a file with one name can carry an access list worth keeping.
  if (old.st_nlink > 1) return InPlace::several_names;
  if (access_list) return InPlace::access_list;
  if (dir < 0) return InPlace::directory;
  if (::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM)) {
    return InPlace::directory;
  }
  if (!may_give_owner(old)) return InPlace::owner;
  return InPlace::no;
}

// Removes from the directory of `place` the new files made for its name
// that a killed run left: regular files with one name, modified more
// than kAbandonedAfterSeconds ago, which no process holds locked (taken
// here without waiting, and held while the file is removed). The entry
// removed is the one looked at, by identity.
void remove_abandoned_new_files(const FilePlace& place) {
  if (place.directory() < 0 || place.kernel_follows()) return;
  int fd = place.open_directory();
  if (fd < 0) return;
  const std::size_t longest = longest_name(fpathconf(fd, _PC_NAME_MAX));
  DIR* directory = ::fdopendir(fd);
  if (directory == nullptr) {
    ::close(fd);
    return;
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::string name = place.name();
  while (const struct dirent* entry = ::readdir(directory)) {
    if (!is_new_file_for(entry->d_name, name, longest)) continue;
    int file = retry_on_signal(
        [&] { return ::openat(fd, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC); });
    if (file < 0) continue;
    struct stat info, listed;
    bool abandoned = ::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                     info.st_mtim.tv_sec < now.tv_sec - kAbandonedAfterSeconds && lock_unless_held(file);
    if (abandoned && ::fstatat(fd, entry->d_name, &listed, AT_SYMLINK_NOFOLLOW) == 0 && listed.st_dev == info.st_dev &&
        listed.st_ino == info.st_ino) {
      ::unlinkat(fd, entry->d_name, 0);
    }
    ::close(file);
  }
  ::closedir(directory);
}

}  // namespace

std::size_t longest_name_in(const char* directory) { return longest_name(pathconf(directory, _PC_NAME_MAX)); }

Status FileReplacement::begin_at() {
  in_place_ = InPlace::no;
  renamed_ = emptied_ = regular_ = false;
  const FilePlace& place = held_ != nullptr ? held_->place() : *place_;
  struct stat old {};
  bool exists = true;
  if (held_ != nullptr) {
    if (held_->is_stream()) {
      in_place_ = InPlace::stream;
      return Status();
    }
    remove_abandoned_new_files(place);
    if (::fstat(held_->native(), &old) != 0) return Status::failure(kCannotOpen, errno);
  } else if (place_->stat(old) != 0) {
    if (errno != ENOENT) return Status::failure(kCannotOpen, errno);
    exists = false;
    remove_abandoned_new_files(place);
  } else if (S_ISDIR(old.st_mode)) {
    return Status::failure(kCannotOpen, EISDIR);
  } else if (S_ISREG(old.st_mode)) {
    remove_abandoned_new_files(place);
  }
  if (exists) {
    bool access_list = false;
    if (S_ISREG(old.st_mode) && old.st_nlink == 1) {
      access_list = held_ != nullptr ? has_access_list(held_->native()) : place_has_access_list(*place_);
    }
    in_place_ = decide_in_place(old, access_list, place.kernel_follows() ? -1 : place.directory());
    regular_ = in_place_ != InPlace::stream;
    if (in_place_ != InPlace::no) return open_in_place();
  }
  regular_ = true;

  // The new file goes beside the real file, so that a link to the bulletin
  // stays a link to it: in the directory that the path resolved to.
  if (place.directory() < 0) return Status::failure(kCannotCreateBeside, place.error());
  const char* name = place.name();
  if (strlen(name) >= sizeof base_) return Status::failure(kCannotOpen, ENAMETOOLONG);
  memcpy(base_, name, strlen(name) + 1);
  dir_fd_ = place.open_directory();
  if (dir_fd_ < 0) return Status::failure(kCannotCreateBeside, errno);
  struct stat dir_info;
  if (::fstat(dir_fd_, &dir_info) != 0) return Status::failure(kCannotCreateBeside, errno);
  dir_device_ = static_cast<unsigned long long>(dir_info.st_dev);
  dir_inode_ = static_cast<unsigned long long>(dir_info.st_ino);

  // Private until it has the old file's owner and mode; a file that is new
  // altogether gets what the umask gives.
  fd_ = create_new_file(dir_fd_, base_, exists ? 0600 : 0666, new_name_, removal_slot_);
  if (fd_ < 0) {
    int error = errno;
    if (exists && (error == EACCES || error == EPERM)) {
      in_place_ = InPlace::directory;
      return open_in_place();
    }
    return Status::failure(kCannotCreateBeside, error);
  }
  if (exists) {
    struct stat now;
    if (::fstat(fd_, &now) != 0) {
      int error = errno;
      abandon();
      return Status::failure(kCannotCreateBeside, error);
    }
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd_, old.st_uid, old.st_gid) != 0) {
      int error = errno;
      abandon();
      if (error != EPERM) return Status::failure(kCannotCreateBeside, error);
      in_place_ = InPlace::owner;
      return open_in_place();
    }
    if (::fchmod(fd_, old.st_mode & 0777) != 0) {
      int error = errno;
      abandon();
      return Status::failure(kCannotCreateBeside, error);
    }
  }
  if (!lock_like_screen_file(fd_)) {
    abandon();
    return Status::failure(kLockedByAnotherProgram);
  }
  return Status();
}

Status FileReplacement::open_in_place() {
  if (dir_fd_ >= 0) {
    ::close(dir_fd_);
    dir_fd_ = -1;
  }
  if (held_ != nullptr) return Status();
  // Without blocking, so a FIFO with no reader fails instead of hanging.
  fd_ = place_->open(O_WRONLY | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) return open_failure(*place_);
  // The program's own output is written through its descriptor, after
  // what is there already.
  struct stat info;
  if (::fstat(fd_, &info) == 0 && standard_stream_of(info) >= 0) {
    ::close(fd_);
    fd_ = fcntl(standard_stream_of(info), F_DUPFD_CLOEXEC, 0);
    regular_ = false;
    return fd_ >= 0 ? Status() : Status::failure(kCannotOpen, errno);
  }
  if (!S_ISREG(info.st_mode)) regular_ = false;
  int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  return Status();
}

int FileReplacement::write_all(const char* data, std::size_t size) {
  if (in_place_ == InPlace::no) return fd_ >= 0 ? write_fd(fd_, data, size) : EBADF;
  if (!emptied_ && regular_) {
    emptied_ = true;
    if (held_ != nullptr) {
      if (Status emptied = held_->empty(); !emptied.ok()) return emptied.error();
    } else if (int error = empty_file(fd_); error != 0) {
      return error;
    }
  }
  if (held_ != nullptr) return held_->write_all(data, size);
  return fd_ >= 0 ? write_fd(fd_, data, size) : EBADF;
}

Status FileReplacement::commit() {
  if (in_place_ != InPlace::no) {
    int error = write_all(nullptr, 0);
    int target = held_ != nullptr ? held_->native() : fd_;
    if (error == 0 && regular_) error = sync_file(target);
    if (held_ != nullptr) {
      Status closed = held_->close();
      if (error == 0 && !closed.ok()) error = closed.error();
      if (error == 0) held_->keep_created();
    } else {
      if (::close(fd_) != 0 && error == 0 && errno != EINTR) error = errno;
      fd_ = -1;
    }
    return error == 0 ? Status() : Status::failure(kCannotWrite, error);
  }
  int error = ::fsync(fd_) == 0 ? 0 : errno;
  if (::close(fd_) != 0 && error == 0 && errno != EINTR) error = errno;
  fd_ = -1;
  if (error != 0) {
    abandon();
    return Status::failure(kCannotWrite, error);
  }
  {
    SignalsDeferred deferred;
    if (::renameat(dir_fd_, new_name_, dir_fd_, base_) != 0) {
      error = errno;
    } else {
      renamed_ = true;
      forget_removal(removal_slot_);
      removal_slot_ = -1;
      new_name_[0] = '\0';
      if (held_ != nullptr) held_->keep_created();
    }
  }
  if (error != 0) {
    abandon();
    return Status::failure(kCannotReplace, error);
  }
  // The old file's descriptor holds what is now no file's content.
  if (held_ != nullptr) static_cast<void>(held_->close());
  return Status();
}

void FileReplacement::abandon() {
  if (in_place_ == InPlace::no && fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (new_name_[0] != '\0' && dir_fd_ >= 0) {
    SignalsDeferred deferred;
    ::unlinkat(dir_fd_, new_name_, 0);
    forget_removal(removal_slot_);
    removal_slot_ = -1;
  }
  new_name_[0] = '\0';
}

void FileReplacement::close_all() {
  abandon();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (dir_fd_ >= 0) ::close(dir_fd_);
  dir_fd_ = -1;
  held_ = nullptr;
}

Status flush_directories(FileReplacement* const* files, std::size_t count, std::size_t& failed) {
  Status result;
  // The file systems that cannot flush a directory (EINVAL, ENOTSUP).
  unsigned long long unflushable[8];
  std::size_t unflushable_count = 0;
  for (std::size_t i = 0; i < count; ++i) {
    FileReplacement& file = *files[i];
    if (!file.renamed_ || file.dir_fd_ < 0) continue;
    bool done = false;
    for (std::size_t j = 0; j < i && !done; ++j) {
      done = files[j]->renamed_ && files[j]->dir_device_ == file.dir_device_ && files[j]->dir_inode_ == file.dir_inode_;
    }
    for (std::size_t j = 0; j < unflushable_count && !done; ++j) done = unflushable[j] == file.dir_device_;
    if (done) continue;
    if (::fsync(file.dir_fd_) == 0) continue;
    int error = errno;
    if (error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP) {
      if (unflushable_count < sizeof unflushable / sizeof unflushable[0])
        unflushable[unflushable_count++] = file.dir_device_;
    } else if (result.ok()) {
      result = Status::failure(kCannotFlushDirectory, error);
      failed = i;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (files[i]->dir_fd_ >= 0) ::close(files[i]->dir_fd_);
    files[i]->dir_fd_ = -1;
  }
  return result;
}

InPlace in_place_for(FilePlace& place) {
  struct stat info;
  if (place.stat(info) != 0) return InPlace::no;
  bool access_list = S_ISREG(info.st_mode) && info.st_nlink == 1 && place_has_access_list(place);
  return decide_in_place(info, access_list, place.kernel_follows() ? -1 : place.directory());
}

std::vector<std::string> leftover_new_files(const FilePlace& place) {
  std::vector<std::string> found;
  int fd = place.open_directory();
  if (fd < 0) return found;
  const std::size_t longest = longest_name(fpathconf(fd, _PC_NAME_MAX));
  DIR* directory = ::fdopendir(fd);
  if (directory == nullptr) {
    ::close(fd);
    return found;
  }
  const std::string name = place.name();
  const std::string text = place.directory_text();
  while (const struct dirent* entry = ::readdir(directory)) {
    if (is_new_file_for(entry->d_name, name, longest)) {
      found.push_back(text == "." ? std::string(entry->d_name) : text + "/" + entry->d_name);
    }
  }
  ::closedir(directory);
  return found;
}

}  // namespace vx
