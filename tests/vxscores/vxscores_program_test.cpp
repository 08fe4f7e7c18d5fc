// The built vxscores program, run without a terminal (POSIX: fork and exec
// in a new session).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

TEST(VxscoresProgram, ScoreFileLargerThanTheProcessCanHoldIsAReadError) {
  // A 3 GiB score file (sparse) fits no 32-bit address space: a message and
  // exit status 1, the next file still shown. A 64-bit process would read
  // all of it.
  if (sizeof(void*) > 4) GTEST_SKIP() << "a 64-bit process holds a 3 GiB file";
  TempDir dir;
  int fd = ::open((dir / "BIG.SCR").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 3LL << 30), 0);
  ::close(fd);
  test::copy_examples(dir.path(), {"VEXO.SCR"});
  test::RunResult result =
      test::run_program(VXSCORES_PROGRAM, {.arguments = {"--csv", "BIG.SCR", "VEXO.SCR"}, .directory = dir.path()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vxscores: BIG.SCR: cannot read: Cannot allocate memory\n");
  // With two files named, the CSV's first column names each row's file.
  std::string rows = read_file(kExamples / "VEXO.SCR.csv").substr(kHeader.size());
  std::string expected = "file," + kHeader;
  for (std::size_t at = 0; at < rows.size();) {
    std::size_t end = rows.find('\n', at) + 1;
    expected += "VEXO.SCR," + rows.substr(at, end - at);
    at = end;
  }
  EXPECT_EQ(result.out, expected);
}

}  // namespace
}  // namespace vx
