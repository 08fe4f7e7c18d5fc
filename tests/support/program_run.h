// Runs a built program as a child process the way a scheduler starts it:
// no terminal, standard input and output not a console, in a directory of
// the test's choosing. One interface, a POSIX and a Win32 implementation.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vx::test {

struct RunOptions {
  std::vector<std::string> arguments{};
  // The working directory; empty: this process's.
  std::string directory{};
  // The bytes on standard input, through a pipe closed after them.
  std::string input{};
  // Standard input from this file instead.
  std::string input_file{};
  // The pipe of `input` stays open until the program ends, so that the
  // program sees no end of its input.
  bool hold_input_open = false;
  // Standard output appended to this existing file (a log, /dev/full)
  // instead of a pipe.
  std::string output_path{};
  // Standard output a pipe whose reader has already gone.
  bool output_reader_gone = false;
  // Standard output or standard error closed, as some schedulers start jobs.
  bool close_output = false;
  bool close_error = false;
  // Called with the program's process id once it has been started.
  std::function<void(int)> while_running{};
  // Called with the process id once the program has ended, before the
  // process is reaped (its /proc entry still there).
  std::function<void(int)> after_exit{};
  // A run that takes longer is killed and marked hung.
  std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

struct RunResult {
  int status = -1;  // the exit status; -1 when it did not exit
  int signal = 0;   // the signal that ended it (POSIX)
  bool hung = false;
  std::string out{};
  std::string err{};
};

// Starts `program` as `options` say and waits for it. POSIX: in a session
// of its own, so it has no controlling terminal and cannot open /dev/tty.
// Windows: a detached process, without a console.
RunResult run_program(const std::string& program, const RunOptions& options = {});

// The command line that starts `program` with `arguments`. In a cross build
// run under qemu-user a program of this build (one in the build directory)
// gets the emulator's words before it; a program of the build machine
// (/bin/sh, /usr/bin/env) is started as it is. run_program starts every
// program through this.
std::vector<std::string> program_command(const std::string& program, const std::vector<std::string>& arguments = {});

// True in a cross build whose tests and programs run under an emulator
// (qemu-user): /proc then shows the emulator's executable, not the
// program's, and the C library finds only what the cross compiler's target
// directory holds (no iconv converter modules, say).
bool under_emulator();

#ifndef _WIN32
// The same command as one line for sh, each word quoted.
std::string shell_command(const std::string& program, const std::vector<std::string>& arguments = {});

// A PATH value in which `vxbullet` and `vxscores` are the programs under
// test, followed by /usr/bin and /bin: their build directories or, under
// an emulator, `scratch`, where scripts of those names start them through
// it.
std::string path_to_programs(const std::string& scratch);
#else
// The directory of the running test program, where the built programs and
// the Windows tests' helpers sit.
std::string program_directory();
#endif

}  // namespace vx::test
