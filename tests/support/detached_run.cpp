/*
 * Runs a program as a child in its own session and collects its output, and holds file locks for
 * other code to run into. run_detached() forks, connects the child's standard streams, writes the
 * input, drains the output pipes and then reaps the child. HeldRecordLock keeps a second process
 * alive to own its lock, with one pipe for the answer and one for the release. Under an emulator,
 * path_to_programs() writes wrapper scripts for a PATH search to find.
 */
#include "support/detached_run.h"

#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vx::test {
namespace {

void write_input(int fd, const std::string& input) {
  // A child that exits without reading its input must not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  // write() may take less than it is offered, so the loop goes on from `done`. With SIGPIPE
  // ignored, a reader that has gone shows as a failed write, which ends the loop.
  std::size_t done = 0;
  while (done < input.size()) {
    ssize_t wrote = ::write(fd, input.data() + done, input.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  ::close(fd);
}

// Reads both pipes to their ends together, so neither fills and blocks the
// child.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  // poll() passes over negative descriptors, so -1 marks a pipe that has ended, or one that was
  // never made because the output goes to a file.
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open_count = (out_fd >= 0) + (err_fd >= 0);
  if (out_fd < 0) fds[0].fd = -1;
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: once the writers are gone poll() may report
      // POLLHUP alone, and the read returning 0 is what retires the pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      } else {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
}

}  // namespace

// An exit status of 126 can mean that the set-up in the child failed, and 127 that the exec did; a
// program may also return these itself.
DetachedResult run_detached(const std::string& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& directory, const std::string& input,
                            const std::string& output_path) {
  int in_pipe[2], out_pipe[2] = {-1, -1}, err_pipe[2];
  if (::pipe(in_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  if (output_path.empty() && ::pipe(out_pipe) != 0) throw std::runtime_error("pipe");

  std::string dir = directory.string();

  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::setsid();
    ::dup2(in_pipe[0], STDIN_FILENO);
    if (output_path.empty()) {
      ::dup2(out_pipe[1], STDOUT_FILENO);
    } else {
      // Opened before the chdir() below, so a relative path starts from the test's directory.
      // Without O_CREAT the file must already exist.
      int fd = ::open(output_path.c_str(), O_WRONLY | O_APPEND);
      if (fd < 0) ::_exit(126);
      ::dup2(fd, STDOUT_FILENO);
    }
    ::dup2(err_pipe[1], STDERR_FILENO);
    // This includes the original pipe ends. A child that kept the write end of its own input pipe
    // would never see that input end.
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    exec_program(program, arguments);
  }
  ::close(in_pipe[0]);
  ::close(err_pipe[1]);
  // The parent's copies of the write ends have to go, or drain() would wait for an end of file
  // that cannot come.
  if (out_pipe[1] >= 0) ::close(out_pipe[1]);
  write_input(in_pipe[1], input);

  DetachedResult result;
  drain(out_pipe[0], err_pipe[0], result.standard_output, result.standard_error);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

void exec_program(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = program_command(program, arguments);
  // These pointers lead into the strings of `words`, which must stay unchanged until execv(); the
  // closing null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

std::string path_to_programs(const std::filesystem::path& scratch) {
  if (!under_emulator()) {
    return std::filesystem::path(program_path()).parent_path().string() + ":" +
           std::filesystem::path(VXSCORES_PROGRAM).parent_path().string() + ":/usr/bin:/bin";
  }
  for (const std::string& program : {program_path(), std::string(VXSCORES_PROGRAM)}) {
    std::filesystem::path script = scratch / std::filesystem::path(program).filename();
    // exec puts the command in the shell's place under the same process id, and "$@" hands on
    // arguments with spaces intact.
    write_file(script, "#!/bin/sh\nexec " + shell_command(program) + " \"$@\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_exec |
                                             std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  }
  return scratch.string() + ":/usr/bin:/bin";
}

HeldLock::HeldLock(const std::filesystem::path& path, int operation) {
  // Close-on-exec keeps a program started meanwhile from inheriting the descriptor, which would
  // keep the flock alive after this object.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // LOCK_NB turns a conflict into a failure at once, seen through locked(), instead of a wait.
  locked_ = fd_ >= 0 && ::flock(fd_, operation | LOCK_NB) == 0;
}

HeldLock::~HeldLock() {
  if (fd_ >= 0) ::close(fd_);
}

// Classic record locks belong to a process and do not conflict within it, so a child takes the
// lock. The constructor waits for its answer, so the outcome is settled on return.
HeldRecordLock::HeldRecordLock(const std::filesystem::path& path, short type, long long start, long long length,
                               Kind kind) {
  int ready[2], release[2];
  if (::pipe(ready) != 0) return;
  if (::pipe(release) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    int fd = ::open(path.c_str(), O_RDWR);
    // Zeroed because F_OFD_SETLK requires l_pid to be 0.
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(start);
    lock.l_len = static_cast<off_t>(length);
    int command = F_SETLK;
#ifdef F_OFD_SETLK
    if (kind == open_file_description) command = F_OFD_SETLK;
#endif
    char taken = fd >= 0 && ::fcntl(fd, command, &lock) == 0 ? '1' : '0';
    if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
    char ignored;
    // The child stays here holding the lock until the parent closes the write end; read() then
    // returns 0, and exiting drops the lock.
    while (::read(release[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  if (pid < 0) {
    ::close(ready[0]);
    ::close(release[1]);
    return;
  }
  pid_ = pid;
  release_fd_ = release[1];
  // Stays '0' if the child dies before answering, since read() then returns 0 and stores nothing.
  char taken = '0';
  while (::read(ready[0], &taken, 1) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
  locked_ = taken == '1';
}

HeldRecordLock::~HeldRecordLock() {
  // Close first, then wait: the other way round both processes would wait for each other. After
  // waitpid() the lock is gone.
  if (release_fd_ >= 0) ::close(release_fd_);
  if (pid_ > 0) {
    int status;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace vx::test
