#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/memory_files.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace vx {
namespace {

using test::run_program;
using test::RunResult;
using test::TempDir;

TEST(CommandLine, OnlyTheThreeExactFirstArgumentsAreOptions) {
  struct Case {
    std::vector<const char*> arguments;
    CommandLineAction expected;
  };
  const Case cases[] = {
      {{}, CommandLineAction::run},
      {{"--help"}, CommandLineAction::help},
      {{"--version"}, CommandLineAction::version},
      {{"--help", "other.cfg"}, CommandLineAction::help},
      {{"--version", "--help"}, CommandLineAction::version},
      {{"-x"}, CommandLineAction::run},
      {{"-h"}, CommandLineAction::run},
      {{"-V"}, CommandLineAction::run},
      {{"--HELP"}, CommandLineAction::run},
      {{"--helpme"}, CommandLineAction::run},
      {{"--versio"}, CommandLineAction::run},
      {{"--help "}, CommandLineAction::run},
      {{"VXBULLET.CFG", "--help"}, CommandLineAction::run},
      {{"--check"}, CommandLineAction::check},
      {{"--check", "other.cfg"}, CommandLineAction::check},
      {{"--check="}, CommandLineAction::run},
      {{"other.cfg", "--check"}, CommandLineAction::run},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"vxbullet"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(command_line_action(static_cast<int>(argv.size()), argv.data()), c.expected)
        << (c.arguments.empty() ? "(none)" : c.arguments[0]);
  }
}

TEST(CommandLine, HelpNamesTheArgumentTheFilesAndTheExitStatuses) {
  StringTarget out, err;
  EXPECT_EQ(print_information(CommandLineAction::help, out, err), 0);
  EXPECT_EQ(out.data.rfind("Usage: vxbullet [CONFIG]\n", 0), 0u);
  for (const char* piece : {"VXBULLET.CFG", "VALLTIME.DAT", "VEXO.MB4", "VEXO.SCR", "GAMEHIGH.DAT", "--help",
                            "--version", "vxbullet --check [CONFIG]", "CONFIG:LINE: error: TEXT", "Exit status:",
                            " 0 ", " 1 ", " 2 "}) {
    EXPECT_NE(out.data.find(piece), std::string::npos) << piece;
  }
  EXPECT_EQ(err.data, "");
}

TEST(CommandLine, VersionGivesNameVersionAndLicence) {
  StringTarget out, err;
  EXPECT_EQ(print_information(CommandLineAction::version, out, err), 0);
  EXPECT_EQ(out.data.substr(0, out.data.find('\n')), "vxbullet 1.10");
  EXPECT_NE(out.data.find("MIT"), std::string::npos);
  EXPECT_EQ(err.data, "");
}

TEST(CommandLine, UnwritableStandardOutputIsAFailure) {
  for (CommandLineAction action : {CommandLineAction::help, CommandLineAction::version}) {
    StringTarget out, err;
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
  RunResult result =
      run_program(VXBULLET_PROGRAM, {.arguments = {"--help"}, .directory = dir.path(), .output_path = "/dev/full"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot write standard output"), std::string::npos);
}

TEST(CommandLineProgram, AConfigurationFileNamedLikeAnOptionIsStillAPath) {
  TempDir dir;
  // Only the text screen file, no header or footer.
  std::string config = "NONE\nout.msg\nNONE\n40\n";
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
  EXPECT_NE(test::read_file(dir / "out.msg").find("NoOneYet"), std::string::npos);
}

TEST(CommandLineProgram, ANearMissOptionIsAMissingConfigurationFile) {
  TempDir dir;
  RunResult result = run_program(VXBULLET_PROGRAM, {.arguments = {"--helpme"}, .directory = dir.path()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Error Opening --helpme file for Input ...... Aborting!\n"
            "vxbullet: --helpme: No such file or directory\n");
}

}  // namespace
}  // namespace vx
