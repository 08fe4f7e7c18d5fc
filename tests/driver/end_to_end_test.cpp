// The real program, run without a terminal in a temporary directory.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bulletin/expected_screens.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace vx {
namespace {

using namespace vx::test;

// What standard output holds when none of the four score files exists. Tests compare it whole, so
// the order of the files and the blank line before each message count too.
const std::string kNoScoreFiles =
    "\nError Opening Score Data File VEXO.MB4\n"
    "\nError Opening Score Data File VALLTIME.DAT\n"
    "\nError Opening Score Data File VEXO.SCR\n"
    "\nError Opening Score Data File GAMEHIGH.DAT\n";

TEST(EndToEnd, NoArgumentReadsVxbulletCfgInTheCurrentDirectory) {
  TempDir dir;
  ConfigLines lines;
  lines.text = "out.msg";
  // A default ConfigLines names no screen file, so the text screen set above is the only one this
  // run writes.
  write_file(dir.file("VXBULLET.CFG"), lines.text_of());
  RunResult r = run_program(program_path(), {.directory = dir.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kNoScoreFiles);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(file_exists(dir.file("out.msg")));
}

TEST(EndToEnd, OnlyTheFirstArgumentIsUsed) {
  TempDir dir;
  ConfigLines lines;
  lines.text = "first.msg";
  write_file(dir.file("first.cfg"), lines.text_of());
  // Neither second.cfg nor --third exists as a file. Status 0 therefore shows that the later
  // arguments are neither opened nor rejected.
  RunResult r =
      run_program(program_path(), {.arguments = {"first.cfg", "second.cfg", "--third"}, .directory = dir.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(file_exists(dir.file("first.msg")));
}

TEST(EndToEnd, ConfigurationEndingEarlyIsReportedWithTheCount) {
  TempDir dir;
  // The comment line is not a setting: a.ans, b.msg, c.rip and 40 make the 4 that the message
  // reports.
  write_file(dir.file("VXBULLET.CFG"), "a.ans\nb.msg\n;comment\nc.rip\n40\n");
  RunResult r = run_program(program_path(), {.directory = dir.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error Reading VXBULLET.CFG file: 4 of 22 settings found ...... Aborting!\n");
  // The count is checked before screen files are opened, so a configuration cut short leaves no
  // new file behind and cannot empty an old one.
  EXPECT_FALSE(file_exists(dir.file("a.ans")));
}

TEST(EndToEnd, AllScreenFilesNoneStillReadsTheScoreFiles) {
  TempDir dir;
  write_file(dir.file("VXBULLET.CFG"), ConfigLines().text_of());
  RunResult r = run_program(program_path(), {.directory = dir.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kNoScoreFiles);
  // Counts the directory's entries up to the default-constructed end iterator. The one entry is
  // the configuration itself, so no screen file was made, not even one called NONE.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(EndToEnd, NoneSpelledOtherwiseIsAFileName) {
  TempDir dir;
  ConfigLines lines;
  lines.ansi = "none";
  // The trailing space is part of the setting: it is not trimmed, and the comparison with NONE is
  // exact, in case as well as in length.
  lines.text = "NONE ";
  write_file(dir.file("VXBULLET.CFG"), lines.text_of());
  EXPECT_EQ(run_program(program_path(), {.directory = dir.path()}).status, 0);
  EXPECT_TRUE(file_exists(dir.file("none")));
  EXPECT_TRUE(file_exists(dir.file("NONE ")));
}

TEST(EndToEnd, ExistingScreenFilesAreTruncatedAndRewritten) {
  TempDir dir;
  ConfigLines lines;
  lines.text = "out.msg";
  write_file(dir.file("VXBULLET.CFG"), lines.text_of());
  // Far longer than the new screen, so writing over the start without truncating would leave a
  // tail of '~' and a size of 100000, which the last two checks would catch.
  write_file(dir.file("out.msg"), std::string(100000, '~'));
  ASSERT_EQ(run_program(program_path(), {.directory = dir.path()}).status, 0);
  std::string text = read_file(dir.file("out.msg"));
  // The expected constants are written with plain newlines; crlf turns them into the line ends
  // that the screen files have.
  EXPECT_TRUE(text.starts_with(crlf(kTextTop)));
  EXPECT_EQ(text.find('~'), std::string::npos);
  EXPECT_LT(text.size(), 10000u);
}

// On Linux, opening /dev/stdout anew when it is a regular file gives a separate file position and
// can truncate it. The log's earlier line and the score messages survive only if the screen is
// written where standard output already stands.
TEST(EndToEnd, StandardOutputAsAScreenFileAppendsToWhereItAlreadyWrites) {
  TempDir dir;
  ConfigLines lines;
  lines.text = "/dev/stdout";
  write_file(dir.file("VXBULLET.CFG"), lines.text_of());
  write_file(dir.file("cron.log"), "yesterday's log\n");
  RunResult r = run_program(program_path(), {.directory = dir.path(), .output_path = dir.file("cron.log")});
  EXPECT_EQ(r.status, 0);
  std::string log = read_file(dir.file("cron.log"));
  // The order is part of the check: old content first, then the score file messages, then the
  // screen. Screen bytes that overtook the messages would fail here.
  std::string start = "yesterday's log\n" + kNoScoreFiles + crlf(kTextTop);
  EXPECT_EQ(log.substr(0, start.size()), start);
  EXPECT_TRUE(log.ends_with(crlf(kTextBottom)));
}

// A configuration on a pipe is read as far as its 22nd setting: the run
// ends while the writer still holds the pipe open.
TEST(EndToEnd, ConfigurationFromAPipeNeedsNoEndOfInput) {
  TempDir dir;
  RunOptions options;
  options.arguments = {"/dev/stdin"};
  options.directory = dir.path();
  options.input = ConfigLines().text_of() + "; more to come\n";
  // Keeps the writing end open after the text is sent, so the program never sees an end of input.
  // Reading on past the last setting would block.
  options.hold_input_open = true;
  // Bounds the wait, so that a program still reading is reported as hung and does not stall the
  // whole test run.
  options.timeout = std::chrono::seconds(10);
  RunResult r = run_program(program_path(), options);
  EXPECT_FALSE(r.hung) << "still waiting for the end of the pipe";
  EXPECT_EQ(r.status, 0);
}

// The examples: every byte of the text and ANSI files and the RIP file's
// rows, from the rows in the example CSV files.
class ExamplesTest : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so each test has its own directory and its own
  // finished run and may overwrite files freely. The status is only stored here; a test that
  // relies on the run checks it itself.
  void SetUp() override {
    copy_examples(dir.path());
    result = run_program(program_path(), {.arguments = {"VXBULLET.CFG"}, .directory = dir.path()});
  }

  // Rows of the example data, as in examples/*.csv.
  static std::string top_ten_rows(const std::string& after) {
    // The rows in the order the screen shows them, highest score first. The text in after follows
    // each row, the last one included, which lets a caller add a line end or a marker that it can
    // split on.
    return expected_row("Captain Crunch", 412, 301, 1843210, 12, 3, 1996) + after +
           expected_row("Night Owl", 388, 270, 1702455, 11, 28, 1996) + after +
           expected_row("!Zer0Cool!", 356, 251, 1590012, 12, 14, 1996) + after +
           expected_row("Lady Ace", 300, 212, 1322870, 10, 2, 1996) + after +
           expected_row("The Sysop", 287, 190, 1218764, 9, 19, 1996) + after +
           expected_row("Deadeye Dick", 254, 171, 1100347, 12, 1, 1996) + after +
           expected_row("Moonwalker", 210, 133, 921006, 8, 30, 1996) + after +
           expected_row("Solitaire Sam", 199, 120, 874533, 11, 11, 1996) + after +
           expected_row("Grey Fox", 150, 98, 655210, 7, 4, 1996) + after +
           expected_row("Kat", 97, 61, 420118, 12, 20, 1996) + after;
  }
  static std::string single_game_rows(const std::string& after) {
    // Ordered by score like the top ten, from 9870 down to 8640, with both counts given as 1 in
    // each row.
    return expected_row("Lady Ace", 1, 1, 9870, 12, 18, 1996) + after +
           expected_row("Captain Crunch", 1, 1, 9655, 12, 2, 1996) + after +
           expected_row("Night Owl", 1, 1, 9540, 11, 30, 1996) + after +
           expected_row("Grey Fox", 1, 1, 9315, 10, 15, 1996) + after +
           expected_row("!Zer0Cool!", 1, 1, 9220, 12, 9, 1996) + after +
           expected_row("The Sysop", 1, 1, 9105, 11, 5, 1996) + after + expected_row("Kat", 1, 1, 8990, 12, 21, 1996) +
           after + expected_row("Moonwalker", 1, 1, 8870, 9, 9, 1996) + after +
           expected_row("Deadeye Dick", 1, 1, 8755, 10, 31, 1996) + after +
           expected_row("Solitaire Sam", 1, 1, 8640, 11, 22, 1996) + after;
  }
  static std::string alltime_row() { return expected_row("Captain Crunch", 412, 301, 1843210, 12, 3, 1996); }
  static std::string last_month_row() { return expected_row("Night Owl", 61, 44, 270315, 11, 30, 1996); }

  TempDir dir;
  RunResult result;
};

TEST_F(ExamplesTest, TextScreenFile) {
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  // The full layout: the high score screen has two headings with one row each and a single credit
  // box, while the other two screens have one heading, ten rows and a credit box. Comparing the
  // whole file also catches stray bytes between screens.
  std::string expected = text_heading_box(HeadingKind::alltime) + alltime_row() + " \n" +
                         text_heading_box(HeadingKind::last_month) + last_month_row() + " \n" + kTextCreditBox +
                         text_heading_box(HeadingKind::top_ten) + top_ten_rows(" \n") + kTextCreditBox +
                         text_heading_box(HeadingKind::single_game) + single_game_rows(" \n") + kTextCreditBox;
  EXPECT_EQ(read_file(dir.file("vxbullet.msg")), crlf(expected));
}

TEST_F(ExamplesTest, AnsiScreenFileIsTheTextScreenInTheConfiguredColours) {
  std::string ansi = read_file(dir.file("vxbullet.ans"));
  // The sequence written before each score row. Together with the reset and line end below it adds
  // 12 + 7 = 19 bytes, so a row of 78 characters with its trailing space takes 97 bytes in the
  // file.
  const std::string score = "\x1B[0;0;37;40m";
  const std::string end = " \x1B[0m\r\n";
  EXPECT_NE(ansi.find(score + alltime_row() + end), std::string::npos);
  std::string rows = top_ten_rows("\n");
  std::string coloured;
  // Wraps each row in its colour and reset. The loop stops when no newline is left, so it relies
  // on the one that top_ten_rows puts after the last row; without it that row would be dropped.
  for (std::size_t start = 0, nl; (nl = rows.find('\n', start)) != std::string::npos; start = nl + 1) {
    coloured += score + rows.substr(start, nl - start) + end;
  }
  // The ten rows have to stand in one unbroken run. The size below accounts for the rest: four
  // heading boxes of five lines, three credit boxes of three, and 1 + 1 + 10 + 10 = 22 rows, which
  // is 2324 + 1017 + 2134 = 5475 bytes.
  EXPECT_NE(ansi.find(coloured), std::string::npos);
  // 17 box lines of each heading box kind and credit box, 24 rows.
  EXPECT_EQ(ansi.size(), 4u * (2 * 109 + 3 * 121) + 3u * (2 * 109 + 121) + 22u * 97);
}

TEST_F(ExamplesTest, RipScreenFileLabelsTheRowsWithQuoting) {
  std::string rip = read_file(dir.file("vxbullet.rip"));
  EXPECT_TRUE(rip.starts_with("!|1K|w0010271610|W00|=00000001|S0100|B0A08HI6W|Y00000100\r\n"));
  // In RIP text a '!' needs a backslash before it, which makes this 10-character name 12
  // characters long. expected_row would pad for 12, so the name field is rebuilt next: 12 + 10 +
  // 13 fills its 35 columns unquoted, and the quoted line comes out two characters longer than the
  // others.
  std::string quoted = expected_row("\\!Zer0Cool\\!", 356, 251, 1590012, 12, 14, 1996);
  // The pads are those of the name as stored (10 characters), not quoted.
  quoted = std::string(12, ' ') + "\\!Zer0Cool\\!" + std::string(13, ' ') + quoted.substr(35);
  EXPECT_NE(rip.find("!|1U0K3CH83S0000<>" + quoted + "  <>\r\n"), std::string::npos);
  EXPECT_NE(rip.find("!|1B00000200740307000F080000000F07000000|1U0K2GH82W0000<>" + alltime_row() + "  <>\r\n"),
            std::string::npos);
}

TEST_F(ExamplesTest, SplitFilesJoinedAreTheWholeFilesAndTheWholeFilesStay) {
  ASSERT_EQ(result.status, 0);
  const char* const formats[] = {"ans", "msg", "rip"};
  std::string whole[3];
  for (int f = 0; f < 3; ++f) {
    whole[f] = read_file(dir.file(std::string("vxbullet.") + formats[f]));
    // A marker replaces each whole file once its content is saved. If the split run wrote to the
    // unsplit name as well, the marker would be gone.
    write_file(dir.file(std::string("vxbullet.") + formats[f]), "kept");
  }
  RunResult split = run_program(program_path(), {.arguments = {"--split", "VXBULLET.CFG"}, .directory = dir.path()});
  EXPECT_EQ(split.status, 0);
  // All four score files are present in the examples, so a split run has nothing to say on either
  // output.
  EXPECT_EQ(split.out + split.err, "");
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(formats[f]);
    std::string joined;
    // Joined in the order 1, 2, 3, the parts must equal the unsplit file byte for byte: splitting
    // only chooses where bytes go and adds no header or line end of its own.
    for (const char* n : {"1", "2", "3"}) joined += read_file(dir.file(std::string("vxbullet") + n + "." + formats[f]));
    EXPECT_EQ(joined, whole[f]);
    EXPECT_EQ(read_file(dir.file(std::string("vxbullet.") + formats[f])), "kept") << "the whole file is left alone";
  }
  // The high score screen alone in the first file, the single game screen
  // alone in the last.
  std::string first = read_file(dir.file("vxbullet1.msg"));
  // The first file ends with its credit box, so the cut falls after a screen's closing box and not
  // before it.
  EXPECT_EQ(first, crlf(text_heading_box(HeadingKind::alltime) + alltime_row() + " \n" +
                        text_heading_box(HeadingKind::last_month) + last_month_row() + " \n" + kTextCreditBox));
  EXPECT_EQ(read_file(dir.file("vxbullet3.msg")),
            crlf(text_heading_box(HeadingKind::single_game) + single_game_rows(" \n") + kTextCreditBox));
}

// A screen path that is a FIFO or the program's own output is no file in
// a folder: --split sends the three screens to it in order, as a run
// without --split does, and makes no files beside it; the check says so.
TEST_F(ExamplesTest, SplitLeavesAStreamWhole) {
  // The files of the fixture's unsplit run are the reference for both streams, so there is no
  // point in going on if that run failed.
  ASSERT_EQ(result.status, 0);
  const std::string whole_text = read_file(dir.file("vxbullet.msg"));
  const std::string whole_rip = read_file(dir.file("vxbullet.rip"));
  std::string config = read_file(dir.file("VXBULLET.CFG"));
  // The newlines on both sides make the match a whole setting line, and 14 is its length: 12
  // characters of name and two newlines. The number of lines stays the same, which the line
  // numbers in the check's notes depend on.
  config.replace(config.find("\nvxbullet.msg\n"), 14, "\n/dev/stdout\n");
  config.replace(config.find("\nvxbullet.rip\n"), 14, "\npipe.rip\n");
  write_file(dir.file("VXBULLET.CFG"), config);
  ASSERT_EQ(::mkfifo(dir.file("pipe.rip").c_str(), 0644), 0);
  // Opened before the program starts, so that a writer finds a reader on the FIFO. Without
  // O_NONBLOCK this open would itself wait for a writer, and none exists yet.
  int reader = ::open(dir.file("pipe.rip").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  RunResult split = run_program(program_path(), {.arguments = {"--split", "VXBULLET.CFG"}, .directory = dir.path()});
  std::string piped;
  char block[4096];
  // Read only after the program has ended, so the RIP screens have to fit in the pipe's buffer;
  // output larger than that would leave the program waiting for a reader. With the writer gone,
  // read returns 0 once the buffer is empty and the loop ends.
  for (ssize_t got; (got = ::read(reader, block, sizeof block)) > 0;)
    piped.append(block, static_cast<std::size_t>(got));
  ::close(reader);
  EXPECT_EQ(split.status, 0) << split.err;
  // Equal to the text file alone: with all score files found, no message is mixed into the stream.
  EXPECT_EQ(split.out, whole_text);
  EXPECT_EQ(piped, whole_rip);
  for (const char* n : {"1", "2", "3"}) {
    EXPECT_FALSE(file_exists(dir.file(std::string("pipe") + n + ".rip"))) << n;
    EXPECT_TRUE(file_exists(dir.file(std::string("vxbullet") + n + ".ans"))) << n << ": a file is split";
  }
  // The reader is closed by now, so the check has to finish without waiting for anyone at the
  // FIFO's other end.
  RunResult check = run_program(program_path(), {.arguments = {"--check", "--split"}, .directory = dir.path()});
  EXPECT_NE(check.out.find("VXBULLET.CFG:10: note: with --split the text screen file '/dev/stdout' is not split: it "
                           "is written as a stream (a device, a FIFO or the program's own output), the three screens "
                           "in order\n"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("VXBULLET.CFG:12: note: with --split the RIP screen file 'pipe.rip' is not split"),
            std::string::npos)
      << check.out;
  EXPECT_EQ(check.out.find("pipe1.rip"), std::string::npos) << check.out;
}

TEST(EndToEnd, WithoutSplitAHashIsAnOrdinaryCharacter) {
  TempDir dir;
  ConfigLines lines;
  lines.text = "vexo#.msg";
  write_file(dir.file("VXBULLET.CFG"), lines.text_of());
  // Options count only before the path, so here --split is one more ignored argument and the run
  // is an ordinary one.
  RunResult r = run_program(program_path(), {.arguments = {"VXBULLET.CFG", "--split"}, .directory = dir.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kNoScoreFiles);
  std::size_t entries = 0;
  // Adds 1 for each regular file. A total of 2 rules out numbered files written next to vexo#.msg.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 2u) << "the configuration and vexo#.msg";
  EXPECT_TRUE(read_file(dir.file("vexo#.msg")).starts_with(crlf(kTextTop))) << "--split after the path is ignored";
}

TEST(EndToEnd, SplitNamesOfTheLongestPathsAreWrittenWhole) {
  // The longest whole line, 255 characters, and a RIP path of 256, the
  // most a setting holds (its line is cut there and its line end read as
  // the next setting): split names of 256 and 257 characters. A '#' in a
  // directory is an ordinary character.
  TempDir dir;
  // The length is shared between a directory and a file name because Linux limits one path
  // component to 255 bytes. Here 100 characters of directory, a slash and 150 of name give a stem
  // of 251; ".ans" makes 255 and "v.rip" 256.
  std::string directory = "art#" + std::string(96, 'd');
  std::filesystem::create_directory(dir.file(directory));
  std::string stem = directory + "/" + std::string(150, 'v');
  ConfigLines lines;
  lines.ansi = stem + ".ans";
  lines.rip = stem + "v.rip";
  ASSERT_EQ(lines.ansi.size(), 255u);
  ASSERT_EQ(lines.rip.size(), 256u);
  write_file(dir.file("VXBULLET.CFG"), lines.text_of());
  // With no path after --split the default VXBULLET.CFG is read.
  RunResult r = run_program(program_path(), {.arguments = {"--split"}, .directory = dir.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* n : {"1", "2", "3"}) {
    // The digit goes before the extension, so the names grow to 256 and 257 characters. They are
    // looked up in the directory that still has its '#', so replacing that character there would
    // fail as well.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(stem + n + ".ans"))) << n;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(stem + "v" + n + ".rip"))) << n;
  }
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file(directory))) entries += entry.is_regular_file();
  // Two formats in three parts each. An extra entry would be a name cut short or an unsplit file.
  EXPECT_EQ(entries, 6u);
}

}  // namespace
}  // namespace vx
