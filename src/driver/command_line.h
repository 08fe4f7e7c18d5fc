// The options of vxbullet: --help, --version and --check.
#pragma once

#include <string_view>

#include "platform/output_stream.h"

namespace vx {

enum class CommandLineAction {
  run,      // a normal run; argv[1], when present, is the configuration path
  help,     // print the usage text and exit
  version,  // print name, version and licence and exit
  check,    // look at the set-up and report, writing nothing; argv[2] is CONFIG
};

inline constexpr int kExitUsage = 2;

// Only a first argument that is exactly "--help", "--version" or "--check"
// is an option; anything else, "-x" or "--helpme" included, is the configuration
// path as always.
CommandLineAction command_line_action(int argc, const char* const* argv);

std::string_view help_text();
std::string_view version_text();

// Writes the text of `action` (help or version) to `standard_output` and
// returns the exit status: 0, or 1 when standard output cannot take it
// (a full disk, a closed pipe), with the reason on `standard_error`.
// `vxbullet --check [CONFIG]`: the findings on `standard_output`; exit
// status 0 without errors, 1 with one, 2 for more than one CONFIG.
int run_check_command(int argc, const char* const* argv, OutputTarget& standard_output, OutputTarget& standard_error);

int print_information(CommandLineAction action, OutputTarget& standard_output, OutputTarget& standard_error);

}  // namespace vx
