// The built vxscores program, run without a terminal (POSIX: fork and exec
// in a new session).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/test_support.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;

const fs::path kExamples = VXBULLET_EXAMPLES_DIR;
const std::string kHeader = "user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n";

TEST(VxscoresProgram, WithoutFilesReadsTheFourInTheCurrentDirectory) {
  TempDir dir;
  test::copy_examples(dir.path(), {"VALLTIME.DAT", "VEXO.SCR", "GAMEHIGH.DAT"});
  test::RunResult result = test::run_program(VXSCORES_PROGRAM, {.arguments = {"--csv"}, .directory = dir.path()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vxscores: VEXO.MB4: cannot open: No such file or directory\n");
  // Four files are listed, so every row begins with its file's name.
  std::string expected = "file," + kHeader;
  for (const char* name : {"VALLTIME.DAT", "VEXO.SCR", "GAMEHIGH.DAT"}) {
    std::string rows = read_file(kExamples / (std::string(name) + ".csv")).substr(kHeader.size());
    for (std::size_t start = 0; start < rows.size();) {
      std::size_t end = rows.find('\n', start) + 1;
      expected += std::string(name) + "," + rows.substr(start, end - start);
      start = end;
    }
  }
  EXPECT_EQ(result.out, expected);
}

TEST(VxscoresProgram, MakeReadsStandardInput) {
  TempDir dir;
  test::RunResult result = test::run_program(
      VXSCORES_PROGRAM,
      {.arguments = {"--make", "VEXO.SCR"}, .directory = dir.path(), .input = read_file(kExamples / "VEXO.SCR.csv")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(dir / "VEXO.SCR"), read_file(kExamples / "VEXO.SCR"));
}

TEST(VxscoresProgram, UnwritableStandardOutputExitsOne) {
  TempDir dir;
  test::RunResult result = test::run_program(
      VXSCORES_PROGRAM,
      {.arguments = {"--csv", (kExamples / "VEXO.SCR").string()}, .directory = dir.path(), .output_path = "/dev/full"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vxscores: cannot write standard output\n");
}

// A sparse 8 GiB file holds more records than any game writes: its first
// 65,536 are shown, read a block at a time, then a message names the file
// and the limit; exit status 1, and the next file is still shown.
TEST(VxscoresProgram, AFileOfMoreRecordsThanAnyGameWritesIsShownUpToTheLimit) {
  TempDir dir;
  int fd = ::open((dir / "BIG.SCR").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 8LL << 30), 0);
  ::close(fd);
  test::copy_examples(dir.path(), {"VEXO.SCR"});
  const std::string message =
      "vxscores: BIG.SCR: more than 65536 records, which no game writes; only the first 65536 are shown\n";

  test::RunResult csv =
      test::run_program(VXSCORES_PROGRAM, {.arguments = {"--csv", "BIG.SCR", "VEXO.SCR"}, .directory = dir.path()});
  EXPECT_EQ(csv.status, 1);
  EXPECT_EQ(csv.err, message);
  // With two files named, the CSV's first column names each row's file.
  std::string expected = "file," + kHeader;
  for (int i = 0; i < 65536; ++i) expected += "BIG.SCR,,0,0,0,0,0,0\n";
  std::string rows = read_file(kExamples / "VEXO.SCR.csv").substr(kHeader.size());
  for (std::size_t at = 0; at < rows.size();) {
    std::size_t end = rows.find('\n', at) + 1;
    expected += "VEXO.SCR," + rows.substr(at, end - at);
    at = end;
  }
  EXPECT_EQ(csv.out, expected);

  test::RunResult table = test::run_program(VXSCORES_PROGRAM, {.arguments = {"BIG.SCR"}, .directory = dir.path()});
  EXPECT_EQ(table.status, 1);
  EXPECT_EQ(table.err, message);
  EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 1 + 65536);
  EXPECT_NE(table.out.find("BIG.SCR  65536"), std::string::npos);

  test::RunResult json =
      test::run_program(VXSCORES_PROGRAM, {.arguments = {"--json", "BIG.SCR"}, .directory = dir.path()});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.err, message);
  EXPECT_NE(json.out.find("{\"row\": 65536, "), std::string::npos);
  EXPECT_EQ(json.out.find("{\"row\": 65537, "), std::string::npos);
  EXPECT_TRUE(json.out.ends_with("\n  ], \"trailing_bytes\": 0}\n]}\n"));

  // Records past those a CSV can hold are bytes it does not carry: --force
  // keeps the file, having looked at no more than those.
  test::RunResult make = test::run_program(
      VXSCORES_PROGRAM,
      {.arguments = {"--make", "BIG.SCR", "--force"}, .directory = dir.path(), .input = kHeader + "Kat,1,2,3,4,5,6\n"});
  EXPECT_EQ(make.status, 1);
  EXPECT_EQ(make.err,
            "vxscores: BIG.SCR: holds bytes that the CSV does not carry (fields the bulletins never read, or bytes "
            "after a name); not replaced\n");
  EXPECT_EQ(fs::file_size(dir / "BIG.SCR"), 8ULL << 30);
}

// Exactly 65,536 records, and a cut record after them, are a score file.
TEST(VxscoresProgram, SixtyFiveThousandFiveHundredThirtySixRecordsAreAScoreFile) {
  TempDir dir;
  test::write_file(dir / "FULL.SCR", std::string(65536 * 196 + 10, '\0'));
  test::RunResult run =
      test::run_program(VXSCORES_PROGRAM, {.arguments = {"--csv", "FULL.SCR"}, .directory = dir.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vxscores: FULL.SCR: cut short: 10 bytes after the last whole record (a record is 196 bytes)\n");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 65536);
}

}  // namespace
}  // namespace vx
