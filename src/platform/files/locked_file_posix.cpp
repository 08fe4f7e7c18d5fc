#include "platform/files/locked_file.h"

#include "platform/files/trust_policy.h"
#include "platform/process/end_signals.h"
#include "platform/system_io.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <utility>

namespace vx {

namespace {

// What a lock step found.
enum class Lock {
  taken,        // taken, or the test found nothing in the way
  refused,      // another holder's lock is in the way
  unsupported,  // the file system cannot lock: go on without
};

// EWOULDBLOCK/EAGAIN from flock and fcntl, and EACCES from fcntl, mean
// another holder; ENOLCK, EOPNOTSUPP and anything else mean no locking.
Lock lock_result(int error) {
  return error == EWOULDBLOCK || error == EAGAIN || error == EACCES ? Lock::refused : Lock::unsupported;
}

Lock take_flock(int fd, int operation) {
  if (retry_on_signal([&] { return flock(fd, operation | LOCK_NB); }) == 0) return Lock::taken;
  return lock_result(errno);
}

// A whole-file record lock request of `type`.
struct flock whole_file(short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  return lock;
}

// One fcntl lock call: the open-file-description form where the system has
// it, else (EINVAL) the classic one.
int record_lock_call(int fd, [[maybe_unused]] int ofd_command, int classic_command, struct flock& lock) {
#ifdef F_OFD_SETLK
  int result = retry_on_signal([&] { return fcntl(fd, ofd_command, &lock); });
  if (result == 0 || errno != EINVAL) return result;
  lock.l_pid = 0;
#endif
  return retry_on_signal([&] { return fcntl(fd, classic_command, &lock); });
}

#ifdef F_OFD_SETLK
constexpr int kOfdSet = F_OFD_SETLK;
constexpr int kOfdGet = F_OFD_GETLK;
#else
constexpr int kOfdSet = 0;
constexpr int kOfdGet = 0;
#endif

Lock take_record_lock(int fd, short type) {
  struct flock lock = whole_file(type);
  if (record_lock_call(fd, kOfdSet, F_SETLK, lock) == 0) return Lock::taken;
  return lock_result(errno);
}

// Whether another holder has a record lock anywhere in the file that would
// stand in the way of a whole-file lock of `type`: any lock for a write
// lock, a write lock for a read lock.
Lock test_record_lock(int fd, short type) {
  struct flock lock = whole_file(type);
  if (record_lock_call(fd, kOfdGet, F_GETLK, lock) != 0) return lock_result(errno);
  return lock.l_type == F_UNLCK ? Lock::taken : Lock::refused;
}

// The regular files that this run holds as screen files, by identity.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool used = false;
};
Identity held_screens[kMaxScreenFiles];

int find_held(const struct stat& info) {
  for (int i = 0; i < static_cast<int>(sizeof held_screens / sizeof held_screens[0]); ++i) {
    const Identity& held = held_screens[i];
    if (held.used && held.device == info.st_dev && held.inode == info.st_ino) return i;
  }
  return -1;
}

// Whether `place` names a regular file that a screen file holds.
bool is_held_screen(const FilePlace& place) {
  struct stat info;
  return place.stat(info) == 0 && S_ISREG(info.st_mode) && find_held(info) >= 0;
}

int hold_screen(const struct stat& info) {
  for (int i = 0; i < static_cast<int>(sizeof held_screens / sizeof held_screens[0]); ++i) {
    if (held_screens[i].used) continue;
    held_screens[i] = Identity{info.st_dev, info.st_ino, true};
    return i;
  }
  return -1;
}

void pause_between_tries() {
  timespec pause{0, kScoreOpenPauseMs * 1000L * 1000L};
  retry_on_signal([&] { return nanosleep(&pause, &pause); });  // the time left, after a signal
}

// Closes `fd` and gives `status`, for the failures after an open.
Status close_with(int fd, Status status) {
  ::close(fd);
  return status;
}

// One try at the locks of a score file: flock() of the mode, and the
// record-lock rules beside it. A refusal leaves no lock behind.
Lock lock_score(int fd, ShareMode mode) {
  bool exclusive = mode == ShareMode::deny_read_write;
  if (take_flock(fd, exclusive ? LOCK_EX : LOCK_SH) == Lock::refused) return Lock::refused;
  // "Deny read and write" is refused by any record lock and holds a read
  // lock while it is read; "deny none" is refused only by a write lock and
  // takes none, so it never stands in the way of the game.
  Lock record = test_record_lock(fd, exclusive ? F_WRLCK : F_RDLCK);
  if (record != Lock::refused && exclusive) record = take_record_lock(fd, F_RDLCK);
  if (record == Lock::refused) {
    flock(fd, LOCK_UN);
    return Lock::refused;
  }
  return Lock::taken;
}

}  // namespace

// A file this open created and the run never kept is removed, and its
// entry among the files a signal removes is forgotten with it: the handler
// must never reach a name in freed storage or a reused descriptor.
LockedFile::~LockedFile() { discard(); }

bool LockedFile::is_open() const { return fd_ >= 0; }

namespace {

// Why an open through `place` failed: a file that its judge refused when
// it was opened, or the system's reason.
Status open_failure(const FilePlace& place) {
  return place.refused() ? Status::failure(kWritableByOthers) : Status::system_error(errno);
}

}  // namespace

Status LockedFile::open_config(FilePlace&& from) {
  take_place(std::move(from));
  int fd = place_.open(O_RDONLY);
  if (fd < 0) return open_failure(place_);
  struct stat info;
  if (fstat(fd, &info) != 0) return close_with(fd, Status::system_error(errno));
  if (S_ISDIR(info.st_mode)) return close_with(fd, Status::system_error(EISDIR));
  fd_ = fd;
  return Status();
}

Status LockedFile::open_score(FilePlace&& from, ShareMode mode) {
  take_place(std::move(from));
  // A second descriptor of a file that a screen file holds would conflict
  // with this run's own locks, or drop its classic ones when closed.
  if (is_held_screen(place_)) return Status::failure(kAlreadyOpenAsScreenFile);
  // Without blocking, so a FIFO in a score file's place never hangs the run.
  int fd = place_.open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return open_failure(place_);
  struct stat info;
  if (fstat(fd, &info) != 0) return close_with(fd, Status::system_error(errno));
  if (S_ISDIR(info.st_mode)) return close_with(fd, Status::system_error(EISDIR));
  if (!S_ISREG(info.st_mode)) return close_with(fd, Status::failure(kNotRegularFile));
  for (int attempt = 1; lock_score(fd, mode) == Lock::refused; ++attempt) {
    if (attempt == kScoreOpenTries) return close_with(fd, Status::failure(kLockedByAnotherProgram));
    pause_between_tries();
  }
  fd_ = fd;
  return Status();
}

Status LockedFile::open_screen(FilePlace&& from) {
  take_place(std::move(from));
  if (is_held_screen(place_)) return Status::failure(kAlreadyOpenAsScreenFile);
  // Without blocking, so a FIFO with no reader fails instead of hanging. A
  // missing file is created exclusively, in the directory reached, so the
  // run knows it made it (and removes it again from there if it fails);
  // the signals wait while it is noted.
  int fd = place_.open(O_WRONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0 && errno == ENOENT && !place_.refused()) {
    SignalsDeferred deferred;
    fd = place_.open(O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd >= 0) {
      created_ = true;
      removal_slot_ = note_removal(place_.directory(), place_.name());
    }
  }
  if (fd < 0) return open_failure(place_);
  // A failure after the open closes the file, and removes it if it is new.
  auto refuse = [&](Status status) {
    fd_ = fd;
    discard();
    return status;
  };
  struct stat info;
  if (fstat(fd, &info) != 0) return refuse(Status::system_error(errno));
  if (S_ISBLK(info.st_mode)) return refuse(Status::failure(kBlockDevice));
  // /dev/stdout or /dev/stderr sent to a file (a cron log) reopens that file
  // with an offset of its own; written through the process's own
  // descriptor instead, it stays a stream after the lines already there.
  if (int standard = standard_stream_of(info); standard >= 0) {
    int copy = fcntl(standard, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return refuse(Status::system_error(errno));
    ::close(fd);
    fd_ = copy;
    stream_ = true;
    return Status();
  }
  if (S_ISREG(info.st_mode)) {
    // A lock on a device would be shared by every process on the system, so
    // only regular files are locked, and only they are emptied.
    if (take_flock(fd, LOCK_EX) == Lock::refused || take_record_lock(fd, F_WRLCK) == Lock::refused) {
      return refuse(Status::failure(kLockedByAnotherProgram));
    }
    held_slot_ = hold_screen(info);
  } else {
    stream_ = true;
  }
  // Writes may block from here on, as on any ordinary stream.
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  return Status();
}

void LockedFile::keep_created() {
  created_ = false;
  if (removal_slot_ < 0) return;
  SignalsDeferred deferred;
  forget_removal(removal_slot_);
  removal_slot_ = -1;
}

void LockedFile::discard() {
  static_cast<void>(close());
  if (created_) {
    SignalsDeferred deferred;
    ::unlinkat(place_.directory(), place_.name(), 0);
    forget_removal(removal_slot_);
    removal_slot_ = -1;
    created_ = false;
  }
}

Status LockedFile::empty() {
  if (fd_ < 0) return Status::system_error(EBADF);
  if (stream_) return Status();
  return retry_on_signal([&] { return ftruncate(fd_, 0); }) == 0 ? Status() : Status::system_error(errno);
}

long LockedFile::read(unsigned char* data, std::size_t size) {
  if (fd_ < 0) return -1;
  // One read: a pipe or a terminal gives what it has, so the configuration
  // reader can stop at its 22nd setting without waiting for the writer.
  return static_cast<long>(retry_on_signal([&] { return ::read(fd_, data, size); }));
}

void LockedFile::rewind() {
  if (fd_ >= 0) lseek(fd_, 0, SEEK_SET);
}

int LockedFile::write_all(const char* data, std::size_t size) {
  if (fd_ < 0) return EBADF;
  return write_fd(fd_, data, size);
}

Status LockedFile::close() {
  if (fd_ < 0) return Status();
  if (held_slot_ >= 0) held_screens[held_slot_].used = false;
  held_slot_ = -1;
  stream_ = false;
  int result = ::close(fd_);
  fd_ = -1;
  // After EINTR the descriptor is gone on Linux; the data reached the kernel.
  if (result != 0 && errno != EINTR) return Status::system_error(errno);
  return Status();
}

bool lock_unless_held(int fd) {
  return take_flock(fd, LOCK_EX) != Lock::refused && test_record_lock(fd, F_WRLCK) != Lock::refused;
}

bool lock_like_screen_file(int fd) {
  return take_flock(fd, LOCK_EX) != Lock::refused && take_record_lock(fd, F_WRLCK) != Lock::refused;
}

}  // namespace vx
