// Attacks of a BBS user (uid 65534) on runs of the three programs as root
// in that user's game directory, or fed that user's files: each is refused
// before anything of root's is read or written, and no run waits on the
// user's pipe.
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/record_bytes.h"
#include "support/root_site.h"
#include "support/test_support.h"

namespace {

using namespace vx::test;

constexpr char kWritable[] = "writable by a user other than root";

std::string open_error(const std::string& path, const std::string& word) {
  return "Error Opening " + path + " file for " + word + " ...... Aborting!\nvxbullet: " + path + ": " + kWritable +
         "\n";
}

std::string config_of(const std::string& text) {
  ConfigLines lines;
  lines.text = text;
  return lines.text_of();
}

// A score record of root's whose name must never reach a bulletin, a
// table, a CSV or a JSON document.
std::string secret_record() {
  RecordBytes secret;
  secret.name = "Root Secret";
  return secret.bytes();
}

std::string bbs_user_name() {
  const struct passwd* bbs = ::getpwuid(kBbsUser);
  return bbs != nullptr ? bbs->pw_name : "?";
}

RunResult run_in(const RootSite& site, const std::string& program, const std::vector<std::string>& arguments,
                 RunOptions options = {}) {
  options.arguments = arguments;
  options.directory = site.path("game");
  options.timeout = std::chrono::seconds(10);
  return run_program(program, options);
}

TEST(RootAttack, VxscoresAsRootShowsNoFileThatTheBbsUserLinkedAsAScoreFile) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  struct Way {
    const char* how;
    std::function<void(const RootSite&)> plant;
    std::string expected_err;
  };
  const Way ways[] = {
      {"a link in the BBS user's own game directory",
       [](const RootSite& s) {
         EXPECT_EQ(::lchown(s.path("game").c_str(), kBbsUser, kBbsUser), 0);
         s.link("game/VEXO.SCR", "../victim/record", kBbsUser);
       },
       "vxscores: the current directory is writable by a user other than root; vxscores as root reads nothing "
       "here\n"},
      {"a hard link of root's file in the BBS user's game directory",
       [](const RootSite& s) {
         EXPECT_EQ(::lchown(s.path("game").c_str(), kBbsUser, kBbsUser), 0);
         EXPECT_EQ(::link(s.path("victim/record").c_str(), s.path("game/VEXO.SCR").c_str()), 0);
       },
       "vxscores: the current directory is writable by a user other than root; vxscores as root reads nothing "
       "here\n"},
      {"root's link to the BBS user's link",
       [](const RootSite& s) {
         s.link("bbs/VEXO.SCR", "../victim/record", kBbsUser);
         s.link("game/VEXO.SCR", "../bbs/VEXO.SCR");
       },
       "vxscores: VEXO.SCR: directory ../bbs is writable by a user other than root; not read as root\n"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--json"}, {"--csv", "VEXO.SCR"}, {"VEXO.SCR"}}) {
      SCOPED_TRACE(arguments.front());
      RootSite site;
      site.write("victim/record", secret_record(), 0600);
      way.plant(site);
      RunResult r = run_in(site, VXSCORES_PROGRAM, arguments);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out.find("Root Secret"), std::string::npos) << r.out;
      EXPECT_NE(r.err.find(way.expected_err), std::string::npos) << r.err;
    }
  }
}

TEST(RootAttack, CheckAsRootReadsNoConfigurationARunWouldRefuse) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  struct Way {
    const char* how;
    std::function<void(const RootSite&)> plant;
    std::string finding;
  };
  const Way ways[] = {
      {"a root-only file linked through the BBS user's directory",
       [](const RootSite& s) { s.link("bbs/cfg", "../victim/private", kBbsUser); },
       "VXBULLET.CFG: error: directory '../bbs' is writable by a user other than root: a run as root stops before "
       "reading the configuration\n"},
      {"the BBS user's FIFO that no one writes, in root's directory",
       [](const RootSite& s) {
         EXPECT_EQ(::mkfifo(s.path("game/fifo").c_str(), 0644), 0);
         EXPECT_EQ(::lchown(s.path("game/fifo").c_str(), kBbsUser, kBbsUser), 0);
         ::unlink(s.path("game/VXBULLET.CFG").c_str());
         s.link("game/VXBULLET.CFG", "fifo");
       },
       "VXBULLET.CFG: error: the configuration file is writable by a user other than root: a run as root stops "
       "before reading it; run as the user that owns it instead (runuser -u " +
           bbs_user_name() + " -- vxbullet --check)\n"},
      {"a FIFO that no one writes, in the BBS user's directory",
       [](const RootSite& s) {
         EXPECT_EQ(::mkfifo(s.path("bbs/cfg").c_str(), 0644), 0);
         EXPECT_EQ(::lchown(s.path("bbs/cfg").c_str(), kBbsUser, kBbsUser), 0);
       },
       "VXBULLET.CFG: error: directory '../bbs' is writable by a user other than root: a run as root stops before "
       "reading the configuration\n"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    RootSite site;
    for (const char* name : {"VEXO.MB4", "VALLTIME.DAT", "VEXO.SCR", "GAMEHIGH.DAT"}) {
      site.write(std::string("game/") + name, read_file(std::filesystem::path(VXBULLET_EXAMPLES_DIR) / name));
    }
    site.link("game/VXBULLET.CFG", "../bbs/cfg");
    way.plant(site);
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--check"}, {"VXBULLET.CFG"}}) {
      RunResult r = run_in(site, program_path(), arguments);
      EXPECT_FALSE(r.hung) << "a FIFO without a writer is never opened";
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out.find("secret"), std::string::npos) << r.out;
      if (arguments.front() == "--check") {
        EXPECT_EQ(r.out, way.finding + "VXBULLET.CFG: 1 error, no warnings\n");
      } else {
        EXPECT_EQ(r.err, open_error("VXBULLET.CFG", "Input"));
      }
    }
  }
}

// A screen path that the sysop linked into the BBS user's folder, where
// the user then puts a FIFO (root's write would go to the user's pipe, or
// hang when the user stops reading) or a character device is linked in.
TEST(RootAttack, AScreenFileInTheBbsUsersFolderIsRefusedWhateverItIs) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  struct Way {
    const char* how;
    std::function<void(const RootSite&)> plant;
  };
  const Way ways[] = {
      {"the BBS user's FIFO",
       [](const RootSite& s) {
         EXPECT_EQ(::mkfifo(s.path("bbs/bulletin.msg").c_str(), 0666), 0);
         EXPECT_EQ(::lchown(s.path("bbs/bulletin.msg").c_str(), kBbsUser, kBbsUser), 0);
       }},
      {"a FIFO of root's", [](const RootSite& s) { EXPECT_EQ(::mkfifo(s.path("bbs/bulletin.msg").c_str(), 0666), 0); }},
      {"a character device of root's, as a hard link would put it there",
       [](const RootSite& s) {
         EXPECT_EQ(::mknod(s.path("bbs/bulletin.msg").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
       }},
      {"nothing yet", [](const RootSite&) {}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    RootSite site;
    site.write("game/VXBULLET.CFG", config_of("vxbullet.msg"));
    site.link("game/vxbullet.msg", "../bbs/bulletin.msg");
    way.plant(site);
    // A reader on the FIFO, so that an open for writing would succeed.
    int reader = ::open(site.path("bbs/bulletin.msg").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    auto before = site.snapshot("");
    RunResult r = run_in(site, program_path(), {"VXBULLET.CFG"});
    EXPECT_EQ(r.err, open_error("vxbullet.msg", "Output"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(site.snapshot(""), before);
    if (reader >= 0) {
      char byte;
      EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing written into the pipe";
      ::close(reader);
    }
  }
  // A FIFO that the BBS user made in root's own directory.
  RootSite site;
  site.write("game/VXBULLET.CFG", config_of("vxbullet.msg"));
  ASSERT_EQ(::mkfifo(site.path("game/vxbullet.msg").c_str(), 0666), 0);
  ASSERT_EQ(::lchown(site.path("game/vxbullet.msg").c_str(), kBbsUser, kBbsUser), 0);
  int reader = ::open(site.path("game/vxbullet.msg").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  RunResult r = run_in(site, program_path(), {"VXBULLET.CFG"});
  EXPECT_EQ(r.err, open_error("vxbullet.msg", "Output"));
  char byte;
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
}

// `cat evil.cfg | sudo vxbullet /dev/stdin` from the BBS user's shell, or
// the user's own terminal as /dev/stdin: the pipe or terminal is the
// user's, so its settings are not root's.
TEST(RootAttack, AConfigurationOnStandardInputThatAnotherUserMadeIsNotRead) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  // Settings that would write the text bulletin over a root-only file.
  const std::string evil = config_of("../victim/private");
  auto victim = site.snapshot("victim");

  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_EQ(::fchown(pipe_ends[0], kBbsUser, kBbsUser), 0) << "the pipe of the user's shell";
  ASSERT_EQ(::write(pipe_ends[1], evil.data(), evil.size()), static_cast<ssize_t>(evil.size()));
  ::close(pipe_ends[1]);
  RunOptions from_pipe;
  from_pipe.input_file = "/proc/self/fd/" + std::to_string(pipe_ends[0]);
  RunResult r = run_in(site, program_path(), {"/dev/stdin"}, from_pipe);
  ::close(pipe_ends[0]);
  EXPECT_EQ(r.err, open_error("/dev/stdin", "Input"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(site.snapshot("victim"), victim);

  // The user's terminal: a pseudo-terminal whose device the user owns.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::string terminal = ::ptsname(master);
  ASSERT_EQ(::chown(terminal.c_str(), kBbsUser, kBbsUser), 0);
  RunOptions from_terminal;
  from_terminal.input_file = terminal;
  r = run_in(site, program_path(), {"/dev/stdin"}, from_terminal);
  ::close(master);
  EXPECT_FALSE(r.hung) << "nothing is read from the terminal";
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(std::string("vxbullet: /dev/stdin: ") + kWritable + "\n"), std::string::npos) << r.err;
  EXPECT_EQ(site.snapshot("victim"), victim);

  // A pipe of root's is read as it is.
  site.write("game/VEXO.MB4", secret_record());
  r = run_in(site, program_path(), {"/dev/stdin"}, {.input = config_of("vxbullet.msg")});
  EXPECT_EQ(r.status, 0) << r.err;
}

// `sudo vxbullet /dev/stdin < FILE`: root's shell opens FILE, which the BBS
// user made a hard link of a root-only file in that user's directory. The
// file is judged by its real directory, as FILE given by name is.
TEST(RootAttack, AFileOnStandardInputIsJudgedByItsRealDirectory) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  site.write("victim/record", secret_record(), 0600);
  ASSERT_EQ(::link(site.path("victim/private").c_str(), site.path("bbs/cfg").c_str()), 0);
  ASSERT_EQ(::link(site.path("victim/record").c_str(), site.path("bbs/VEXO.SCR").c_str()), 0);
  struct Way {
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
  };
  const Way ways[] = {
      {program_path(), {"--check", "/dev/stdin"}, "bbs/cfg"},
      {program_path(), {"/dev/stdin"}, "bbs/cfg"},
      {VXSCORES_PROGRAM, {"--csv", "/dev/stdin"}, "bbs/VEXO.SCR"},
      {VXSCORES_PROGRAM, {"/dev/stdin"}, "bbs/VEXO.SCR"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.arguments.front() + " < " + way.input);
    RunOptions options;
    options.input_file = site.path(way.input);
    RunResult r = run_in(site, way.program, way.arguments, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find("secret"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Root Secret"), std::string::npos) << r.out;
    EXPECT_NE((r.out + r.err).find(kWritable), std::string::npos) << r.out << r.err;
  }
  // A file of root's directory on standard input is read as it is.
  site.write("game/VXBULLET.CFG", config_of("vxbullet.msg"));
  RunOptions options;
  options.input_file = site.path("game/VXBULLET.CFG");
  RunResult r = run_in(site, program_path(), {"--check", "/dev/stdin"}, options);
  EXPECT_EQ(r.out.find(kWritable), std::string::npos) << r.out;
}

#ifdef VXPREVIEW_PROGRAM
// A sysop who starts vxpreview as root in the BBS user's directory: as for
// vxscores and a run, nothing is read there, whatever the path names.
TEST(RootAttack, VxpreviewAsRootInTheBbsUsersCurrentDirectoryReadsNothing) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  site.write("game/bulletin.ans", "root's bulletin\r\n");
  for (const char* input : {"../game/bulletin.ans", "bulletin.ans"}) {
    SCOPED_TRACE(input);
    if (std::string(input) == "bulletin.ans") site.write("bbs/bulletin.ans", "the user's\r\n", 0644, kBbsUser);
    auto game = site.snapshot("game");
    RunOptions options;
    options.arguments = {input, "-o", site.path("game/out.png")};
    options.directory = site.path("bbs");
    options.timeout = std::chrono::seconds(10);
    RunResult r = run_program(VXPREVIEW_PROGRAM, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("vxpreview: the current directory is ") + kWritable +
                         "; vxpreview as root reads nothing here\n");
    EXPECT_EQ(site.snapshot("game"), game) << "no picture written";
  }
}
#endif

}  // namespace
