/*
 * Turns the argument list into a CommandLine and carries out the actions that are not a normal
 * run. parse_command_line only classifies: it prints nothing and touches no file, and leaves a
 * mistake in `problem` for run_command to report. Arguments are kept as indexes into argv, where
 * an index equal to argc means the argument was left out. run_command reports a bad line, hands
 * over a check, enters the -C directory and only then does the rest, and that order matters.
 */
#include "driver/command_line.h"

#include <cstring>
#include <string>

#include "driver/driver.h"
#include "driver/init_command.h"
#include "driver/setup_check.h"
#include "platform/files/file_place.h"
#include "platform/files/trust_policy.h"
#include "platform/message_sink.h"
#include "version.h"

namespace vx {

// Options are recognised by position, not searched for, so a later argument that looks like one
// can still be a path. For `vxbullet -C d --split --check x.cfg`, `first` is 3, the option loop
// takes 3 and 4, and config_index ends at 5.
CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine line;
  // Tests the range and for null itself, so the code below may ask about positions past the end of
  // argv.
  auto is = [&](int index, const char* option) {
    return index < argc && argv[index] != nullptr && std::strcmp(argv[index], option) == 0;
  };
  // Returns a copy of `line` as filled so far, so after a bad line the fields other than `action`
  // and `problem` may be incomplete.
  auto bad = [&](const char* problem) {
    line.action = CommandLineAction::bad;
    line.problem = problem;
    return line;
  };
  int first = 1;
  if (is(1, "-C")) {
    if (argc < 3 || argv[2] == nullptr) return bad("-C needs a directory: vxbullet -C DIR [OPTION]... [CONFIG]");
    line.directory = argv[2];
    // Everything after this counts from `first`, so the rest is read the same with or without -C
    // DIR.
    first = 3;
  }
  line.config_index = first;
  if (is(first, "--help")) line.action = CommandLineAction::help;
  if (is(first, "--version")) line.action = CommandLineAction::version;
  // --help and --version end the parsing here; whatever follows them is ignored and is no error.
  if (line.action != CommandLineAction::run) return line;
  static constexpr char kInitWithCheck[] =
      "--init and --check do not go together: write the configuration, then check it";
  if (is(first, "--init")) {
    line.action = CommandLineAction::init;
    // The index is held at argc when there is no such argument, which run_command reads as null.
    line.package_index = first + 1 < argc ? first + 1 : argc;
    line.config_index = first + 2 < argc ? first + 2 : argc;
    // Looks at every remaining argument, so --check is refused even where the package or the path
    // would stand.
    for (int index = first + 1; index < argc; ++index) {
      if (is(index, "--check")) return bad(kInitWithCheck);
    }
    // A configuration cannot hold options: what it needs is written in it.
    if (is(first + 2, "--split")) {
      return bad("--init takes no --split: the configuration it writes says whether runs take it");
    }
    // With `first` at 1, `vxbullet --init mystic my.cfg` has argc 4, the most allowed; a fifth
    // argument is refused.
    if (argc > first + 3) return bad("--init takes a package and at most one configuration path");
    return line;
  }
  // Two rounds are enough for the two options in either order. Each is taken once: in `--check
  // --check` the second one fails its guard, ends the loop and becomes the configuration path.
  for (int index = first; index <= first + 1; ++index) {
    if (line.action != CommandLineAction::check && is(index, "--check")) {
      line.action = CommandLineAction::check;
    } else if (!line.split && is(index, "--split")) {
      line.split = true;
    } else {
      break;
    }
    line.config_index = index + 1;
  }
  // Matters when argc is 0: config_index would be 1, and the count argc - config_index in
  // run_check_command would be negative.
  if (line.config_index > argc) line.config_index = argc;
  // The --init branch above sees only an --init that comes first; this catches `--check --init`
  // and `--check --split --init`.
  if (line.action == CommandLineAction::check && is(line.config_index, "--init")) return bad(kInitWithCheck);
  return line;
}

// Shown for --help and passed along with each usage error. The package names and exit statuses are
// written out by hand, so a new row in kBbsPackages or a changed status has to be entered here as
// well.
std::string_view help_text() {
  return "Usage: vxbullet [-C DIR] [--split] [CONFIG]\n"
         "  or:  vxbullet [-C DIR] --check [--split] [CONFIG]\n"
         "  or:  vxbullet [-C DIR] --init [PACKAGE [CONFIG]]\n"
         "  or:  vxbullet --help | --version\n"
         "Write the Vexo card game's bulletin screens: the all-time and last month's\n"
         "best players, the top ten and the ten best single games, as an ANSI colour\n"
         "screen, a code page 437 text screen and a RIPscrip screen.\n"
         "\n"
         "CONFIG is the configuration file, VXBULLET.CFG in the current directory when\n"
         "it is left out. Its 22 settings name the three screen files (or NONE), their\n"
         "colours and a header and footer line; see vxbullet.cfg(5).\n"
         "\n"
         "Reads the score files VALLTIME.DAT, VEXO.MB4, VEXO.SCR and GAMEHIGH.DAT from\n"
         "the current directory, so run it in the game's directory (or give -C DIR).\n"
         "A missing score file is reported on standard output and the run goes on.\n"
         "Writes the screen files that CONFIG names, replacing what they held.\n"
         "\n"
         "On a terminal a short status display is drawn; without one (cron, a service)\n"
         "a fatal error and its reason are printed on standard error.\n"
         "\n"
         "  -C DIR         change to the directory DIR before anything else, as the\n"
         "                 first two arguments only; the rest is read as without it\n"
         "      --init     write CONFIG for the BBS package PACKAGE, with its screen\n"
         "                 file names and its clear-screen and pause codes, never\n"
         "                 over a file that is there, and say where the package wants\n"
         "                 the files and whether runs take --split; without PACKAGE,\n"
         "                 list the packages (synchronet, mystic, pcboard, wwiv,\n"
         "                 enigma, daydream, and plain for any other)\n"
         "      --check    look at the set-up instead of running: read CONFIG as a run\n"
         "                 does, the score files and the places of the screen files,\n"
         "                 and print each problem as CONFIG:LINE: error: TEXT or\n"
         "                 CONFIG:LINE: warning: TEXT (FILE: ... for a score file),\n"
         "                 then a summary line; writes and creates nothing, and holds\n"
         "                 a score file's lock only while it tests it\n"
         "      --split    write every screen to a file of its own: each screen path\n"
         "                 gives three, in the order high scores, top ten, single\n"
         "                 game, named by replacing each # of the file name with 1,\n"
         "                 2, 3, or else by putting the digit before the extension\n"
         "                 (vexo.ans: vexo1.ans, vexo2.ans, vexo3.ans); with --check,\n"
         "                 look at those files\n"
         "      --help     display this help and exit\n"
         "      --version  output version information and exit\n"
         "Only these, given as the first argument after -C DIR (--check and --split\n"
         "also together, in either order), are options; any other first argument is\n"
         "the configuration path (write ./--help for a file of that name).\n"
         "\n"
         "Exit status:\n"
         " 0  every screen file was written whole (--check: no errors found; --init:\n"
         "    the configuration was written)\n"
         " 1  the configuration file or DIR could not be read or holds fewer than 22\n"
         "    settings, a score file that is there could not be read, a screen file\n"
         "    could not be opened or written, or as root a file others could change\n"
         "    was refused (--check: at least one error found; --init: CONFIG is there\n"
         "    or cannot be made)\n"
         " 2  a bad command line: --check with more than one CONFIG, an unknown\n"
         "    PACKAGE, -C without DIR, --init with --check, --split or two CONFIGs\n"
         "\n"
         "See also: vxbullet(1), vxbullet.cfg(5), vxscores(1).\n";
}

// VXBULLET_VERSION must be a string literal, since it is joined to its neighbours at compile time.
std::string_view version_text() {
  return "vxbullet " VXBULLET_VERSION
         "\n"
         "Copyright (c) the vxbullet authors.\n"
         "Licence: MIT. This is free software: you are free to change and\n"
         "redistribute it. There is NO WARRANTY, to the extent permitted by law.\n";
}

namespace {

// `vxbullet --check [--split] [CONFIG]`: the findings on `standard_output`;
// exit status 0 without errors, 1 with one, 2 for more than one CONFIG.
int run_check_command(const CommandLine& line, int argc, const char* const* argv, OutputTarget& standard_output,
                      OutputTarget& standard_error) {
  // The difference is the number of arguments from the path on: `vxbullet --check a b` has argc 4
  // and config_index 2, so 2 are left and it is refused.
  if (argc - line.config_index > 1) {
    return MessageSink(kProgram, standard_error)
        .usage_error("--check takes at most one configuration path", help_text());
  }
  // Null stands for a path left out; the choice of a default is left to run_setup_check.
  const char* config_path = line.config_index < argc ? argv[line.config_index] : nullptr;
  // The directory is handed on by name, because run_command has not entered it for a check.
  return run_setup_check(config_path, line.split, standard_output, standard_error, line.directory);
}

}  // namespace

// Returns the exit status. It expects an action other than `run`: whatever the branches do not
// take ends in print_information, which would answer with the version text.
int run_command(const CommandLine& line, int argc, const char* const* argv, OutputTarget& standard_output,
                OutputTarget& standard_error, bool advise) {
  // Comes first so that a bad command line never changes the directory or writes a file.
  if (line.action == CommandLineAction::bad)
    return MessageSink(kProgram, standard_error).usage_error(line.problem, help_text());
  // --check reports a directory it cannot enter as a finding of its own.
  if (line.action == CommandLineAction::check) {
    return run_check_command(line, argc, argv, standard_output, standard_error);
  }
  // Has to come before --init, whose relative configuration path is meant to be inside DIR. It
  // applies to --help and --version too, so these fail when DIR cannot be entered.
  if (line.directory != nullptr) {
    // Declared outside the `if` because enter_directory and, after a refusal, refused_itself both
    // work on the same place.
    FilePlace directory_place;
    if (Status entered = TrustPolicy::here().enter_directory(directory_place, line.directory); !entered.ok()) {
      // As root: DIR itself is the current directory refused, "."; a link
      // on the way there is refused as DIR.
      bool itself = entered.what() == kWritableByOthers && TrustPolicy::refused_itself(directory_place, line.directory);
      (void)MessageSink(kProgram, standard_error)
          .say(std::string(itself ? "." : line.directory) + ": " +
               (entered.what() == kWritableByOthers ? entered.what() : std::strerror(entered.error())));
      return kExitFailure;
    }
  }
  if (line.action == CommandLineAction::init) {
    // Null for an argument left out; without a package, --init lists the packages.
    const char* package = line.package_index < argc ? argv[line.package_index] : nullptr;
    const char* config_path = line.config_index < argc ? argv[line.config_index] : nullptr;
    return run_init_command(package, config_path, standard_output, standard_error, advise, line.directory);
  }
  // Reached for --help and --version.
  return print_information(line.action, standard_output, standard_error);
}

int print_information(CommandLineAction action, OutputTarget& standard_output, OutputTarget& standard_error) {
  // Any action but `help` gives the version text.
  std::string_view text = action == CommandLineAction::help ? help_text() : version_text();
  // write_all gives 0 or an error number. A failed write, such as to a full disk, therefore ends
  // with a failure status and its reason on standard error, and a script can notice that the text
  // was not delivered.
  int error = standard_output.write_all(text.data(), text.size());
  if (error == 0) return kExitSuccess;
  (void)MessageSink(kProgram, standard_error).say(std::string("cannot write standard output: ") + std::strerror(error));
  return kExitFailure;
}

}  // namespace vx
