/*
 * Runs a program as a child process under a time limit and reports its output and how it ended.
 * run_program() makes the pipes and forks, and become_program() turns the child into the program.
 * The parent serves the pipes in one poll() loop, waits for the end, calls the after_exit hook and
 * only then reaps the child. program_command() settles the words to execute; shell_command()
 * builds on it, and so do the scripts of path_to_programs().
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

namespace vx::test {
namespace {

// An empty list means no emulator, which is what under_emulator() tests.
std::vector<std::string> emulator_words() {
#ifdef VXBULLET_EMULATOR
  return {VXBULLET_EMULATOR};
#else
  return {};
#endif
}

bool built_here(const std::string& program) {
  // The closing slash keeps a sibling out: for a build directory /b, /b/x matches and /b2/x does
  // not. This compares plain text, so the path must be spelled the way the macro spells it.
  const std::string build = VXBULLET_BUILD_DIR "/";
  return program.compare(0, build.size(), build) == 0;
}

void make_pipe(int fds[2]) {
  // Close-on-exec keeps the pipe ends out of other programs started meanwhile. The copies that
  // dup2() makes for the child's standard streams do not carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
}

// The -1 makes a repeated close do nothing, so run_program() can close its ends at the finish
// whatever happened before.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// In the forked child: standard streams as `options` say, then the
// program. Exits with 126 when the set-up fails, 127 when the exec does.
[[noreturn]] void become_program(const std::string& program, const RunOptions& options, int in, int out, int err) {
  ::setsid();
  // An ignored SIGPIPE would be inherited through exec; the program gets
  // the default, as from cron.
  ::signal(SIGPIPE, SIG_DFL);
  // Both files are opened before the chdir() below, so relative paths start from the test's
  // directory, not from options.directory.
  if (!options.input_file.empty()) in = ::open(options.input_file.c_str(), O_RDONLY);
  if (!options.output_path.empty()) out = ::open(options.output_path.c_str(), O_WRONLY | O_APPEND);
  if (in < 0 || out < 0) ::_exit(126);
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  // Has to follow the dup2() calls, which would open these streams again.
  if (options.close_output) ::close(STDOUT_FILENO);
  if (options.close_error) ::close(STDERR_FILENO);
  for (int fd = 3; fd < 256; ++fd) ::close(fd);
  if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(126);
  std::vector<std::string> words = program_command(program, options.arguments);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

RunResult run_program(const std::string& program, const RunOptions& options) {
  // A child that exits without reading its input must not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  // -1 stands for a pipe that a file replaces; close_fd() and poll() both pass over it.
  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2];
  if (options.input_file.empty()) make_pipe(in_pipe);
  if (options.output_path.empty()) make_pipe(out_pipe);
  make_pipe(err_pipe);
  // Closed before the fork, so the child holds no read end either, and a write to its standard
  // output finds no reader.
  if (options.output_reader_gone) close_fd(out_pipe[0]);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) become_program(program, options, in_pipe[0], out_pipe[1], err_pipe[1]);
  // While the parent kept a write end, the output pipes would never report their end.
  close_fd(in_pipe[0]);
  close_fd(out_pipe[1]);
  close_fd(err_pipe[1]);
  if (options.while_running) options.while_running(pid);

  // The input written and both outputs read together, so that no pipe
  // fills and blocks the child, until the outputs end or the time is up.
  RunResult run;
  auto deadline = std::chrono::steady_clock::now() + options.timeout;
  auto time_left = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  };
  std::size_t written = 0;
  // The loop closes the input pipe only after a write, so with nothing to write the end of input
  // is given here.
  if (in_pipe[1] >= 0 && options.input.empty() && !options.hold_input_open) close_fd(in_pipe[1]);
  // A child that is slow to read must not block the parent in write(), where it could neither
  // drain the outputs nor watch the deadline.
  if (in_pipe[1] >= 0) ::fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  std::string* sinks[2] = {&run.out, &run.err};
  pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {-1, POLLOUT, 0}};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (time_left() <= 0) {
      run.hung = true;
      break;
    }
    // Polled only while input remains: a pipe with room is ready at once, and the loop would spin.
    fds[2].fd = written < options.input.size() ? in_pipe[1] : -1;
    if (::poll(fds, 3, static_cast<int>(time_left())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close_fd(i == 0 ? out_pipe[0] : err_pipe[0]);
        fds[i].fd = -1;
      }
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      ssize_t wrote = ::write(in_pipe[1], options.input.data() + written, options.input.size() - written);
      if (wrote > 0) written += static_cast<std::size_t>(wrote);
      // A failed write, such as EPIPE from a child that stopped reading, counts the input as done
      // so that it is not tried again.
      if (wrote < 0 && errno != EINTR && errno != EAGAIN) written = options.input.size();
      if (written == options.input.size() && !options.hold_input_open) close_fd(in_pipe[1]);
    }
  }

  // The outputs may end before the program does (closed, or a file).
  siginfo_t info{};
  while (!run.hung) {
    // With WNOHANG, waitid() returns 0 even when the child is still running; si_pid, cleared
    // first, tells the two apart. WNOWAIT leaves the ended child unreaped, so its process id stays
    // valid for after_exit.
    info.si_pid = 0;
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) == 0 && info.si_pid == pid) break;
    if (time_left() <= 0) run.hung = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (run.hung) {
    ::kill(pid, SIGKILL);
    ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  }
  // An input held open on request is closed here, after the program has ended.
  close_fd(in_pipe[1]);
  close_fd(out_pipe[0]);
  close_fd(err_pipe[0]);
  if (options.after_exit) options.after_exit(pid);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A run marked hung keeps status -1 even if the program managed to exit just before the kill.
  if (!run.hung && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

std::vector<std::string> program_command(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  if (built_here(program)) words = emulator_words();
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

bool under_emulator() { return !emulator_words().empty(); }

std::string shell_command(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& word : program_command(program, arguments)) {
    if (!line.empty()) line += ' ';
    line += '\'';
    // Nothing is special between single quotes but the quote itself, so each one closes the
    // string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

std::string path_to_programs(const std::string& scratch) {
  namespace fs = std::filesystem;
  if (!under_emulator()) {
    return fs::path(program_path()).parent_path().string() + ":" + fs::path(VXSCORES_PROGRAM).parent_path().string() +
           ":/usr/bin:/bin";
  }
  for (const std::string& program : {program_path(), std::string(VXSCORES_PROGRAM)}) {
    // The script bears the program's own file name, so a PATH search for that name finds the
    // script in `scratch`, which comes first.
    fs::path script = fs::path(scratch) / fs::path(program).filename();
    write_file(script, "#!/bin/sh\nexec " + shell_command(program) + " \"$@\"\n");
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                fs::perms::group_read | fs::perms::others_read);
  }
  return scratch + ":/usr/bin:/bin";
}

}  // namespace vx::test
