// The program's run: status display, configuration, screen files, the
// bulletin sequence, and the two ways a run ends.
#pragma once

#include <string>
#include <string_view>

#include "platform/exit_status.h"
#include "platform/files/input_files.h"
#include "platform/output_stream.h"
#include "platform/terminal/console.h"

namespace vx {

// The name its messages begin with.
inline constexpr std::string_view kProgram = "vxbullet";

// What a run talks to besides the files its configuration names.
struct ProgramIo {
  Console& console;
  OutputTarget& standard_output;  // the score-file error lines, nothing else
  OutputTarget& standard_error;   // fatal messages when there is no terminal
  InputFiles& score_files;
};

// What a sysop at a terminal is told to do next, each as a message line
// after the reason line. After a run as root refused `path`: run `command`
// as the user who owns it (or its directory, or the current directory),
// "vxbullet: run it as the user who owns the game's files: runuser -u bbs
// -- vxbullet".
std::string root_refusal_advice(const char* path, std::string_view command);
// The login name of whoever owns `path`, or its directory when it is not
// there, or the current directory, the first that is not root; "OWNER"
// when none is known.
std::string owner_to_run_as(const char* path);
// After a configuration that is not there: how to write one.
std::string missing_config_advice();

// Runs the whole job once. Only the first argument after the program name
// is read: the configuration path, "VXBULLET.CFG" when there is none.
// Returns the exit status: 0 after a normal run, 1 after any failure.
int run_program(int argc, const char* const* argv, ProgramIo& io);

}  // namespace vx
