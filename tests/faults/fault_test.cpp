// The real program run in a scratch directory without a controlling
// terminal (as from cron), against files that fail: full devices,
// directories, FIFOs, devices, locks held by another process, a huge
// sparse score file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bulletin/expected_screens.h"
#include "support/held_lock.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using namespace vx::test;

// Runs the program in `dir` as run_program does.
RunResult run_in(const fs::path& dir, const std::vector<std::string>& args, RunOptions options = {}) {
  options.arguments = args;
  options.directory = dir.string();
  return run_program(program_path(), options);
}

// A scratch directory with the run's configuration and score files.
class Scratch : public vx::test::TempDir {
 public:
  // The configuration: the three screen paths, the sample colours, no
  // header or footer.
  void write_config(const std::string& ansi, const std::string& text, const std::string& rip) const {
    vx::test::ConfigLines lines;
    lines.ansi = ansi;
    lines.text = text;
    lines.rip = rip;
    write_file(*this / "VXBULLET.CFG", lines.text_of());
  }

  void copy_score_files() const {
    vx::test::copy_examples(path(), {"VEXO.MB4", "VALLTIME.DAT", "VEXO.SCR", "GAMEHIGH.DAT"});
  }
};

std::string score_error_line(const std::string& name) { return "\nError Opening Score Data File " + name + "\n"; }

// The message of a failed open and its reason line.
std::string open_error(const std::string& path, const std::string& word, const std::string& reason) {
  return "Error Opening " + path + " file for " + word + " ...... Aborting!\nvxbullet: " + path + ": " + reason + "\n";
}

// Every regular file below `dir` with its content.
std::map<std::string, std::string> regular_files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(dir).string()] = read_file(entry.path());
  }
  return files;
}

// What every screen file holds before a run that is to fail.
const std::string kOldBulletin = "yesterday's bulletin";

// Text screen file lines, with their CR LF.
const std::string kTopRule = crlf(kTextTop);
const std::string kAlltimeTitleLine = crlf(text_title_line(vx::HeadingKind::alltime));
const std::string kLastMonthTitleLine = crlf(text_title_line(vx::HeadingKind::last_month));
const std::string kTopTenTitleLine = crlf(text_title_line(vx::HeadingKind::top_ten));
const std::string kSingleGameTitleLine = crlf(text_title_line(vx::HeadingKind::single_game));

// The fallback record's row line in the text screen file.
const std::string kFallbackRowLine = std::string(13, ' ') + "NoOneYet" + std::string(14, ' ') + "  " +
                                     std::string(9, ' ') + "0" + "  " + std::string(4, ' ') + "0" + "  " +
                                     std::string(9, ' ') + "0" + "  00-00-0000" + " \r\n";

// The row lines of the text screen file between a heading box (found by
// its title line) and the next credit box.
std::vector<std::string> rows_under(const std::string& text, const std::string& title) {
  std::vector<std::string> rows;
  std::size_t at = text.find(title);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no heading box with the title line " << title;
    return rows;
  }
  at += title.size();
  for (int i = 0; i < 3; ++i) at = text.find("\r\n", at) + 2;  // column headings, bottom rule
  while (at < text.size() && text.compare(at, kTopRule.size(), kTopRule) != 0) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    rows.push_back(text.substr(at, end + 2 - at));
    at = end + 2;
  }
  return rows;
}

// --- Write failures --------------------------------------------------------

TEST(FaultTest, FullDeviceAsEachScreenFileFailsTheRun) {
  // The same run with every screen file on disk, for the content that the
  // other files begin with.
  Scratch whole;
  whole.write_config("out.ans", "out.msg", "out.rip");
  RunResult reference = run_in(whole.path(), {});
  ASSERT_EQ(reference.status, 0) << reference.err;
  ASSERT_EQ(reference.err, "");
  ASSERT_EQ(reference.out, score_error_line("VEXO.MB4") + score_error_line("VALLTIME.DAT") +
                               score_error_line("VEXO.SCR") + score_error_line("GAMEHIGH.DAT"));
  ASSERT_TRUE(read_file(whole / "out.msg").starts_with(kTopRule + kAlltimeTitleLine));

  const std::string names[3] = {"out.ans", "out.msg", "out.rip"};
  for (int full = 0; full < 3; ++full) {
    SCOPED_TRACE("/dev/full as " + names[full]);
    Scratch dir;
    std::string paths[3] = {names[0], names[1], names[2]};
    paths[full] = "/dev/full";
    dir.write_config(paths[0], paths[1], paths[2]);
    for (const std::string& name : names) write_file(dir / name, kOldBulletin);
    RunResult run = run_in(dir.path(), {});
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "Error Writing /dev/full file for Output ...... Aborting!\n"
              "vxbullet: /dev/full: No space left on device\n");
    // Every score-file line, and every other screen file written whole.
    EXPECT_EQ(run.out, reference.out);
    for (int other = 0; other < 3; ++other) {
      if (other == full) continue;
      EXPECT_EQ(read_file(dir / names[other]), read_file(whole / names[other])) << names[other];
    }
  }
}

TEST(FaultTest, PipeWhoseReaderHasGoneFailsTheWriteInsteadOfKillingTheRun) {
  // A screen file that is a FIFO whose reader leaves while the program
  // writes: the write error, not a silent end by signal.
  Scratch dir;
  dir.copy_score_files();
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  dir.write_config("pipe", "out.msg", "out.rip");
  int reader = open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // A one-page pipe, so that the ANSI screen file cannot fit and its write
  // waits until the reader goes.
  ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
  RunOptions options;
  options.while_running = [&](int) {
    for (int i = 0; i < 3000; ++i) {
      int pending = 0;
      if (ioctl(reader, FIONREAD, &pending) == 0 && pending >= 4096) break;
      usleep(10000);
    }
    close(reader);
  };
  RunResult run = run_in(dir.path(), {}, options);
  ASSERT_FALSE(run.hung);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Error Writing pipe file for Output ...... Aborting!\nvxbullet: pipe: Broken pipe\n");
}

TEST(FaultTest, StandardOutputWithoutReaderDoesNotStopTheBulletins) {
  // The score-file lines cannot be delivered; the screen files are still
  // written whole, the same as with a reader.
  Scratch reference_dir, dir;
  for (const Scratch* d : {&reference_dir, &dir}) d->write_config("out.ans", "out.msg", "out.rip");
  RunResult reference = run_in(reference_dir.path(), {});
  ASSERT_EQ(reference.status, 0);
  ASSERT_NE(reference.out, "");
  RunOptions options;
  options.output_reader_gone = true;
  RunResult run = run_in(dir.path(), {}, options);
  ASSERT_FALSE(run.hung);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const char* name : {"out.ans", "out.msg", "out.rip"}) {
    EXPECT_EQ(read_file(dir / name), read_file(reference_dir / name)) << name;
  }
}

TEST(FaultTest, ClosedStandardStreamsNeverReachTheScreenFiles) {
  // With standard output closed the score-file lines (all four files are
  // missing) are lost, not written into the first screen file opened.
  {
    Scratch reference_dir, dir;
    for (const Scratch* d : {&reference_dir, &dir}) d->write_config("out.ans", "out.msg", "out.rip");
    RunResult reference = run_in(reference_dir.path(), {});
    ASSERT_EQ(reference.status, 0);
    RunOptions options;
    options.close_output = true;
    RunResult run = run_in(dir.path(), {}, options);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* name : {"out.ans", "out.msg", "out.rip"}) {
      EXPECT_EQ(read_file(dir / name), read_file(reference_dir / name)) << name;
    }
  }
  // With standard error closed the message of a failed open is lost, and
  // the screen file created before it is removed again.
  {
    Scratch dir;
    dir.copy_score_files();
    fs::create_directory(dir / "screens");
    dir.write_config("out.ans", "screens", "out.rip");
    RunOptions options;
    options.close_error = true;
    RunResult run = run_in(dir.path(), {}, options);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir / "out.ans"));
  }
}

// --- Files that cannot be opened -------------------------------------------

struct OpenFailure {
  const char* name;
  // Sets up the directory; gives the arguments and the expected message.
  std::function<void(const Scratch&, std::vector<std::string>&, std::string&)> setup;
};

TEST(FaultTest, FilesThatCannotBeOpenedStopTheRunWithTheirMessage) {
  const std::string long_path(257, 'c');
  const OpenFailure cases[] = {
      {"missing default configuration",
       [](const Scratch&, std::vector<std::string>&, std::string& message) {
         message = open_error("VXBULLET.CFG", "Input", "No such file or directory");
       }},
      {"configuration path is a directory",
       [](const Scratch& d, std::vector<std::string>& args, std::string& message) {
         fs::create_directory(d / "conf.d");
         args = {"conf.d"};
         message = open_error("conf.d", "Input", "Is a directory");
       }},
      {"configuration path longer than 256 characters",
       [&](const Scratch&, std::vector<std::string>& args, std::string& message) {
         args = {long_path};
         message = open_error(long_path, "Input", "File name too long");
       }},
      {"configuration from a device ends early",
       [](const Scratch&, std::vector<std::string>& args, std::string& message) {
         args = {"/dev/null"};
         message = "Error Reading /dev/null file: 0 of 22 settings found ...... Aborting!\n";
       }},
      {"configuration from an endless device",
       [](const Scratch&, std::vector<std::string>& args, std::string& message) {
         // 22 lines of 256 NUL bytes: empty settings, so an empty screen path.
         args = {"/dev/zero"};
         message = open_error("", "Output", "No such file or directory");
       }},
      {"empty screen path",
       [](const Scratch& d, std::vector<std::string>&, std::string& message) {
         d.write_config("out.ans", "", "out.rip");
         message = open_error("", "Output", "No such file or directory");
       }},
      {"screen path is a directory",
       [](const Scratch& d, std::vector<std::string>&, std::string& message) {
         fs::create_directory(d / "screens");
         d.write_config("out.ans", "screens", "out.rip");
         message = open_error("screens", "Output", "Is a directory");
       }},
      {"screen path is a FIFO with no reader",
       [](const Scratch& d, std::vector<std::string>&, std::string& message) {
         mkfifo((d / "pipe").c_str(), 0600);
         d.write_config("out.ans", "pipe", "out.rip");
         message = open_error("pipe", "Output", "No such device or address");
       }},
      {"screen path in a missing directory",
       [](const Scratch& d, std::vector<std::string>&, std::string& message) {
         d.write_config("out.ans", "no/such/dir/out.msg", "out.rip");
         message = open_error("no/such/dir/out.msg", "Output", "No such file or directory");
       }},
      {"one screen file named twice",
       [](const Scratch& d, std::vector<std::string>&, std::string& message) {
         d.write_config("out.ans", "./out.ans", "out.rip");
         message = open_error("./out.ans", "Output", "already open as another screen file");
       }},
      // A bulletin written there would destroy the game's scores or the
      // configuration; another spelling or a link is the same file.
      {"screen path names a score file",
       [](const Scratch& d, std::vector<std::string>&, std::string& message) {
         write_file(d / "VEXO.SCR", "the game's top ten");
         d.write_config("out.ans", "./VEXO.SCR", "out.rip");
         message = open_error("./VEXO.SCR", "Output", "a score file of the game, not a screen file");
       }},
      {"screen path is a link to a score file",
       [](const Scratch& d, std::vector<std::string>&, std::string& message) {
         write_file(d / "VALLTIME.DAT", "the game's best player");
         fs::create_hard_link(d / "VALLTIME.DAT", d / "best.msg");
         d.write_config("out.ans", "best.msg", "out.rip");
         message = open_error("best.msg", "Output", "a score file of the game, not a screen file");
       }},
      {"screen path names the configuration",
       [](const Scratch& d, std::vector<std::string>&, std::string& message) {
         d.write_config("out.ans", "setup/../VXBULLET.CFG", "out.rip");
         fs::create_directory(d / "setup");
         message = open_error("setup/../VXBULLET.CFG", "Output", "the configuration file, not a screen file");
       }},
  };
  // With yesterday's bulletins, and with none: a screen file that the run
  // created before the failing open is removed again.
  for (bool existing : {true, false}) {
    for (const OpenFailure& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (existing ? "" : ", no old bulletins"));
      // No score files: a run that reached them would report each.
      Scratch dir;
      std::vector<std::string> args;
      std::string message;
      c.setup(dir, args, message);
      if (existing) {
        for (const char* name : {"out.ans", "out.rip"}) write_file(dir / name, kOldBulletin);
      }
      const std::map<std::string, std::string> before = regular_files_in(dir.path());
      RunResult run = run_in(dir.path(), args);
      ASSERT_FALSE(run.hung);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, message);
      EXPECT_EQ(run.out, "") << "the score files are never reached";
      // The screen files before the failing one were opened and held, those
      // after it not reached: all keep the old bulletins (or are gone again),
      // and every other file is as it was.
      EXPECT_EQ(regular_files_in(dir.path()), before);
    }
  }
}

TEST(FaultTest, AHeldScreenFileStopsTheRunAndEveryBulletinStays) {
  // Held by flock, or by a record lock on the byte at 2^32 as a DOS
  // emulator takes it.
  for (bool record_lock : {false, true}) {
    SCOPED_TRACE(record_lock ? "record lock" : "flock");
    // No score files: a run that reached them would report each.
    Scratch dir;
    dir.write_config("out.ans", "out.msg", "out.rip");
    for (const char* name : {"out.ans", "out.msg", "out.rip"}) write_file(dir / name, kOldBulletin);
    std::optional<HeldLock> lock;
    std::optional<vx::test::HeldRecordLock> record;
    if (record_lock) {
      record.emplace(dir / "out.msg", F_WRLCK, 1LL << 32, 1, vx::test::HeldRecordLock::classic);
      ASSERT_TRUE(record->locked());
    } else {
      lock.emplace(dir / "out.msg", LOCK_EX);
      ASSERT_TRUE(lock->locked());
    }
    RunResult run = run_in(dir.path(), {});
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, open_error("out.msg", "Output", "locked by another program"));
    EXPECT_EQ(run.out, "") << "the score files are never reached";
    for (const char* name : {"out.ans", "out.msg", "out.rip"}) EXPECT_EQ(read_file(dir / name), kOldBulletin) << name;
  }
}

// With --split every screen path is three files, all opened and held in
// the order ANSI 1 to 3, text 1 to 3, RIP 1 to 3 before any is written: a
// failing sixth file (text 3) stops the run and keeps all nine.
TEST(FaultTest, AFailingSixthSplitFileStopsTheRunAndEveryBulletinStays) {
  enum class Hold { no, by_flock, by_record_lock };
  struct Case {
    const char* name;
    Hold hold;
    std::function<void(const Scratch&)> setup;
    std::string reason;
  };
  const Case cases[] = {
      {"held by flock", Hold::by_flock, [](const Scratch&) {}, "locked by another program"},
      {"held by a record lock", Hold::by_record_lock, [](const Scratch&) {}, "locked by another program"},
      {"the same file as the first", Hold::no,
       [](const Scratch& d) {
         fs::remove(d / "out3.msg");
         fs::create_hard_link(d / "out1.ans", d / "out3.msg");
       },
       "already open as another screen file"},
      {"a link to a score file", Hold::no,
       [](const Scratch& d) {
         fs::remove(d / "out3.msg");
         write_file(d / "VEXO.SCR", "the game's top ten");
         fs::create_symlink("VEXO.SCR", d / "out3.msg");
       },
       "a score file of the game, not a screen file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    dir.write_config("out.ans", "out#.msg", "out.rip");
    for (const char* format : {"ans", "msg", "rip"}) {
      for (const char* n : {"1", "2", "3"}) write_file(dir / ("out" + std::string(n) + "." + format), kOldBulletin);
    }
    c.setup(dir);
    std::optional<HeldLock> lock;
    std::optional<vx::test::HeldRecordLock> record;
    if (c.hold == Hold::by_flock) {
      lock.emplace(dir / "out3.msg", LOCK_EX);
      ASSERT_TRUE(lock->locked());
    } else if (c.hold == Hold::by_record_lock) {
      record.emplace(dir / "out3.msg", F_WRLCK, 1LL << 32, 1, vx::test::HeldRecordLock::classic);
      ASSERT_TRUE(record->locked());
    }
    const std::map<std::string, std::string> before = regular_files_in(dir.path());
    RunResult run = run_in(dir.path(), {"--split"});
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, open_error("out3.msg", "Output", c.reason)) << "the split name of the file that failed";
    EXPECT_EQ(run.out, "") << "the score files are never reached";
    EXPECT_EQ(regular_files_in(dir.path()), before);
    for (const char* unsplit : {"out.ans", "out#.msg", "out.rip"}) EXPECT_FALSE(fs::exists(dir / unsplit)) << unsplit;
  }
}

// --- Score files that are not plain files, or are held ---------------------

enum class Fault { directory, fifo, dev_zero, dev_null, held_exclusive, held_shared, screen_file, read_fails };

struct ScoreFault {
  const char* file;
  Fault fault;
  bool refused;            // the open fails: the error line
  bool no_data = refused;  // the fallback record, or no rows
  // Not missing but unreadable now: the run stops with this reason.
  const char* stops = nullptr;
};

// A score file in the place of which is no regular file counts as
// missing; one that is there but held or unreadable stops the run, which
// keeps the old bulletins.
TEST(FaultTest, ScoreFileFaultsGiveTheErrorLineAndNeverHang) {
  const ScoreFault cases[] = {
      {"VEXO.MB4", Fault::directory, true},
      {"VALLTIME.DAT", Fault::directory, true},
      {"VEXO.SCR", Fault::directory, true},
      {"GAMEHIGH.DAT", Fault::directory, true},
      {"VEXO.MB4", Fault::fifo, true},
      {"VALLTIME.DAT", Fault::fifo, true},
      {"VEXO.SCR", Fault::fifo, true},
      {"GAMEHIGH.DAT", Fault::fifo, true},
      {"VEXO.MB4", Fault::dev_zero, true},
      {"VEXO.SCR", Fault::dev_zero, true},
      {"VALLTIME.DAT", Fault::dev_null, true},
      {"GAMEHIGH.DAT", Fault::dev_null, true},
      // The game's lock: VALLTIME.DAT is read exclusively, the others shared.
      {"VALLTIME.DAT", Fault::held_exclusive, true, true, "locked by another program"},
      {"VALLTIME.DAT", Fault::held_shared, true, true, "locked by another program"},
      {"VEXO.MB4", Fault::held_exclusive, true, true, "locked by another program"},
      {"VEXO.MB4", Fault::held_shared, false},
      {"VEXO.SCR", Fault::held_exclusive, true, true, "locked by another program"},
      {"VEXO.SCR", Fault::held_shared, false},
      {"GAMEHIGH.DAT", Fault::held_exclusive, true, true, "locked by another program"},
      // A screen path naming a missing score file creates it and holds it
      // for the whole run (one naming an existing score file is refused).
      {"VALLTIME.DAT", Fault::screen_file, true},
      {"GAMEHIGH.DAT", Fault::screen_file, true},
      // Opens, but every read fails: no error line, and the run stops.
      {"VEXO.MB4", Fault::read_fails, false, true, "Input/output error"},
      {"VEXO.SCR", Fault::read_fails, false, true, "Input/output error"},
  };
  for (const ScoreFault& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " fault " + std::to_string(static_cast<int>(c.fault)));
    Scratch dir;
    dir.copy_score_files();
    dir.write_config("out.ans", "out.msg", c.fault == Fault::screen_file ? c.file : "out.rip");
    fs::path file = dir / c.file;
    std::optional<HeldLock> lock;
    switch (c.fault) {
      case Fault::directory:
        fs::remove(file);
        fs::create_directory(file);
        break;
      case Fault::fifo:
        fs::remove(file);
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        break;
      case Fault::dev_zero:
        fs::remove(file);
        fs::create_symlink("/dev/zero", file);
        break;
      case Fault::dev_null:
        fs::remove(file);
        fs::create_symlink("/dev/null", file);
        break;
      case Fault::held_exclusive:
        lock.emplace(file, LOCK_EX);
        ASSERT_TRUE(lock->locked());
        break;
      case Fault::held_shared:
        lock.emplace(file, LOCK_SH);
        ASSERT_TRUE(lock->locked());
        break;
      case Fault::screen_file: fs::remove(file); break;
      // A regular file whose reads fail (EIO at offset 0).
      case Fault::read_fails:
        fs::remove(file);
        fs::create_symlink("/proc/self/mem", file);
        break;
    }
    RunResult run = run_in(dir.path(), {});
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.out, c.refused ? score_error_line(c.file) : "");
    if (c.stops != nullptr) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "Error Opening " + std::string(c.file) +
                             " file for Input ...... Aborting!\nvxbullet: " + c.file + ": " + c.stops + "\n");
      for (const char* screen : {"out.ans", "out.msg", "out.rip"}) {
        EXPECT_FALSE(fs::exists(dir / screen)) << screen << ": the run created it, and removes it again";
      }
      continue;
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    if (!c.no_data) continue;
    std::string text = read_file(dir / "out.msg");
    std::string name = c.file;
    if (name == "VALLTIME.DAT" || name == "VEXO.MB4") {
      const std::string& title = name == "VALLTIME.DAT" ? kAlltimeTitleLine : kLastMonthTitleLine;
      EXPECT_EQ(rows_under(text, title), std::vector<std::string>{kFallbackRowLine});
    } else {
      EXPECT_EQ(rows_under(text, name == "VEXO.SCR" ? kTopTenTitleLine : kSingleGameTitleLine).size(), 0u);
    }
  }
}

TEST(FaultTest, ScoreFileLockReleasedWhileTheProgramRetriesIsRead) {
  // The game holds VALLTIME.DAT for one of its own writes and lets go
  // while the program is trying again: no error line, the real record.
  // The test tells the program's process from the test's own fork by its
  // /proc/PID/exe, which under an emulator names the emulator.
  if (under_emulator()) GTEST_SKIP() << "needs /proc/PID/exe of the program, which under an emulator is the emulator's";
  Scratch dir;
  dir.copy_score_files();
  dir.write_config("out.ans", "out.msg", "out.rip");
  fs::path file = fs::canonical(dir / "VALLTIME.DAT");
  std::optional<HeldLock> lock(std::in_place, file, LOCK_EX);
  ASSERT_TRUE(lock->locked());
  bool seen_open = false;
  RunOptions options;
  options.while_running = [&](int pid) {
    // The program has the file open (and is trying its lock) once it shows
    // among the descriptors of the process after its exec (before it, the
    // child still has this test's descriptor).
    fs::path proc = "/proc/" + std::to_string(pid);
    fs::path program = fs::canonical(VXBULLET_PROGRAM);
    for (int i = 0; i < 5000 && !seen_open; ++i) {
      std::error_code error;
      if (fs::read_symlink(proc / "exe", error) != program) {
        usleep(1000);
        continue;
      }
      for (const auto& entry : fs::directory_iterator(proc / "fd", error)) {
        std::error_code link_error;
        if (fs::read_symlink(entry.path(), link_error) == file) seen_open = true;
      }
      if (!seen_open) usleep(1000);
    }
    lock.reset();
  };
  RunResult run = run_in(dir.path(), {}, options);
  ASSERT_FALSE(run.hung);
  EXPECT_TRUE(seen_open);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  std::vector<std::string> rows = rows_under(read_file(dir / "out.msg"), kAlltimeTitleLine);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0], kFallbackRowLine);
}

// --- A huge score file ------------------------------------------------------

TEST(FaultTest, HugeSparseListFileIsReadOnlyTenRecordsAtATime) {
  // The same run over a list of twelve records and over one of 2 GB: the
  // program reads ten records per pass from either, so both runs read the
  // same number of bytes.
  RunResult runs[2];
  unsigned long long bytes_read[2] = {0, 0};  // rchar of the program's process
  for (int big = 0; big < 2; ++big) {
    Scratch dir;
    dir.copy_score_files();
    dir.write_config("out.ans", "out.msg", "out.rip");
    int fd = open((dir / "VEXO.SCR").c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, big ? (1LL << 31) : 12 * 196), 0);
    close(fd);
    RunOptions options;
    options.after_exit = [&](int pid) {
      std::ifstream io("/proc/" + std::to_string(pid) + "/io");
      std::string key;
      unsigned long long value;
      while (io >> key >> value) {
        if (key == "rchar:") bytes_read[big] = value;
      }
    };
    runs[big] = run_in(dir.path(), {}, options);
    ASSERT_FALSE(runs[big].hung);
    EXPECT_EQ(runs[big].status, 0);
    EXPECT_EQ(runs[big].err, "");
    EXPECT_EQ(runs[big].out, "");
    EXPECT_EQ(rows_under(read_file(dir / "out.msg"), kTopTenTitleLine).size(), 10u);
  }
  EXPECT_GT(bytes_read[0], 2u * 10 * 196);
  // Equal in a plain build; a sanitizer runtime reads a little more or less
  // of /proc from run to run, never a page.
  EXPECT_LT(bytes_read[1], bytes_read[0] + 4096);
  EXPECT_GT(bytes_read[1] + 4096, bytes_read[0]);
}

TEST(FaultTest, ScreenFileOfMoreThanFourGibibytesIsReplaced) {
  // Yesterday's screen file grown past every 32-bit size (a sparse 5 GiB)
  // is opened and emptied like any other: the bulletin written is the one
  // a fresh directory gets.
  Scratch reference_dir, dir;
  for (const Scratch* d : {&reference_dir, &dir}) {
    d->copy_score_files();
    d->write_config("out.ans", "out.msg", "out.rip");
  }
  RunResult reference = run_in(reference_dir.path(), {});
  ASSERT_EQ(reference.status, 0) << reference.err;
  int fd = open((dir / "out.msg").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);
  struct stat info;
  ASSERT_EQ(fstat(fd, &info), 0);
  ASSERT_EQ(info.st_size, 5LL << 30);
  close(fd);
  RunResult run = run_in(dir.path(), {});
  ASSERT_FALSE(run.hung);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(fs::file_size(dir / "out.msg"), fs::file_size(reference_dir / "out.msg"));
  EXPECT_EQ(read_file(dir / "out.msg"), read_file(reference_dir / "out.msg"));
}

}  // namespace
