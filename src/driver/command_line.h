// The options of vxbullet: -C DIR, --help, --version, --check, --split and
// --init.
#pragma once

#include <string_view>

#include "platform/exit_status.h"
#include "platform/output_stream.h"

namespace vx {

enum class CommandLineAction {
  run,      // a normal run; argv[1], when present, is the configuration path
  help,     // print the usage text and exit
  version,  // print name, version and licence and exit
  check,    // look at the set-up and report, writing nothing
  init,     // write a configuration for a BBS package
  bad,      // a bad command line: `problem` says why
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::run;
  // --split: every screen to a file of its own.
  bool split = false;
  // The index in argv of the configuration path, the first argument that
  // is no option; argc when there is none.
  int config_index = 1;
  // -C DIR, as the first two arguments: the directory the run changes to
  // before anything else; nullptr without it.
  const char* directory = nullptr;
  // --init: the index in argv of PACKAGE; argc when there is none.
  int package_index = 0;
  // Why the command line is bad (action bad), for the message.
  const char* problem = nullptr;
};

// "-C DIR" is an option only as the first two arguments; what follows it is
// read as a command line without it. Then only a first argument that is
// exactly "--help", "--version", "--init", "--check" or "--split" is an
// option, and after "--check" or "--split" the other of the two; anything
// else, "-x", "-Cfoo" or "--helpme" included, is the configuration path as
// always, and what follows it is ignored. "--init PACKAGE [CONFIG]" takes
// nothing more: --check with it, or --split as its CONFIG, is a bad command
// line, and so is "-C" without a directory.
CommandLine parse_command_line(int argc, const char* const* argv);

// The commands that are not a run: a bad command line (its message and the
// usage line on `standard_error`, exit status 2), --help, --version,
// --check and --init, each after -C DIR has been entered. `advise` (standard
// error is a terminal) adds what to do next to a refusal. Returns the exit
// status.
int run_command(const CommandLine& line, int argc, const char* const* argv, OutputTarget& standard_output,
                OutputTarget& standard_error, bool advise = false);

std::string_view help_text();
std::string_view version_text();

// Writes the text of `action` (help or version) to `standard_output` and
// returns the exit status: 0, or 1 when standard output cannot take it
// (a full disk, a closed pipe), with the reason on `standard_error`.

int print_information(CommandLineAction action, OutputTarget& standard_output, OutputTarget& standard_error);

}  // namespace vx
