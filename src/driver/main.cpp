// vxbullet: turns the Vexo card game's score files into bulletin screens.
#include <csignal>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "driver/driver.h"
#include "platform/input_files.h"
#include "platform/locked_file.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
#ifndef _WIN32
  // Standard input, output or error closed by whoever started the run would
  // give their numbers to the first files opened, and the score-file lines
  // or an error message would land in a screen file. /dev/null takes them.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF && open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) break;
  }
#endif
#ifdef SIGPIPE
  // A pipe whose reader has gone must fail the write, not kill the run: a
  // screen file then gets its write error, and standard output's lines are
  // not worth a half-written bulletin.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  vx::Console& console = vx::open_console();
  vx::StandardStream standard_output(vx::StandardStream::output);
  vx::StandardStream standard_error(vx::StandardStream::error);
  // Score-file lines printed on the console's terminal move its cursor.
  vx::TerminalEcho echoed(standard_output, console);
  vx::OutputTarget& out = console.is_terminal() && standard_output.is_terminal()
                              ? static_cast<vx::OutputTarget&>(echoed)
                              : standard_output;
  static vx::DiskFiles score_files;
  vx::ProgramIo io{console, out, standard_error, score_files};
  return vx::run_program(argc, argv, io);
}
