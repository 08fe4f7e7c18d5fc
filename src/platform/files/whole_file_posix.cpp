#include "platform/files/whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_place.h"
#include "platform/files/trust_policy.h"
#include "platform/process/end_signals.h"
#include "platform/system_io.h"

namespace vx {

namespace {

// Why an open through `place` failed: a file that turned out to need a
// check of its directory that fails is refused as another user's to change.
Status open_failure(const FilePlace& place, const char* what) {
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

Status read_file_in_blocks(FilePlace& place, const std::function<bool(std::string_view)>& take) {
  int fd = place.open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return open_failure(place, kCannotOpen);
  return read_open_file(fd, WholeFileRules{}, take);
}

Status read_whole_file(FilePlace& place, std::string& bytes, const WholeFileRules& rules) {
  bytes.clear();
  // Without blocking when only a regular file is read: a FIFO is refused,
  // never waited on.
  int fd = place.open(O_RDONLY | O_NOCTTY | (rules.any_kind ? 0 : O_NONBLOCK));
  if (fd < 0) return open_failure(place, kCannotOpen);
  return read_open_file(fd, bytes, rules);
}

Status write_whole_file(FilePlace& place, const std::string& bytes, bool replace) {
  if (!replace) {
    // O_EXCL: the check for an existing file and the creation are one step,
    // and the file is noted in that step for the signal handler, which
    // removes it until it is written whole.
    int fd, slot = -1;
    {
      SignalsDeferred deferred;
      fd = place.open(O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
      if (fd < 0) return open_failure(place, kCannotCreate);
      slot = note_removal(place.directory(), place.name());
    }
    int error = write_sync_close(fd, bytes);
    SignalsDeferred deferred;
    if (error != 0) ::unlinkat(place.directory(), place.name(), 0);
    forget_removal(slot);
    return error != 0 ? Status::failure(kCannotWrite, error) : Status();
  }
  // Only a regular file is replaced: a rename over a device, a FIFO or a
  // directory would put a file in the place of something else.
  struct stat existing;
  if (place.stat(existing) == 0 && !S_ISREG(existing.st_mode)) return Status::failure(kNotRegular);
  return replace_file(place, bytes);
}

// POSIX streams carry bytes as they are.
void use_binary_standard_streams() {}

}  // namespace vx
