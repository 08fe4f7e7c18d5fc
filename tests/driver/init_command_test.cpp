// vxbullet --init and -C DIR, run as a sysop would: a configuration for
// each BBS package, written in the game's directory from anywhere, that
// --check finds nothing wrong with and that a run turns into bulletins.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/test_support.h"

namespace vx {
namespace {

using namespace vx::test;
namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The 22 settings, in order: the lines that are no comment.
std::vector<std::string> settings_of(const std::string& text) {
  std::vector<std::string> settings;
  for (const std::string& line : lines_of(text)) {
    if (line.empty() || line[0] != ';') settings.push_back(line);
  }
  return settings;
}

std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

RunResult vxbullet(const std::vector<std::string>& arguments, const std::string& directory = "/") {
  return run_program(VXBULLET_PROGRAM, {.arguments = arguments, .directory = directory});
}

struct PackageCase {
  const char* name;
  const char* display;
  // Lines 1 to 3, 21 and 22 as each package's source or manual gives them.
  std::vector<std::string> files;
  std::string header, footer;
  bool split;
  // The files a run writes.
  std::vector<std::string> written;
};

const std::vector<PackageCase>& package_cases() {
  static const std::vector<PackageCase> cases = {
      {"synchronet",
       "Synchronet",
       {"vexo.ans", "vexo.msg", "vexo.rip"},
       "\x01L",
       "\x01P",
       false,
       {"vexo.ans", "vexo.msg", "vexo.rip"}},
      {"mystic", "Mystic", {"vexo.ans", "vexo.asc", "NONE"}, "|CL", "|PA", false, {"vexo.ans", "vexo.asc"}},
      {"pcboard", "PCBoard", {"VEXOG", "VEXO", "VEXOR"}, "@CLS@", "@MORE@", false, {"VEXOG", "VEXO", "VEXOR"}},
      {"wwiv", "WWIV", {"vexo.ans", "vexo.msg", "NONE"}, "|[2J", "|@!", false, {"vexo.ans", "vexo.msg"}},
      {"enigma",
       "ENiGMA\xC2\xBD",
       {"vexo#.ans", "vexo#.asc", "NONE"},
       "NONE",
       "NONE",
       true,
       {"vexo1.ans", "vexo2.ans", "vexo3.ans", "vexo1.asc", "vexo2.asc", "vexo3.asc"}},
      {"daydream",
       "DayDream",
       {"bulletin.#.gfx", "bulletin.#.txt", "NONE"},
       "NONE",
       "NONE",
       true,
       {"bulletin.1.gfx", "bulletin.2.gfx", "bulletin.3.gfx", "bulletin.1.txt", "bulletin.2.txt", "bulletin.3.txt"}},
      {"plain",
       "a package with no codes",
       {"vexo#.ans", "vexo#.asc", "vexo#.rip"},
       "NONE",
       "NONE",
       true,
       {"vexo1.ans", "vexo2.ans", "vexo3.ans", "vexo1.asc", "vexo3.asc", "vexo1.rip", "vexo3.rip"}},
  };
  return cases;
}

TEST(InitCommand, EachPackageGetsWorkingBulletinsWithNothingTypedByHand) {
  for (const PackageCase& c : package_cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path game = dir / "game";
    fs::create_directory(game);
    copy_examples(game, {"VALLTIME.DAT", "VEXO.MB4", "VEXO.SCR", "GAMEHIGH.DAT"});

    // From anywhere, with -C.
    RunResult init = vxbullet({"-C", game.string(), "--init", c.name});
    ASSERT_EQ(init.status, 0) << init.err;
    EXPECT_EQ(init.err, "");
    // One line: what was written, for which package, and how to run.
    ASSERT_EQ(count_of(init.out, "\n"), 1u) << init.out;
    EXPECT_EQ(init.out.rfind(std::string("VXBULLET.CFG written for ") + c.display + ": ", 0), 0u) << init.out;
    // The command to schedule, ready to copy.
    std::string command = "; run vxbullet -C " + game.string() +
                          (c.split ? " --split: the runs take --split.\n" : ", without --split.\n");
    EXPECT_NE(init.out.find(command), std::string::npos) << init.out;

    std::string config = read_file(game / "VXBULLET.CFG");
    std::vector<std::string> settings = settings_of(config);
    ASSERT_EQ(settings.size(), 22u) << config;
    EXPECT_EQ(std::vector<std::string>(settings.begin(), settings.begin() + 3), c.files);
    EXPECT_EQ(settings[20], c.header);
    EXPECT_EQ(settings[21], c.footer);
    // The example's colours.
    EXPECT_EQ(settings[3], "40");
    EXPECT_EQ(settings[19], "35");
    // The comment names the package and where its codes come from, and
    // says whether runs take --split.
    EXPECT_NE(config.find(std::string("; Written by vxbullet --init ") + c.name), std::string::npos);
    EXPECT_NE(config.find("Where this comes from: "), std::string::npos);
    EXPECT_NE(config.find(c.split ? "Runs take --split" : "Runs take no --split"), std::string::npos);
    // Every comment line of the example, in its order.
    std::vector<std::string> lines = lines_of(config);
    std::size_t at = 0;
    for (const std::string& line : lines_of(read_file(fs::path(VXBULLET_EXAMPLES_DIR) / "VXBULLET.CFG"))) {
      if (line.empty() || line[0] != ';') continue;
      while (at < lines.size() && lines[at] != line) ++at;
      ASSERT_LT(at, lines.size()) << "the example's comment is missing: " << line;
    }
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;

    // --check finds nothing to warn about, as the runs go.
    std::vector<std::string> check = {"-C", game.string(), "--check"};
    if (c.split) check.push_back("--split");
    RunResult checked = vxbullet(check);
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_EQ(count_of(checked.out, ": warning: "), 0u) << checked.out;
    EXPECT_EQ(count_of(checked.out, ": error: "), 0u) << checked.out;
    EXPECT_NE(checked.out.find("VXBULLET.CFG: no errors, no warnings\n"), std::string::npos) << checked.out;
    if (!c.split) {
      // The codes are named, at their lines (comments counted).
      std::size_t header_line = 0, setting = 0;
      for (std::size_t n = 0; n < lines.size() && setting < 21; ++n) {
        if (lines[n].empty() || lines[n][0] != ';') ++setting;
        header_line = n + 1;
      }
      std::string where = "VXBULLET.CFG:" + std::to_string(header_line);
      EXPECT_NE(checked.out.find(where + ": note: header is " + c.display + "'s clear screen ("), std::string::npos)
          << where << "\n"
          << checked.out;
      where = "VXBULLET.CFG:" + std::to_string(header_line + 2);
      EXPECT_NE(checked.out.find(where + ": note: footer is " + c.display + "'s "), std::string::npos) << where << "\n"
                                                                                                       << checked.out;
    }

    // A run from elsewhere, as cron starts it.
    std::vector<std::string> run = {"-C", game.string()};
    if (c.split) run.push_back("--split");
    RunResult ran = vxbullet(run);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    for (const std::string& name : c.written) {
      std::string screen = read_file(game / name);
      EXPECT_NE(screen.find("Captain Crunch"), std::string::npos) << name;
      if (c.header != "NONE") {
        // Each screen cleared before and paused after.
        EXPECT_EQ(screen.rfind(c.header, 0), 0u) << name;
        EXPECT_EQ(count_of(screen, c.header), 3u) << name;
        EXPECT_EQ(count_of(screen, c.footer), 3u) << name;
      }
    }
  }
}

TEST(InitCommand, AloneListsThePackages) {
  TempDir dir;
  RunResult r = vxbullet({"--init"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const PackageCase& c : package_cases()) {
    EXPECT_NE(r.out.find(std::string("\n  ") + c.name + " "), std::string::npos) << c.name << "\n" << r.out;
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(InitCommand, BadCommandLinesExitTwoAndWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--init", "renegade"},
       "vxbullet: --init: unknown package 'renegade'; the packages are synchronet, mystic, pcboard, wwiv, enigma, "
       "daydream, plain\n"},
      {{"--init", "Synchronet"}, "unknown package 'Synchronet'"},
      {{"--init", "mystic", "--check"}, "--init and --check do not go together"},
      {{"--init", "--check"}, "--init and --check do not go together"},
      {{"--check", "--init"}, "--init and --check do not go together"},
      {{"--init", "enigma", "--split"}, "--init takes no --split"},
      {{"--init", "wwiv", "a.cfg", "b.cfg"}, "--init takes a package and at most one configuration path"},
      {{"-C"}, "vxbullet: -C needs a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
    TempDir dir;
    RunResult r = vxbullet(c.arguments, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Try 'vxbullet --help' for more information.\n"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

// Whatever is there, a file, a link that leads nowhere, a directory or a
// FIFO, stays as it was.
TEST(InitCommand, NeverWritesOverAnything) {
  TempDir dir;
  write_file(dir / "VXBULLET.CFG", "mine\n");
  ASSERT_EQ(::symlink("nowhere/x.cfg", (dir / "dangling.cfg").c_str()), 0);
  ASSERT_EQ(::symlink("VXBULLET.CFG", (dir / "link.cfg").c_str()), 0);
  fs::create_directory(dir / "folder.cfg");
  ASSERT_EQ(::mkfifo((dir / "fifo.cfg").c_str(), 0644), 0);
  for (const char* name : {"VXBULLET.CFG", "dangling.cfg", "link.cfg", "folder.cfg", "fifo.cfg"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> arguments = {"--init", "mystic"};
    if (std::string(name) != "VXBULLET.CFG") arguments.push_back(name);
    RunResult r = vxbullet(arguments, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("vxbullet: ") + name + ": File exists; --init never writes over a file\n");
  }
  EXPECT_EQ(read_file(dir / "VXBULLET.CFG"), "mine\n");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_TRUE(fs::is_empty(dir / "folder.cfg"));
  // A directory that is not there is the system's reason.
  RunResult r = vxbullet({"--init", "wwiv", "nowhere/VXBULLET.CFG"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vxbullet: nowhere/VXBULLET.CFG: No such file or directory\n");
}

// A directory that cannot be entered ends each command like a
// configuration that cannot be opened, named in its place.
TEST(InitCommand, ADirectoryThatCannotBeEnteredIsNamedWithTheSystemsReason) {
  TempDir dir;
  write_file(dir / "file", "");
  const std::string missing = dir.file("missing");
  const std::string file = dir.file("file");

  RunResult run = vxbullet({"-C", missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Error Opening " + missing + " file for Input ...... Aborting!\nvxbullet: " + missing +
                         ": No such file or directory\n");
  run = vxbullet({"-C", file, "--split", "VXBULLET.CFG"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Error Opening " + file + " file for Input ...... Aborting!\nvxbullet: " + file + ": Not a directory\n");

  RunResult check = vxbullet({"-C", missing, "--check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            missing + ": error: cannot open: No such file or directory\n" + missing + ": 1 error, no warnings\n");

  RunResult init = vxbullet({"-C", missing, "--init", "wwiv"});
  EXPECT_EQ(init.status, 1);
  EXPECT_EQ(init.out, "");
  EXPECT_EQ(init.err, "vxbullet: " + missing + ": No such file or directory\n");
}

// -C is an option only as the first argument, and only spelt so: what
// follows reads as a command line without it.
TEST(InitCommand, DashCOnlyAsTheFirstTwoArguments) {
  TempDir dir;
  fs::create_directory(dir / "game");
  copy_examples(dir / "game");
  // "-Cgame" is a configuration's name, as before.
  RunResult r = vxbullet({"-Cgame"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error Opening -Cgame file for Input"), std::string::npos) << r.err;
  // After -C DIR a configuration path is relative to DIR.
  r = vxbullet({"-C", "game", "VXBULLET.CFG"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "game" / "vxbullet.ans"));
  // --help after it, and -C later on the line is a configuration's name.
  r = vxbullet({"-C", "game", "--help"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: vxbullet", 0), 0u);
  r = vxbullet({"--split", "-C", "game"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error Opening -C file for Input"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vx
