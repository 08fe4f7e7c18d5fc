// POSIX test helpers: a built program run as a child with no controlling
// terminal, the way cron runs it, and a lock held as another process would.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vx::test {

struct DetachedResult {
  int exit_status = -1;  // -1 when the child did not exit normally
  std::string standard_output;
  std::string standard_error;
};

// Starts `program` with `arguments` in `directory`, in a new session (so it
// has no controlling terminal and cannot open /dev/tty), with `input` on
// standard input. `output_path`, when given, receives standard output
// instead of a pipe, opened for appending (to point it at /dev/full, or at a
// log file, say).
DetachedResult run_detached(const std::string& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& directory, const std::string& input = "",
                            const std::string& output_path = "");

// In a forked child: replaces the process with `program` and `arguments`,
// started as program_command() says; exits with 127 when it cannot.
[[noreturn]] void exec_program(const std::string& program, const std::vector<std::string>& arguments);

// A PATH value in which `vxbullet` and `vxscores` are the programs under
// test, followed by /usr/bin and /bin: their build directories or, under
// an emulator, `scratch`, where scripts of those names start them through
// it.
std::string path_to_programs(const std::filesystem::path& scratch);

// A flock held by this process, as the game (another process) would hold
// it; released when the object goes.
class HeldLock {
 public:
  HeldLock(const std::filesystem::path& path, int operation);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

// A fcntl record lock held by a child process, as a DOS emulator running
// the game or a BBS program would hold it; released when the object goes.
class HeldRecordLock {
 public:
  enum Kind { classic, open_file_description };
  // `type` F_RDLCK or F_WRLCK on `length` bytes from `start` (0: to the end).
  HeldRecordLock(const std::filesystem::path& path, short type, long long start, long long length, Kind kind);
  ~HeldRecordLock();
  HeldRecordLock(const HeldRecordLock&) = delete;
  HeldRecordLock& operator=(const HeldRecordLock&) = delete;
  bool locked() const { return locked_; }

 private:
  int pid_ = -1;
  int release_fd_ = -1;
  bool locked_ = false;
};

}  // namespace vx::test
