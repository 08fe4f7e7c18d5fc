/*
 * Checks how the program's arguments are read and what the help and version texts print, at two
 * levels. The first tests call parse_command_line and print_information directly, with in-memory
 * targets standing in for standard output and standard error. The CommandLineProgram tests then
 * start the built program in a temporary directory of their own and compare its exit status and
 * both outputs. That second level shows the parsed action really reaching the process: an option
 * that is not an exact match travels on as a configuration path, and is opened or reported as
 * missing.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/memory_files.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace vx {
namespace {

using test::run_program;
using test::RunResult;
using test::TempDir;

// Each row is parsed as a full argument list and compared by action, split flag and configuration
// path. A row that leaves out its last fields expects no split and no path, so {{"--check"},
// check} also asserts that no configuration was named.
TEST(CommandLine, OnlyExactLeadingArgumentsAreOptions) {
  struct Case {
    std::vector<const char*> arguments;
    CommandLineAction expected;
    bool split = false;
    const char* config = nullptr;  // the argument taken as the configuration path
  };
  using enum CommandLineAction;
  const Case cases[] = {
      {{}, run},
      {{"--help"}, help},
      {{"--version"}, version},
      {{"--help", "other.cfg"}, help},
      {{"--version", "--help"}, version},
      {{"-x"}, run, false, "-x"},
      {{"-h"}, run, false, "-h"},
      {{"-V"}, run, false, "-V"},
      {{"--HELP"}, run, false, "--HELP"},
      {{"--helpme"}, run, false, "--helpme"},
      {{"--versio"}, run, false, "--versio"},
      {{"--help "}, run, false, "--help "},
      {{"VXBULLET.CFG", "--help"}, run, false, "VXBULLET.CFG"},
      {{"--check"}, check},
      {{"--check", "other.cfg"}, check, false, "other.cfg"},
      {{"--check="}, run, false, "--check="},
      {{"other.cfg", "--check"}, run, false, "other.cfg"},
      // --split before the path, alone or with --check in either order.
      {{"--split"}, run, true},
      {{"--split", "other.cfg"}, run, true, "other.cfg"},
      {{"--check", "--split", "other.cfg"}, check, true, "other.cfg"},
      {{"--split", "--check", "other.cfg"}, check, true, "other.cfg"},
      {{"--split", "--check"}, check, true},
      {{"other.cfg", "--split"}, run, false, "other.cfg"},
      {{"--check", "other.cfg", "--split"}, check, false, "other.cfg"},
      {{"--split", "--split"}, run, true, "--split"},
      {{"--check", "--check"}, check, false, "--check"},
      {{"--split", "--help"}, run, true, "--help"},
      {{"--split="}, run, false, "--split="},
      {{"--SPLIT"}, run, false, "--SPLIT"},
      // -C DIR only as the first two arguments, and --init only first
      // after it; other spellings are file names.
      {{"-C", "game"}, run},
      {{"-C", "game", "--split", "x.cfg"}, run, true, "x.cfg"},
      {{"-C", "game", "--check", "--split"}, check, true},
      {{"-C", "game", "--help"}, help},
      {{"-C", "game", "-C", "other"}, run, false, "-C"},
      {{"-C"}, bad},
      {{"-Cgame"}, run, false, "-Cgame"},
      {{"-c", "game"}, run, false, "-c"},
      {{"--split", "-C", "game"}, run, true, "-C"},
      {{"--init"}, init},
      {{"--init", "wwiv", "x.cfg"}, init, false, "x.cfg"},
      {{"-C", "game", "--init", "wwiv"}, init},
      {{"--Init", "wwiv"}, run, false, "--Init"},
      {{"--split", "--init"}, run, true, "--init"},
      {{"--init", "wwiv", "--check"}, bad},
      {{"--check", "--init"}, bad},
      {{"--check", "--split", "--init"}, bad},
      {{"--init", "enigma", "--split"}, bad},
  };
  for (const Case& c : cases) {
    // The program name takes index 0, so config_index counts as it does in main. Unlike main's
    // argv, the vector has no null pointer after its last element, so the parser has to stay below
    // argc.
    std::vector<const char*> argv = {"vxbullet"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    int argc = static_cast<int>(argv.size());
    std::string label;
    for (const char* a : c.arguments) label += std::string(a) + " ";
    CommandLine line = parse_command_line(argc, argv.data());
    EXPECT_EQ(line.action, c.expected) << label;
    // For these three actions nothing is asserted about split or config_index, so rows that expect
    // them leave those fields at their defaults. For init both are still compared.
    if (c.expected == help || c.expected == version || c.expected == bad) continue;
    EXPECT_EQ(line.split, c.split) << label;
    // An index equal to argc means that no path was given. A larger one has to be caught here,
    // because the next line would turn it into "(none)" as well and the row could pass.
    ASSERT_LE(line.config_index, argc) << label;
    // With --check other.cfg argc is 3 and index 2 gives "other.cfg"; with --check alone argc is 2
    // and index 2 is past the end, giving "(none)".
    std::string config = line.config_index < argc ? argv[static_cast<std::size_t>(line.config_index)] : "(none)";
    EXPECT_EQ(config, c.config != nullptr ? c.config : "(none)") << label;
  }
}

TEST(CommandLine, HelpNamesTheArgumentTheFilesAndTheExitStatuses) {
  StringTarget out, err;
  EXPECT_EQ(print_information(CommandLineAction::help, out, err), 0);
  // rfind with position 0 can match only at the very start, so the usage line has to be the first
  // thing printed.
  EXPECT_EQ(out.data.rfind("Usage: vxbullet [-C DIR] [--split] [CONFIG]\n", 0), 0u);
  for (const char* piece :
       {"VXBULLET.CFG", "VALLTIME.DAT", "VEXO.MB4", "VEXO.SCR", "GAMEHIGH.DAT", "--help", "--version", "--split",
        "vxbullet [-C DIR] --check [--split] [CONFIG]", "vxbullet [-C DIR] --init [PACKAGE [CONFIG]]",
        "CONFIG:LINE: error: TEXT", "Exit status:", " 0 ", " 1 ", " 2 "}) {
    // Pieces may stand anywhere and in any order. The statuses are searched with a space on both
    // sides, so a digit inside a word or a longer number does not count.
    EXPECT_NE(out.data.find(piece), std::string::npos) << piece;
  }
  EXPECT_EQ(err.data, "");
}

TEST(CommandLine, VersionGivesNameVersionAndLicence) {
  StringTarget out, err;
  EXPECT_EQ(print_information(CommandLineAction::version, out, err), 0);
  // The version is spelled out here and again in the program's test below; a new version number
  // has to change both.
  EXPECT_EQ(out.data.substr(0, out.data.find('\n')), "vxbullet 1.10");
  EXPECT_NE(out.data.find("MIT"), std::string::npos);
  EXPECT_EQ(err.data, "");
}

TEST(CommandLine, UnwritableStandardOutputIsAFailure) {
  for (CommandLineAction action : {CommandLineAction::help, CommandLineAction::version}) {
    StringTarget out, err;
    // Makes writing to the target fail with this errno value. The failure must turn into status 1
    // and a line on the other target, as standard output can no longer carry it.
    out.fail_with = ENOSPC;
    EXPECT_EQ(print_information(action, out, err), 1);
    EXPECT_EQ(err.data.rfind("vxbullet: cannot write standard output: ", 0), 0u) << err.data;
  }
}

// The built program, run without a terminal.

TEST(CommandLineProgram, HelpAndVersionPrintOnStandardOutputOnlyAndExitZero) {
  TempDir dir;
  for (const char* option : {"--help", "--version"}) {
    RunResult result = run_program(VXBULLET_PROGRAM, {.arguments = {option}, .directory = dir.path()});
    EXPECT_EQ(result.status, 0) << option;
    EXPECT_EQ(result.err, "") << option;
    EXPECT_NE(result.out, "") << option;
  }
  RunResult version = run_program(VXBULLET_PROGRAM, {.arguments = {"--version"}, .directory = dir.path()});
  EXPECT_EQ(version.out.rfind("vxbullet 1.10\n", 0), 0u);
  // Nothing was read or written in the directory.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CommandLineProgram, HelpOnAFullDiskExitsOne) {
  TempDir dir;
  // On Linux /dev/full can be opened, but writing to it fails with ENOSPC, so the failure appears
  // when the text is written and not when the output is opened.
  RunResult result =
      run_program(VXBULLET_PROGRAM, {.arguments = {"--help"}, .directory = dir.path(), .output_path = "/dev/full"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot write standard output"), std::string::npos);
}

TEST(CommandLineProgram, AConfigurationFileNamedLikeAnOptionIsStillAPath) {
  TempDir dir;
  // Only the text screen file, no header or footer.
  std::string config = "NONE\nout.msg\nNONE\n40\n";
  // Four settings above, eight pairs here and two below make 4 + 16 + 2 = 22, the number a
  // complete configuration needs; one fewer and the run would stop before writing out.msg.
  for (int i = 0; i < 8; ++i) config += "1\n37\n";
  config += "NONE\nNONE\n";
  test::write_file(dir / "-x", config);

  RunResult result = run_program(VXBULLET_PROGRAM, {.arguments = {"-x"}, .directory = dir.path()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // No score files there: each is reported, the run goes on.
  EXPECT_EQ(result.out,
            "\nError Opening Score Data File VEXO.MB4\n"
            "\nError Opening Score Data File VALLTIME.DAT\n"
            "\nError Opening Score Data File VEXO.SCR\n"
            "\nError Opening Score Data File GAMEHIGH.DAT\n");
  // With no score file to read, the screen is still written, with this placeholder in it.
  EXPECT_NE(test::read_file(dir / "out.msg").find("NoOneYet"), std::string::npos);
}

TEST(CommandLineProgram, ANearMissOptionIsAMissingConfigurationFile) {
  TempDir dir;
  // No file of this name exists in the new directory, so the run stops at the configuration.
  // Standard output stays empty because the score files, whose messages would go there, are not
  // reached.
  RunResult result = run_program(VXBULLET_PROGRAM, {.arguments = {"--helpme"}, .directory = dir.path()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Error Opening --helpme file for Input ...... Aborting!\n"
            "vxbullet: --helpme: No such file or directory\n");
}

}  // namespace
}  // namespace vx
