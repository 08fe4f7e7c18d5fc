// The driver on an in-memory console: what the status display shows.
#include "driver/driver.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/memory_files.h"
#include "platform/terminal/screen_model.h"
#include "support/hostile_values.h"
#include "support/root_site.h"
#include "support/test_support.h"

namespace vx {
namespace {

using test::ConfigLines;
using test::read_file;
using test::TempDir;
using test::write_file;

// On a row of spaces the search finds nothing and returns npos; adding 1 wraps it to 0, so the
// result is the empty string.
std::string trimmed(std::string_view row) {
  std::string s(row);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The screen, and every text written on it with the place it started at.
class LoggedScreen : public ScreenModel {
 public:
  struct Write {
    int column, row;
    std::string text;
    bool operator==(const Write&) const = default;
  };
  // The position must be taken before the base class writes, since writing moves the cursor.
  void write(std::string_view text) override {
    writes.push_back({column(), row(), std::string(text)});
    ScreenModel::write(text);
  }
  std::vector<Write> writes;
};

// Each test works inside its own temporary directory, because the driver opens the default
// configuration and the score files by relative names. The destructor body runs before the members
// are destroyed, so the process has left the directory by the time dir goes away. The working
// directory belongs to the whole process, so these tests cannot share one process in parallel
// threads.
class DriverTest : public ::testing::Test {
 protected:
  DriverTest() { EXPECT_EQ(chdir(dir.path().c_str()), 0); }
  ~DriverTest() override { EXPECT_EQ(chdir("/"), 0); }

  int run(std::vector<std::string> args) {
    // The pointers refer to the strings in args, which is this function's own copy and lives until
    // the run has returned.
    std::vector<const char*> argv{"vxbullet"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    // The screen, streams and score files are the fixture's, so a second run in the same test adds
    // to what the first left. Tests that run more than once reset or clear what they compare.
    ProgramIo io{screen, out, err, scores};
    return run_program(static_cast<int>(argv.size()), argv.data(), io);
  }

  TempDir dir;
  LoggedScreen screen;
  StringTarget out, err;
  MemoryFiles scores;
};

TEST_F(DriverTest, PaintsTheHeadOfTheStatusDisplayAndTheClosingMessage) {
  write_file("VXBULLET.CFG", ConfigLines().text_of());
  EXPECT_EQ(run({}), 0);
  // Offsets into row_text count from 0, while cell counts columns from 1: offset 28 here and
  // column 29 below are the same place. It is also the centre column for 22 characters, 40 - 11 =
  // 29.
  EXPECT_EQ(screen.row_text(1).substr(28, 22), "Brambleworks Presents!");
  EXPECT_EQ(trimmed(screen.row_text(1)).size(), 28u + 22u);
  EXPECT_EQ(screen.cell(29, 1).colour, 12);
  EXPECT_EQ(trimmed(screen.row_text(2)),
            std::string(9, ' ') + "VXBULLET, Vexo Solitaire External Bulletin Creator v1.10");
  EXPECT_EQ(trimmed(screen.row_text(3)), std::string(9, ' ') + std::string(56, '-'));
  EXPECT_EQ(screen.cell(10, 3).colour, 12);
  EXPECT_EQ(trimmed(screen.row_text(9)), " Closing All Files");
  EXPECT_EQ(screen.row_text(9).substr(0, 19), " Closing All Files ");
  EXPECT_EQ(screen.cell(2, 9).colour, 9);
  // The cursor is back at the start of the row after the closing message.
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.row(), 9);
  // Row 8 is where fatal messages appear, so it must be blank after a good run.
  EXPECT_EQ(trimmed(screen.row_text(8)), "");
  EXPECT_EQ(screen.bells(), 0);
  EXPECT_EQ(err.data, "");
}

TEST_F(DriverTest, MissingDefaultConfigurationIsCentredOnRow8) {
  EXPECT_EQ(run({}), 1);
  std::string message = "Error Opening VXBULLET.CFG file for Input ...... Aborting!";
  ASSERT_EQ(message.size(), 58u);
  EXPECT_EQ(screen.row_text(8), std::string(10, ' ') + message + std::string(12, ' '));
  EXPECT_EQ(screen.bells(), 2);
  EXPECT_EQ(screen.row_text(9).substr(0, 19), " Closing All Files ");
  EXPECT_EQ(trimmed(screen.row_text(9)), " Closing All Files");
  // Once the display has ended: the reason, and what to do next.
  EXPECT_EQ(err.data,
            "vxbullet: VXBULLET.CFG: No such file or directory\n"
            "vxbullet: to write one: vxbullet --init PACKAGE (--init alone lists them)\n");
}

// A directory that cannot be entered is shown as a configuration that
// cannot be opened, and gets no advice to write a configuration.
TEST_F(DriverTest, ADirectoryThatCannotBeEnteredIsShownAsTheInput) {
  EXPECT_EQ(run({"-C", "nowhere"}), 1);
  // 53 characters, centred: column 40 - 26.
  EXPECT_EQ(trimmed(screen.row_text(8)),
            std::string(13, ' ') + "Error Opening nowhere file for Input ...... Aborting!");
  EXPECT_EQ(screen.bells(), 2);
  EXPECT_EQ(err.data, "");
}

TEST_F(DriverTest, LongPathsStartAtColumn1AndWrap) {
  struct Case {
    std::size_t path_length;
    std::size_t first_column;
  };
  // Path and "Input" together: 36 characters start at column 2, 37 at 1,
  // 38 would start at 0, which is ignored.
  for (Case c : {Case{31, 2}, Case{32, 1}, Case{33, 1}, Case{34, 1}}) {
    // A new screen for each length, so that neither text nor cursor position is left over from the
    // previous message.
    screen = LoggedScreen();
    std::string path(c.path_length, 'p');
    EXPECT_EQ(run({path}), 1);
    // Apart from the path and the word Input the message has 41 characters. A path of 31 gives 31
    // + 5 + 41 = 77 and column 40 - 38 = 2; a path of 34 gives 80 and column 0, so the text stays
    // at column 1.
    std::string message = "Error Opening " + path + " file for Input ...... Aborting!";
    EXPECT_EQ(screen.row_text(8).substr(c.first_column - 1, message.size()), message) << c.path_length;
  }
  // 150 characters: rows 8 and 9 full, the rest on row 10; the closing
  // message then clears row 9 and writes over it.
  screen = LoggedScreen();
  std::string path(150, 'q');
  EXPECT_EQ(run({path}), 1);
  std::string message = "Error Opening " + path + " file for Input ...... Aborting!";
  EXPECT_EQ(screen.row_text(8), message.substr(0, 80));
  EXPECT_EQ(trimmed(screen.row_text(9)), " Closing All Files");
  // The message has 150 + 46 = 196 characters; the first 160 fill rows 8 and 9, and the last 36
  // stand on row 10.
  EXPECT_EQ(trimmed(screen.row_text(10)), message.substr(160));
}

// Row 9 shows each step until the closing message replaces it: the
// configuration line, then the screen files' line over it (one character
// longer), which a run that stops at the configuration never reaches.
TEST_F(DriverTest, TheTwoProgressLinesComeInTurnOnRow9) {
  using Write = LoggedScreen::Write;
  // Entries are compared whole, with position and text, so each line must be put out by a single
  // write starting at column 1.
  const Write reading{1, 9, "Opening and Reading Configuration File.........."};
  const Write opening{1, 9, "Opening Necassary Screens File To Write.........."};
  const Write closing{1, 9, " Closing All Files "};
  auto on_row_9 = [this] {
    std::vector<Write> row_9;
    for (const Write& w : screen.writes) {
      if (w.row == 9) row_9.push_back(w);
    }
    // Empties the log so that the next call sees only the writes of the run after this one.
    screen.writes.clear();
    return row_9;
  };
  write_file("VXBULLET.CFG", ConfigLines().text_of());
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(on_row_9(), (std::vector<Write>{reading, opening, closing}));
  EXPECT_EQ(run({"absent.cfg"}), 1);
  EXPECT_EQ(on_row_9(), (std::vector<Write>{reading, closing}));
}

TEST_F(DriverTest, ControlBytesOfThePathAreShownQuotedAndCentredByTheirShownLength) {
  EXPECT_EQ(run({"a\ab"}), 1);
  // The bell is shown as the four characters \x07: L = 14 + 6 + 32 = 52, so
  // column 40 - 26 = 14. Only the message's own two bells sound.
  std::string message = "Error Opening a\\x07b file for Input ...... Aborting!";
  EXPECT_EQ(screen.row_text(8).substr(13, message.size()), message);
  EXPECT_EQ(screen.row_text(8).substr(12, 1), " ");
  EXPECT_EQ(screen.bells(), 2);

  err.data.clear();
  NullConsole none;
  ProgramIo io{none, out, err, scores};
  const char* argv[] = {"vxbullet", "\aname\x1b]2;PWNED\a"};
  EXPECT_EQ(run_program(2, argv, io), 1);
  EXPECT_EQ(err.data,
            "Error Opening \\x07name\\x1b]2;PWNED\\x07 file for Input ...... Aborting!\n"
            "vxbullet: \\x07name\\x1b]2;PWNED\\x07: No such file or directory\n");
}

// A configuration path from the hostile table, missing and then a file of
// too few settings: the status display and the lines on standard error
// show it quoted, the message centred by the length shown, and nothing
// but the message's own two bells reaches the terminal raw.
TEST_F(DriverTest, EveryFatalMessageShowsTheConfiguredPathQuoted) {
  for (const test::HostileValue& value : test::kHostileValues) {
    SCOPED_TRACE(value.shown);
    for (bool exists : {false, true}) {
      if (exists) write_file(dir / value.raw, "one setting\n");
      std::string message = exists ? "Error Reading " + value.shown + " file: 1 of 22 settings found ...... Aborting!"
                                   : "Error Opening " + value.shown + " file for Input ...... Aborting!";
      screen = LoggedScreen();
      EXPECT_EQ(run({value.raw}), 1);
      // A message too long to centre starts at column 1 and wraps.
      long column = std::max(1L, 40 - static_cast<long>(message.size() / 2));
      std::string shown = std::string(screen.row_text(8).substr(static_cast<std::size_t>(column - 1))) +
                          std::string(screen.row_text(9));
      EXPECT_EQ(shown.substr(0, message.size()), message);
      EXPECT_EQ(screen.bells(), 2);
      for (const LoggedScreen::Write& write : screen.writes) {
        EXPECT_TRUE(write.text == "\a" || test::only_shown_bytes(write.text)) << write.text;
      }

      NullConsole none;
      StringTarget plain_err;
      ProgramIo io{none, out, plain_err, scores};
      const char* argv[] = {"vxbullet", value.raw.c_str()};
      EXPECT_EQ(run_program(2, argv, io), 1);
      EXPECT_EQ(plain_err.data,
                exists ? message + "\n" : message + "\nvxbullet: " + value.shown + ": No such file or directory\n");
    }
  }
}

TEST_F(DriverTest, ConfigurationPathOver256CharactersIsRefused) {
  // One character over the longest path accepted. The text shown is the same as for a file that
  // cannot be opened, and it contains the whole path.
  std::string path(257, 'c');
  EXPECT_EQ(run({path}), 1);
  std::string message = "Error Opening " + path + " file for Input ...... Aborting!";
  EXPECT_EQ(screen.row_text(8), message.substr(0, 80));
}

TEST_F(DriverTest, ConfigurationThatEndsEarlyStopsBeforeAnyScreenFile) {
  ConfigLines lines;
  lines.ansi = "screen.ans";
  write_file("screen.ans", "old content");
  std::string text = lines.text_of();
  std::size_t fifth_end = 0;
  // Each round moves to the start of the next line, so after five rounds the offset equals the
  // length of the first five lines.
  for (int i = 0; i < 5; ++i) fifth_end = text.find('\n', fifth_end) + 1;
  write_file("short.cfg", text.substr(0, fifth_end));
  EXPECT_EQ(run({"short.cfg"}), 1);
  // 69 characters: centred at column 40 - 34 = 6.
  std::string message = "Error Reading short.cfg file: 5 of 22 settings found ...... Aborting!";
  EXPECT_EQ(screen.row_text(8).substr(0, 5 + message.size()), "     " + message);
  EXPECT_EQ(screen.bells(), 2);
  EXPECT_EQ(read_file("screen.ans"), "old content");
}

TEST_F(DriverTest, ScreenFileThatCannotBeOpenedNamesItsPath) {
  ConfigLines lines;
  lines.ansi = "first.ans";
  // The directory does not exist, so opening this file fails while the one before it has already
  // been opened. The files on either side show that nothing is emptied until all of them are open.
  lines.text = "missing/dir/second.msg";
  lines.rip = "third.rip";
  write_file("VXBULLET.CFG", lines.text_of());
  write_file("first.ans", "old");
  write_file("third.rip", "untouched");
  EXPECT_EQ(run({}), 1);
  // 69 characters: centred at column 40 - 34 = 6.
  std::string message = "Error Opening missing/dir/second.msg file for Output ...... Aborting!";
  EXPECT_EQ(screen.row_text(8).substr(0, 5 + message.size()), "     " + message);
  EXPECT_EQ(read_file("first.ans"), "old") << "opened and held, but not emptied";
  EXPECT_EQ(read_file("third.rip"), "untouched");
}

TEST_F(DriverTest, ScoreFileLinesGoToStandardOutput) {
  write_file("VXBULLET.CFG", ConfigLines().text_of());
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(out.data,
            "\nError Opening Score Data File VEXO.MB4\n"
            "\nError Opening Score Data File VALLTIME.DAT\n"
            "\nError Opening Score Data File VEXO.SCR\n"
            "\nError Opening Score Data File GAMEHIGH.DAT\n");
  EXPECT_EQ(err.data, "");
}

// Without a terminal each fatal message is a plain line on standard error,
// with its reason line where it has one, in one write; a run that stops
// before the screen files reads no score file, so standard output stays
// empty.
TEST_F(DriverTest, EveryFatalMessageWithoutATerminalIsOnePlainWrite) {
  // The reasons, and the two messages that have none.
  struct Case {
    std::string config;  // the configuration's bytes, or none for a missing one
    std::string expected;
  };
  ConfigLines lines;
  // This device opens without error and fails on writing, which leads to the Writing message
  // instead of the Opening one.
  lines.text = "/dev/full";
  const std::string full_disk = lines.text_of();
  const Case cases[] = {
      {"",
       "Error Opening VXBULLET.CFG file for Input ...... Aborting!\n"
       "vxbullet: VXBULLET.CFG: No such file or directory\n"},
      {"\xFF\xFE;\0 \0", "Error Reading VXBULLET.CFG file: UTF-16 text ...... Aborting!\n"},
      {"a.ans\n", "Error Reading VXBULLET.CFG file: 1 of 22 settings found ...... Aborting!\n"},
      {full_disk,
       "Error Writing /dev/full file for Output ...... Aborting!\n"
       "vxbullet: /dev/full: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ::unlink("VXBULLET.CFG");
    // The file of the previous round has just been removed, so an empty config leaves no file at
    // all and gives the missing-file message.
    if (!c.config.empty()) write_file("VXBULLET.CFG", c.config);
    NullConsole none;
    StringTarget output;
    StringTarget error;
    ProgramIo io{none, output, error, scores};
    const char* argv[] = {"vxbullet"};
    EXPECT_EQ(run_program(1, argv, io), 1);
    EXPECT_EQ(error.data, c.expected);
    // A single write keeps the message and its reason together when other programs write to the
    // same stream.
    EXPECT_EQ(error.writes, 1);
    // The failed write comes late in the run, when lines about missing score files may already be
    // on standard output, so that case is left out of this check.
    if (c.expected.starts_with("Error Opening") || c.expected.starts_with("Error Reading")) {
      EXPECT_EQ(output.data, "");
    }
  }
}

TEST_F(DriverTest, ARootRunOnATerminalShowsTheRefusalThenGivesItsReasonOnStandardError) {
  if (std::string reason = test::root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  ASSERT_EQ(::mkdir("public", 0777), 0);
  ASSERT_EQ(::chmod("public", 0777), 0);
  ConfigLines lines;
  lines.text = "public/vxbullet.msg";
  write_file("VXBULLET.CFG", lines.text_of());
  EXPECT_EQ(run({}), 1);
  std::string message = "Error Opening public/vxbullet.msg file for Output ...... Aborting!";
  std::size_t column = 40 - message.size() / 2;
  EXPECT_EQ(screen.row_text(8).substr(column - 1, message.size()), message);
  EXPECT_EQ(screen.bells(), 2);
  // Everything here is root's: no owner to name.
  EXPECT_EQ(err.data,
            "vxbullet: public/vxbullet.msg: writable by a user other than root\n"
            "vxbullet: run as the game's owner instead: runuser -u OWNER -- vxbullet\n");
  EXPECT_FALSE(test::file_exists("public/vxbullet.msg"));
  // The command to give instead is the one given, quoted for a shell.
  write_file("my cfg", lines.text_of());
  err.data.clear();
  EXPECT_EQ(run({"--split", "my cfg"}), 1);
  EXPECT_EQ(err.data,
            "vxbullet: public/vxbullet1.msg: writable by a user other than root\n"
            "vxbullet: run as the game's owner instead: runuser -u OWNER -- vxbullet --split 'my cfg'\n");
}

TEST_F(DriverTest, AUtf16ConfigurationIsRefusedBeforeAnyScreenFile) {
  ConfigLines lines;
  lines.ansi = "screen.ans";
  write_file("screen.ans", "old content");
  std::string utf16;
  // A zero byte after each ASCII character gives little-endian UTF-16, matching the FF FE mark put
  // in front below.
  for (char c : lines.text_of()) utf16 += std::string(1, c) + '\0';
  write_file("VXBULLET.CFG", "\xFF\xFE" + utf16);
  EXPECT_EQ(run({}), 1);
  // 61 characters: centred at column 40 - 30 = 10.
  std::string message = "Error Reading VXBULLET.CFG file: UTF-16 text ...... Aborting!";
  EXPECT_EQ(screen.row_text(8).substr(0, 9 + message.size()), "         " + message);
  EXPECT_EQ(screen.bells(), 2);
  EXPECT_EQ(read_file("screen.ans"), "old content");
  EXPECT_EQ(out.data, "") << "no score file is read";
}

}  // namespace
}  // namespace vx
