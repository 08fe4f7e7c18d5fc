// Runs as root in a game directory that the BBS user (uid 65534) can
// change: every planted link, device and writable directory is refused
// before anything is opened for writing, and nothing outside the test
// folder changes. A block device is refused for every user.
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/root_site.h"
#include "support/test_support.h"

namespace {

using namespace vx::test;

// Ends most of the expected error texts below. Those are compared with the whole of stderr, so
// this wording has to match the program's to the letter.
constexpr char kWritable[] = "writable by a user other than root";

// Builds the full two-line stderr of a run that stops at an open. The two paths are separate
// because they can differ: a refused current directory reads "Error Opening VXBULLET.CFG file for
// Input ...... Aborting!" and then "vxbullet: .: writable by a user other than root". The word is
// Input for configuration and score files, Output for screen files.
std::string open_error(const std::string& message_path, const std::string& word, const std::string& reason_path,
                       const std::string& reason) {
  return "Error Opening " + message_path + " file for " + word + " ...... Aborting!\nvxbullet: " + reason_path + ": " +
         reason + "\n";
}

std::string config_of(const std::string& ansi, const std::string& text, const std::string& rip) {
  ConfigLines lines;
  lines.ansi = ansi;
  lines.text = text;
  lines.rip = rip;
  return lines.text_of();
}

// The game directory with its configuration and the examples' score files.
void set_up_game(const RootSite& site, const std::string& config) {
  // Ownership is left to the tests: those that need a file of the BBS user's call lchown after
  // this, because files written here without an owner stay root's.
  site.write("game/VXBULLET.CFG", config);
  for (const char* name : {"VEXO.MB4", "VALLTIME.DAT", "VEXO.SCR", "GAMEHIGH.DAT"}) {
    // With the score files in place, a missing one cannot be what stops a run, so a refusal points
    // to what the test planted.
    site.write(std::string("game/") + name, read_file(std::filesystem::path(VXBULLET_EXAMPLES_DIR) / name));
  }
}

// A run in the game directory, as root or as the BBS user.
RunResult run_as(const RootSite& site, const std::vector<std::string>& arguments, bool as_bbs_user = false,
                 const std::string& program = program_path(), const std::string& input = "") {
  // The run starts inside game, so relative paths in configurations and arguments, such as
  // ../bbs/vxbullet.rip, resolve from there.
  RunOptions options{.arguments = arguments, .directory = site.path("game"), .input = input};
  if (!as_bbs_user) return run_program(program, options);
  // setpriv changes the identity and then executes the program. Without --clear-groups the process
  // would keep root's supplementary groups and could reach files that the BBS user cannot.
  options.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  for (const std::string& word : program_command(program, arguments)) options.arguments.push_back(word);
  return run_program("/usr/bin/setpriv", options);
}

// One row of the table below: config is written first, then plant changes the site, and
// expected_err is the complete stderr of the run that follows.
struct RefusedRun {
  const char* attack;
  std::function<void(const RootSite&)> plant;
  std::string config;
  std::string expected_err;
};

// Each case builds its own site, plants one thing, runs as root and expects exit status 1, one
// exact error text and three unchanged directories.
TEST(RootRun, EveryPlantedAttackIsRefusedAndNothingIsWritten) {
  // An empty reason means the test can run. GTEST_SKIP returns from the test body, so this has to
  // come before a RootSite is built.
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  // All three paths stay inside the game directory, so in the cases that use this text the refusal
  // comes from the planted change and not from the configured names.
  const std::string usual = config_of("vxbullet.ans", "vxbullet.msg", "vxbullet.rip");
  const RefusedRun cases[] = {
      {"the game directory is the BBS user's, and a screen file there links to a root-only file",
       [](const RootSite& s) {
         // The current directory is judged before the configuration is opened: the expected reason
         // names "." and the message says Input, so the planted screen link is never reached.
         // lchown acts on the entry itself and would not follow a link.
         EXPECT_EQ(::lchown(s.path("game").c_str(), kBbsUser, kBbsUser), 0);
         // The arguments are the link's place, its target and its owner. The target is relative to
         // the link's own directory, so this one leads from game to victim/private.
         s.link("game/vxbullet.rip", "../victim/private", kBbsUser);
       },
       usual, open_error("VXBULLET.CFG", "Input", ".", kWritable)},
      {"the configuration belongs to the BBS user",
       [](const RootSite& s) { EXPECT_EQ(::lchown(s.path("game/VXBULLET.CFG").c_str(), kBbsUser, kBbsUser), 0); },
       usual, open_error("VXBULLET.CFG", "Input", "VXBULLET.CFG", kWritable)},
      {"the configuration links into the BBS user's directory",
       [&](const RootSite& s) {
         // The file is written without an owner and holds the usual settings, so what gets it
         // refused is the directory it lies in, which the BBS user could use to swap it.
         s.write("bbs/VXBULLET.CFG", usual);
         ::unlink(s.path("game/VXBULLET.CFG").c_str());
         // The link itself is root's and lies in root's directory. The refusal must therefore come
         // from following it, yet the message still names VXBULLET.CFG, the path as given.
         s.link("game/VXBULLET.CFG", "../bbs/VXBULLET.CFG");
       },
       usual, open_error("VXBULLET.CFG", "Input", "VXBULLET.CFG", kWritable)},
      {"a screen path names a link in the BBS user's directory to a root-only file",
       [](const RootSite& s) { s.link("bbs/vxbullet.rip", "../victim/private", kBbsUser); },
       config_of("vxbullet.ans", "vxbullet.msg", "../bbs/vxbullet.rip"),
       open_error("../bbs/vxbullet.rip", "Output", "../bbs/vxbullet.rip", kWritable)},
      {"a screen path names a link in the BBS user's directory to a block device",
       [](const RootSite& s) { s.link("bbs/vxbullet.msg", "../victim/disk", kBbsUser); },
       config_of("vxbullet.ans", "../bbs/vxbullet.msg", "vxbullet.rip"),
       open_error("../bbs/vxbullet.msg", "Output", "../bbs/vxbullet.msg", kWritable)},
      {"a root link on the way leads through a link the BBS user made",
       [](const RootSite& s) {
         // The path resolves as shared/private, ../bbs/mid/private, ../victim/private. It starts
         // and ends in directories of root's, so looking only at the first link or at the final
         // directory would miss the step in the middle that the BBS user controls.
         s.link("bbs/mid", "../victim", kBbsUser);
         s.link("game/shared", "../bbs/mid");
       },
       config_of("vxbullet.ans", "vxbullet.msg", "shared/private"),
       open_error("shared/private", "Output", "shared/private", kWritable)},
      {"a screen directory the BBS user owns", [](const RootSite&) {},
       config_of("../bbs/vxbullet.ans", "vxbullet.msg", "vxbullet.rip"),
       open_error("../bbs/vxbullet.ans", "Output", "../bbs/vxbullet.ans", kWritable)},
      {"a group-writable screen directory", [](const RootSite& s) { s.make_directory("group", 0775); },
       config_of("vxbullet.ans", "../group/vxbullet.msg", "vxbullet.rip"),
       open_error("../group/vxbullet.msg", "Output", "../group/vxbullet.msg", kWritable)},
      {"a world-writable sticky screen directory, as /tmp", [](const RootSite& s) { s.make_directory("tmp", 01777); },
       config_of("vxbullet.ans", "vxbullet.msg", "../tmp/vxbullet.rip"),
       open_error("../tmp/vxbullet.rip", "Output", "../tmp/vxbullet.rip", kWritable)},
      {"a screen path that cannot be resolved: a link loop",
       [](const RootSite& s) { s.link("game/loop.ans", "loop.ans"); },
       config_of("loop.ans", "vxbullet.msg", "vxbullet.rip"),
       open_error("loop.ans", "Output", "loop.ans", "Too many levels of symbolic links")},
      {"a configuration that cannot be resolved: a link loop",
       [](const RootSite& s) {
         ::unlink(s.path("game/VXBULLET.CFG").c_str());
         // A link to itself never resolves, and the system reports that as ELOOP, whose text is
         // the expected reason. The old file has to be unlinked first because a link cannot be
         // made over an existing name.
         s.link("game/VXBULLET.CFG", "VXBULLET.CFG");
       },
       usual, open_error("VXBULLET.CFG", "Input", "VXBULLET.CFG", "Too many levels of symbolic links")},
      {"a block device named as the first screen file", [](const RootSite&) {},
       config_of("../victim/disk", "vxbullet.msg", "vxbullet.rip"),
       open_error("../victim/disk", "Output", "../victim/disk", "a block device, not a screen file")},
  };
  // A fresh site for each case keeps one case's links and owners from deciding the next one's
  // result.
  for (const RefusedRun& c : cases) {
    SCOPED_TRACE(c.attack);
    RootSite site;
    set_up_game(site, c.config);
    // An existing bulletin makes emptying or replacing visible; with no file there, only a
    // creation would show.
    site.write("game/vxbullet.msg", "yesterday's bulletin");
    // Planting comes after the set-up, since some cases unlink or hand over files made there, and
    // before the snapshots, so that a difference can only come from the run.
    c.plant(site);
    auto game = site.snapshot("game");
    auto bbs = site.snapshot("bbs");
    auto victim = site.snapshot("victim");
    RunResult r = run_as(site, {"VXBULLET.CFG"});
    // The comparison is exact, so a second message or a different reason fails too. It also pins
    // which check answers first when a case breaks more than one rule.
    EXPECT_EQ(r.err, c.expected_err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(site.snapshot("game"), game) << "no screen file created, emptied or replaced";
    EXPECT_EQ(site.snapshot("bbs"), bbs);
    EXPECT_EQ(site.snapshot("victim"), victim);
  }
}

// Three ways of naming the same pipe are refused for a run as root, while --check as root reads it
// and reports what a run would do. The feeder offers settings that would show as a changed victim
// directory if a run obeyed them.
TEST(RootRun, AConfigurationPipeInTheBbsUsersDirectoryIsNotRead) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  // Settings that would write the text bulletin over a root-only file.
  const std::string evil = config_of("vxbullet.ans", "../victim/private", "vxbullet.rip");
  // The path goes to the program as its only argument and is expected back, unchanged, in both
  // lines of the error.
  struct Named {
    const char* how;
    std::string path;
  };
  const Named ways[] = {{"the pipe named on the command line", "../bbs/fifo"},
                        {"a root link to the pipe", "cfg-link"},
                        {"a link the BBS user put in place of its configuration", "bbs-link/VXBULLET.CFG"}};
  for (const Named& way : ways) {
    SCOPED_TRACE(way.how);
    RootSite site;
    set_up_game(site, config_of("vxbullet.ans", "vxbullet.msg", "vxbullet.rip"));
    // Mode 0755 gives write permission to the owner alone, but the owner is the BBS user, so the
    // directory still counts as writable by a user other than root.
    site.make_directory("bbs/cfg", 0755, kBbsUser);
    site.link("game/cfg-link", "../bbs/fifo");
    site.link("game/bbs-link", "../bbs/cfg");
    // The third way resolves through two links: bbs-link/VXBULLET.CFG leads to
    // bbs/cfg/VXBULLET.CFG, and that leads to bbs/fifo. The first link is root's, the second the
    // BBS user's.
    site.link("bbs/cfg/VXBULLET.CFG", "../fifo", kBbsUser);
    FifoFeeder feeder(site, "bbs/fifo", evil);
    auto game = site.snapshot("game");
    auto victim = site.snapshot("victim");
    RunResult r = run_as(site, {way.path});
    // The reason names the path from the command line, not the pipe it ends at, so it reads
    // cfg-link for the second way.
    EXPECT_EQ(r.err, open_error(way.path, "Input", way.path, kWritable));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(site.snapshot("game"), game);
    EXPECT_EQ(site.snapshot("victim"), victim);
  }
  // --check reads the pipe, as a FIFO configuration is read, and says a
  // run as root would not.
  RootSite site;
  set_up_game(site, config_of("vxbullet.ans", "vxbullet.msg", "vxbullet.rip"));
  site.link("game/cfg-link", "../bbs/fifo");
  FifoFeeder feeder(site, "bbs/fifo", evil);
  RunResult r = run_as(site, {"--check", "cfg-link"});
  EXPECT_EQ(r.status, 1);
  // Here the directory is named as reached from game, '../bbs', although the argument was
  // cfg-link. Only this line is searched for, because the check goes on to the pipe's settings and
  // may report on those as well.
  EXPECT_NE(r.out.find("cfg-link: error: directory '../bbs' is writable by a user other than root: a run as root "
                       "stops before reading the configuration\n"),
            std::string::npos)
      << r.out;
}

// Score files are held to the same rule as the configuration: a link of root's that continues
// through the BBS user's directory stops the run before a bulletin is replaced.
TEST(RootRun, ALinkedScoreFileIsNotReadAndTheRunStops) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  // Only the text format names a file here, so vxbullet.msg is the one bulletin to watch.
  set_up_game(site, config_of("NONE", "vxbullet.msg", "NONE"));
  // A record of root's, 0600, whose name would show in the bulletin.
  RecordBytes secret;
  secret.name = "Root Secret";
  site.write("victim/record", secret.bytes(), 0600);
  ::unlink(site.path("game/VEXO.MB4").c_str());
  // VEXO.MB4 in game is root's link to this one, which the BBS user owns and which points at the
  // record. The record has a valid form, so a run that followed both links would have a name to
  // print.
  site.link("bbs/VEXO.MB4", "../victim/record", kBbsUser);
  site.link("game/VEXO.MB4", "../bbs/VEXO.MB4");
  site.write("game/vxbullet.msg", "yesterday's bulletin");
  RunResult r = run_as(site, {"VXBULLET.CFG"});
  EXPECT_EQ(r.status, 1);
  // The exact comparison of stdout here and of stderr below also shows that the name in the record
  // reached neither stream.
  EXPECT_EQ(r.out, "\nError Opening Score Data File VEXO.MB4\n");
  EXPECT_EQ(r.err, open_error("VEXO.MB4", "Input", "VEXO.MB4", kWritable));
  EXPECT_EQ(read_file(site.path("game/vxbullet.msg")), "yesterday's bulletin") << "no empty list put live";
}

// A top ten that the BBS user cannot read (root's, mode 600) would put an
// empty list live as a success: the run stops and keeps the old bulletin.
TEST(RootRun, AScoreFileTheUserCannotReadStopsTheRun) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  set_up_game(site, config_of("NONE", "vxbullet.msg", "NONE"));
  // lchown changes this one entry and not what is inside, so the score files remain root's while
  // the user may create and replace files in the directory.
  EXPECT_EQ(::lchown(site.path("game").c_str(), kBbsUser, kBbsUser), 0);
  EXPECT_EQ(::lchown(site.path("game/VXBULLET.CFG").c_str(), kBbsUser, kBbsUser), 0);
  EXPECT_EQ(::chmod(site.path("game/VEXO.SCR").c_str(), 0600), 0);
  // The user owns this file and could overwrite it. Its unchanged text therefore shows that the
  // run stopped, not that a write was denied.
  site.write("game/vxbullet.msg", "yesterday's bulletin", 0644, kBbsUser);
  RunResult r = run_as(site, {"VXBULLET.CFG"}, true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nError Opening Score Data File VEXO.SCR\n");
  EXPECT_EQ(r.err, open_error("VEXO.SCR", "Input", "VEXO.SCR", "Permission denied"));
  EXPECT_EQ(read_file(site.path("game/vxbullet.msg")), "yesterday's bulletin");
  // --check calls it an error, as the run stops there.
  r = run_as(site, {"--check"}, true);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("VEXO.SCR: error: cannot read: Permission denied; a run stops there and keeps the old "
                       "bulletins\n"),
            std::string::npos)
      << r.out;
}

// The empty path names no file, for root as for any other user.
TEST(RootRun, AnEmptyConfigurationPathIsNoSuchFile) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  set_up_game(site, config_of("NONE", "vxbullet.msg", "NONE"));
  for (bool as_bbs_user : {false, true}) {
    SCOPED_TRACE(as_bbs_user ? "as the BBS user" : "as root");
    RunResult r = run_as(site, {""}, as_bbs_user);
    // With both paths empty, the expected text has two spaces after "Opening" and reads "vxbullet:
    // : No such file or directory" on its second line.
    EXPECT_EQ(r.err, open_error("", "Input", "", "No such file or directory"));
    EXPECT_EQ(r.status, 1);
    r = run_as(site, {"--check", ""}, as_bbs_user);
    // The check starts its lines with the configuration's path, which is empty here, so both lines
    // begin with a bare colon.
    EXPECT_EQ(r.out,
              ": error: cannot open: No such file or directory; vxbullet --init PACKAGE writes one for your BBS "
              "package (vxbullet --init lists them)\n: 1 error, no warnings\n");
  }
}

// The counterpart to the refusals: a link is followed when the link and the directories on its way
// are root's, and a configuration from standard input is accepted. Rules made too strict would
// fail here.
TEST(RootRun, RootsOwnFilesAndLinksAndAPipedConfigurationAreWritten) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  site.make_directory("www", 0755);
  site.write("www/bulletin.rip", "old");
  set_up_game(site, config_of("vxbullet.ans", "vxbullet.msg", "www-link/bulletin.rip"));
  site.link("game/www-link", "../www");
  RunResult r = run_as(site, {"VXBULLET.CFG"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The old text is gone and RIP output stands in its place, read by the real path in www, so the
  // run wrote through the directory link and did not put a new file beside it.
  EXPECT_TRUE(read_file(site.path("www/bulletin.rip")).starts_with("!|1K|")) << "the RIP bulletin, through the link";
  // A configuration from a pipe is read as it is.
  r = run_program(program_path(), {.arguments = {"/dev/stdin"},
                                   .directory = site.path("game"),
                                   .input = read_file(site.path("game/VXBULLET.CFG"))});
  EXPECT_EQ(r.status, 0) << r.err;
}

// The BBS user owns both the game directory and the device node, so the refusal has to come from
// the kind of file and not from the rule about writable directories.
TEST(RootRun, ABlockDeviceIsNoScreenFileForAnyUser) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  EXPECT_EQ(::lchown(site.path("game").c_str(), kBbsUser, kBbsUser), 0);
  EXPECT_EQ(::lchown(site.path("victim/disk").c_str(), kBbsUser, kBbsUser), 0);
  // The ANSI file, opened before the device, keeps its bulletin.
  set_up_game(site, config_of("vxbullet.ans", "../victim/disk", "vxbullet.rip"));
  // Owned by the user and therefore open to change. The run opens this file and then fails on the
  // next one, so the text survives only if opening does not empty it.
  site.write("game/vxbullet.ans", "yesterday's bulletin", 0644, kBbsUser);
  EXPECT_EQ(::lchown(site.path("game/VXBULLET.CFG").c_str(), kBbsUser, kBbsUser), 0);
  RunResult r = run_as(site, {"VXBULLET.CFG"}, true);
  EXPECT_EQ(r.err, open_error("../victim/disk", "Output", "../victim/disk", "a block device, not a screen file"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(site.path("game/vxbullet.ans")), "yesterday's bulletin");
  // The RIP file comes after the device in the configuration, and the stopped run must not leave a
  // new, empty one behind.
  EXPECT_FALSE(file_exists(site.path("game/vxbullet.rip")));
}

// Follows --check through four set-ups of one site: planted links as root, the game directory
// handed over, only the configuration handed over, and finally the check as the BBS user. The
// ownership changes build on each other, so their order matters.
TEST(RootRun, CheckAsRootReportsTheDeviceLinkAndTheWritableDirectories) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  set_up_game(site, config_of("NONE", "../victim/disk", "../bbs/vxbullet.rip"));
  // This link gives the RIP path two faults at once, a directory the BBS user can change and a
  // block device at the end, and the check has to report both.
  site.link("bbs/vxbullet.rip", "../victim/disk", kBbsUser);
  site.link("bbs/VEXO.SCR", "../victim/private", kBbsUser);
  ::unlink(site.path("game/VEXO.SCR").c_str());
  site.link("game/VEXO.SCR", "../bbs/VEXO.SCR");
  auto before = site.snapshot("");
  RunResult r = run_as(site, {"--check"});
  // The total adds up as one error for the text path, two for the RIP path and one for VEXO.SCR,
  // which makes 4. The output is compared whole, so the order of the lines is fixed too.
  EXPECT_EQ(r.out,
            "VXBULLET.CFG:2: error: the text screen file '../victim/disk' is a block device: a run refuses to write "
            "a bulletin over a disk, and stops\n"
            "VXBULLET.CFG:3: error: the RIP screen file '../bbs/vxbullet.rip': directory '../bbs' is writable by a "
            "user other than root: a run as root stops before writing any bulletin\n"
            "VXBULLET.CFG:3: error: the RIP screen file '../bbs/vxbullet.rip' is a block device: a run refuses to "
            "write a bulletin over a disk, and stops\n"
            "VEXO.SCR: error: directory '../bbs' is writable by a user other than root: a run as root stops there "
            "and keeps the old bulletins\n"
            "VXBULLET.CFG: 4 errors, no warnings\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(site.snapshot(""), before);

  // The same game directory handed to the BBS user, and its configuration.
  EXPECT_EQ(::lchown(site.path("game").c_str(), kBbsUser, kBbsUser), 0);
  EXPECT_EQ(::lchown(site.path("game/VXBULLET.CFG").c_str(), kBbsUser, kBbsUser), 0);
  // As a run, the check reads nothing more: not even the configuration.
  r = run_as(site, {"--check"});
  // Each refusal names whom to run as: the owner of what it refused.
  const struct passwd* bbs = ::getpwuid(kBbsUser);
  // getpwuid returns null when the system has no account with this uid, and the next line reads
  // the name from the result.
  ASSERT_NE(bbs, nullptr);
  std::string run_as_bbs = std::string("runuser -u ") + bbs->pw_name + " -- vxbullet --check";
  EXPECT_EQ(r.out,
            ".: error: the current directory is writable by a user other than root: a run as root stops before "
            "reading the configuration; run as the user that owns the game's files instead (" +
                run_as_bbs +
                ")\n"
                "VXBULLET.CFG: 1 error, no warnings\n");
  // The game directory root's again: the configuration itself is refused,
  // and not read.
  EXPECT_EQ(::lchown(site.path("game").c_str(), 0, 0), 0);
  r = run_as(site, {"--check"});
  EXPECT_NE(r.out.find("VXBULLET.CFG: error: the configuration file is writable by a user other than root: a run "
                       "as root stops before reading it; run as the user that owns it instead (" +
                       run_as_bbs + ")\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("VXBULLET.CFG:2:"), std::string::npos) << "no line of it read: " << r.out;
  EXPECT_EQ(::lchown(site.path("game").c_str(), kBbsUser, kBbsUser), 0);
  // As the BBS user only the device is an error.
  r = run_as(site, {"--check"}, true);
  EXPECT_EQ(r.status, 1);
  // The directory and configuration that stopped root's check are accepted here, since the rule
  // about other users' write access applies to running as root.
  EXPECT_EQ(r.out.find("writable by a user other than root"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("VXBULLET.CFG:2: error: the text screen file '../victim/disk' is a block device"),
            std::string::npos)
      << r.out;
}

// Carries one record from its binary form to CSV and back. The BBS user exports it, root is
// refused twice when making a file from it, and the BBS user then makes it.
TEST(RootRun, VxscoresMakeAsRootRefusesADirectoryTheGameCanWrite) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  RecordBytes record;
  record.name = "Captain Crunch";
  site.write("game/VEXO.MB4", record.bytes(), 0644, kBbsUser);
  EXPECT_EQ(::lchown(site.path("game").c_str(), kBbsUser, kBbsUser), 0);
  RunResult shown = run_as(site, {"--csv", "VEXO.MB4"}, true, VXSCORES_PROGRAM);
  // Has to be an ASSERT, because the exported text is the input of each --make run below.
  ASSERT_EQ(shown.status, 0) << shown.err;
  auto before = site.snapshot("");
  // --force is given in both of root's attempts, so it is shown not to override the rule about the
  // directory.
  RunResult r = run_as(site, {"--make", "VEXO.MB4", "--force"}, false, VXSCORES_PROGRAM, shown.out);
  EXPECT_EQ(r.err,
            "vxscores: VEXO.MB4: directory . is writable by a user other than root; not written (run vxscores as "
            "the user who owns the game's files)\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(site.snapshot(""), before) << "the game's file keeps its owner and bytes";

  // A link that the BBS user planted, from root's own directory.
  site.link("bbs/made.dat", "../victim/private", kBbsUser);
  site.make_directory("root-game", 0755);
  // Root's directory and root's link come first here; the next step lies in ../bbs, and that is
  // the directory the error names, not the current one.
  site.link("root-game/made.dat", "../bbs/made.dat");
  r = run_program(
      VXSCORES_PROGRAM,
      {.arguments = {"--make", "made.dat", "--force"}, .directory = site.path("root-game"), .input = shown.out});
  EXPECT_EQ(r.err,
            "vxscores: made.dat: directory ../bbs is writable by a user other than root; not written (run vxscores "
            "as the user who owns the game's files)\n");
  EXPECT_EQ(read_file(site.path("victim/private")), RootSite::kSecret);

  // As the user who owns the game's files it is made.
  RunResult made = run_as(site, {"--make", "again.dat"}, true, VXSCORES_PROGRAM, shown.out);
  EXPECT_EQ(made.status, 0) << made.err;
  // Byte equality shows that the way through CSV and back loses nothing of this record.
  EXPECT_EQ(read_file(site.path("game/again.dat")), record.bytes());
}

// --init as root writes only where a run as root would read, and -C's
// directory is judged as the current directory is.
TEST(RootRun, InitAndDashCAsRootJudgeTheDirectoryLikeARun) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  // The empty configuration is written only to be removed on the next line. What remains is a game
  // directory with score files and no configuration for --init to meet.
  set_up_game(site, "");
  std::filesystem::remove(site.path("game/VXBULLET.CFG"));
  site.make_directory("bbs/game", 0755, kBbsUser);
  const std::map<std::string, std::string> before = site.snapshot("");

  // In the BBS user's directory, by -C or as the current directory.
  RunResult r = run_program(program_path(), {.arguments = {"-C", site.path("bbs/game"), "--init", "wwiv"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // For --init the directory entered by -C is called ".", while the plain run further down names
  // it as it was given.
  EXPECT_EQ(r.err, "vxbullet: .: writable by a user other than root\n");
  // A configuration named in another user's directory from root's own.
  r = run_as(site, {"--init", "wwiv", "../bbs/VXBULLET.CFG"});
  // The file named does not exist yet, so the directory it would be created in is what gets
  // judged.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vxbullet: ../bbs/VXBULLET.CFG: writable by a user other than root\n");
  EXPECT_EQ(site.snapshot(""), before);

  // A run: the refusal names the directory as given.
  const std::string game = site.path("bbs/game");
  r = run_program(program_path(), {.arguments = {"-C", game}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error Opening VXBULLET.CFG file for Input ...... Aborting!\nvxbullet: " + game +
                       ": writable by a user other than root\n");
  EXPECT_EQ(site.snapshot(""), before);

  // A link the BBS user put in that user's directory would choose which
  // of root's directories a run enters: refused like a link on the way
  // to any file, before anything there is read or written.
  site.link("bbs/to-victim", "../victim", kBbsUser);
  const std::string link = site.path("bbs/to-victim");
  // A usable configuration waits behind the link. A run that entered the directory would find it
  // and go on, so the refusal cannot be put down to a missing file.
  site.write("victim/VXBULLET.CFG", config_of("vxbullet.ans", "vxbullet.msg", "vxbullet.rip"), 0600);
  // A second snapshot is needed because the link and the configuration were added after the first.
  const std::map<std::string, std::string> planted = site.snapshot("");
  r = run_program(program_path(), {.arguments = {"-C", link, "--init", "wwiv"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vxbullet: " + link + ": writable by a user other than root\n");
  r = run_program(program_path(), {.arguments = {"-C", link}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error Opening VXBULLET.CFG file for Input ...... Aborting!\nvxbullet: " + link +
                       ": writable by a user other than root\n");
  r = run_program(program_path(), {.arguments = {"-C", link, "--check"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, link + ": error: directory '" + site.path("bbs") +
                       "' is writable by a user other than root: a run as root stops before reading the "
                       "configuration\n" +
                       link + ": 1 error, no warnings\n");
  // With a trailing slash, system calls that normally look at a link itself follow it to the
  // directory, so a check that examined only the path as typed would no longer see a link.
  r = run_program(program_path(), {.arguments = {"-C", link + "/"}});
  EXPECT_EQ(r.status, 1) << "a slash after the link changes nothing";
  EXPECT_EQ(site.snapshot(""), planted);

  // Root's own game directory takes both, through root's own link too.
  site.link("to-game", "game");
  r = run_program(program_path(), {.arguments = {"-C", site.path("to-game"), "--check"}});
  // Only the absence of the refusal is checked, not the exit status: the game directory has no
  // configuration until the next command writes one.
  EXPECT_EQ(r.out.find(kWritable), std::string::npos) << r.out;
  r = run_program(program_path(), {.arguments = {"-C", site.path("game"), "--init", "wwiv"}});
  EXPECT_EQ(r.status, 0) << r.err;
  r = run_program(program_path(), {.arguments = {"-C", site.path("game")}});
  EXPECT_EQ(r.status, 0) << r.err;
  // The run can only follow --init, which writes the configuration that names vexo.msg. The name
  // looked for comes from the example score files, so the bulletin holds real scores.
  EXPECT_NE(read_file(site.path("game/vexo.msg")).find("Captain Crunch"), std::string::npos);
}

}  // namespace
