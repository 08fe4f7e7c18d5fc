// The system calls under the platform layer, shared by its files: one write
// loop, and on Windows one mapping of system errors and one conversion of
// paths.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vx {

#ifdef _WIN32
// Room for any path a setting or an argument can hold, in UTF-16.
inline constexpr int kWidePathChars = 1024;

// Writes all `size` bytes to the handle; returns 0 or an errno value.
int write_handle(void* handle, const char* data, std::size_t size);
// The errno value that stands for a system error code, so that messages
// give the same reasons as on POSIX.
int errno_of(unsigned long error);
// errno_of the calling thread's last system error (GetLastError).
int last_errno();
// A path as bytes in the active code page, as a DOS-era configuration file
// and the narrow command line hold them, in UTF-16. False when it cannot
// be converted (too long, or empty).
bool widen(const char* path, wchar_t (&wide)[kWidePathChars]);
#else
// Makes the system call `call` again for as long as a signal interrupts it
// (-1 with EINTR); gives its last result, with errno as it left it.
template <typename Call>
auto retry_on_signal(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// Writes all `size` bytes to the descriptor, going on after a signal;
// returns 0 or the errno value of the failure.
int write_fd(int fd, const char* data, std::size_t size);
// Writes all of `bytes`, syncs (where the file can be synced) and closes
// `fd`; returns 0 or the errno value of the first failure.
int write_sync_close(int fd, std::string_view bytes);
// Whether the file `info` describes is root's alone: owned by root, with no
// group or other write bit.
bool owned_by_root_alone(const struct stat& info);
// The standard output or error descriptor that writes to the same regular
// file as `file` describes (a cron log), or -1.
int standard_stream_of(const struct stat& file);
// Takes a screen file's locks (flock LOCK_EX and a whole-file write record
// lock) on `fd` without waiting; false when another holder refuses them.
bool lock_like_screen_file(int fd);
// Takes an exclusive flock on `fd` without waiting, and tests that no
// other process holds a record lock anywhere in the file (which a
// descriptor opened for reading can test but not take); false when
// either is held.
bool lock_unless_held(int fd);
#endif

}  // namespace vx
