// The built vxscores program, run without a terminal (POSIX: fork and exec
// in a new session).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/detached_run.h"
#include "support/test_support.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;

const fs::path kExamples = VXBULLET_EXAMPLES_DIR;
const std::string kHeader =
    "user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n";

TEST(VxscoresProgram, WithoutFilesReadsTheFourInTheCurrentDirectory) {
  TempDir dir;
  for (const char* name : {"VALLTIME.DAT", "VEXO.SCR", "GAMEHIGH.DAT"}) fs::copy_file(kExamples / name, dir / name);
  test::DetachedResult result = test::run_detached(VXSCORES_PROGRAM, {"--csv"}, dir.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error, "vxscores: VEXO.MB4: cannot open: No such file or directory\n");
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
  EXPECT_EQ(result.standard_output, expected);
}

TEST(VxscoresProgram, MakeReadsStandardInput) {
  TempDir dir;
  test::DetachedResult result = test::run_detached(VXSCORES_PROGRAM, {"--make", "VEXO.SCR"}, dir.path(),
                                                   read_file(kExamples / "VEXO.SCR.csv"));
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(read_file(dir / "VEXO.SCR"), read_file(kExamples / "VEXO.SCR"));
}

TEST(VxscoresProgram, UnwritableStandardOutputExitsOne) {
  TempDir dir;
  test::DetachedResult result =
      test::run_detached(VXSCORES_PROGRAM, {"--csv", (kExamples / "VEXO.SCR").string()}, dir.path(), "", "/dev/full");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error, "vxscores: cannot write standard output\n");
}

}  // namespace
}  // namespace vx
