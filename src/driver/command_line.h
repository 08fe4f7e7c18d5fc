// The options of vxbullet: --help, --version, --check and --split.
#pragma once

#include <string_view>

#include "platform/exit_status.h"
#include "platform/output_stream.h"

namespace vx {

enum class CommandLineAction {
  run,      // a normal run; argv[1], when present, is the configuration path
  help,     // print the usage text and exit
  version,  // print name, version and licence and exit
  check,    // look at the set-up and report, writing nothing; argv[2] is CONFIG
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::run;
  // --split: every screen to a file of its own.
  bool split = false;
  // The index in argv of the configuration path, the first argument that
  // is no option; argc when there is none.
  int config_index = 1;
};

// Only a first argument that is exactly "--help", "--version", "--check" or
// "--split" is an option, and after "--check" or "--split" the other of the
// two; anything else, "-x" or "--helpme" included, is the configuration path
// as always, and what follows it is ignored.
CommandLine parse_command_line(int argc, const char* const* argv);
CommandLineAction command_line_action(int argc, const char* const* argv);

std::string_view help_text();
std::string_view version_text();

// Writes the text of `action` (help or version) to `standard_output` and
// returns the exit status: 0, or 1 when standard output cannot take it
// (a full disk, a closed pipe), with the reason on `standard_error`.
// `vxbullet --check [--split] [CONFIG]`: the findings on `standard_output`;
// exit status 0 without errors, 1 with one, 2 for more than one CONFIG.
int run_check_command(int argc, const char* const* argv, OutputTarget& standard_output, OutputTarget& standard_error);

int print_information(CommandLineAction action, OutputTarget& standard_output, OutputTarget& standard_error);

}  // namespace vx
