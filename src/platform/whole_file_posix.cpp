#include "platform/whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/end_signals.h"
#include "platform/system_io.h"
#include "platform/trust.h"

namespace vx {

namespace {

// Why an open through `place` failed: a file that turned out to need a
// check of its directory that fails is refused as another user's to change.
Status open_failure(const TrustedPath& place, const char* what) {
  return place.refused() ? Status::failure(kWritableByOthers) : Status::failure(what, errno);
}

// Reads the open file `fd` as `rules` say, handing its bytes to `take` a
// block at a time until it returns false, and closes it.
Status read_open_file(int fd, const WholeFileRules& rules, const std::function<bool(std::string_view)>& take) {
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return Status::failure(kCannotOpen, error);
  }
  if (!rules.any_kind && !S_ISREG(info.st_mode)) {
    ::close(fd);
    return S_ISDIR(info.st_mode) ? Status::failure(kCannotOpen, EISDIR) : Status::failure(kNotRegular);
  }
  if (rules.file_owned_by_root && S_ISREG(info.st_mode) && !owned_by_root_alone(info)) {
    ::close(fd);
    return Status::failure(kWritableByOthers);
  }
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      ::close(fd);
      return Status::failure(kCannotRead, error);
    }
    if (got == 0 || !take(std::string_view(buffer, static_cast<std::size_t>(got)))) break;
  }
  ::close(fd);
  return Status();
}

Status read_open_file(int fd, std::string& bytes, const WholeFileRules& rules) {
  return read_open_file(fd, rules, [&](std::string_view block) {
    bytes.append(block);
    return bytes.size() <= rules.limit;
  });
}

}  // namespace

Status read_whole_file(const char* path, std::string& bytes) {
  bytes.clear();
  int fd = retry_on_signal([&] { return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return Status::failure(kCannotOpen, errno);
  return read_open_file(fd, bytes, WholeFileRules{});
}

Status read_file_in_blocks(const char* path, const std::function<bool(std::string_view)>& take) {
  int fd = retry_on_signal([&] { return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return Status::failure(kCannotOpen, errno);
  return read_open_file(fd, WholeFileRules{}, take);
}

Status read_whole_file(TrustedPath& place, std::string& bytes, const WholeFileRules& rules) {
  bytes.clear();
  // Without blocking when only a regular file is read: a FIFO is refused,
  // never waited on.
  int fd = place.open(O_RDONLY | (rules.any_kind ? 0 : O_NONBLOCK));
  if (fd < 0) return open_failure(place, kCannotOpen);
  return read_open_file(fd, bytes, rules);
}

Status write_whole_file(const char* path, const std::string& bytes, bool replace) {
  // As root the path is resolved once and judged, and every step goes
  // through the directory found, so a name swapped by another user on the
  // way cannot send the file elsewhere.
  bool root = root_rules_apply();
  TrustedPath place;
  if (root && !place.resolve(path).empty()) return Status::failure(kWritableByOthers);
  if (!replace) {
    // O_EXCL: the check for an existing file and the creation are one step,
    // and the file is noted in that step for the signal handler, which
    // removes it until it is written whole.
    int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int dir_fd = root ? place.directory() : AT_FDCWD;
    const char* name = root ? place.name() : path;
    int fd, slot = -1;
    {
      SignalsDeferred deferred;
      fd = root ? place.open(flags, 0666) : retry_on_signal([&] { return ::open(path, flags, 0666); });
      if (fd < 0) return root ? open_failure(place, kCannotCreate) : Status::failure(kCannotCreate, errno);
      slot = note_removal(dir_fd, name);
    }
    int error = write_sync_close(fd, bytes);
    SignalsDeferred deferred;
    if (error != 0) ::unlinkat(dir_fd, name, 0);
    forget_removal(slot);
    return error != 0 ? Status::failure(kCannotWrite, error) : Status();
  }
  // Only a regular file is replaced: a rename over a device, a FIFO or a
  // directory would put a file in the place of something else.
  struct stat existing;
  if ((root ? place.stat(existing) : ::stat(path, &existing)) == 0 && !S_ISREG(existing.st_mode)) {
    return Status::failure(kNotRegular);
  }
  return root ? replace_file(place, bytes) : replace_file(path, bytes);
}

// POSIX streams carry bytes as they are.
void use_binary_standard_streams() {}

}  // namespace vx
