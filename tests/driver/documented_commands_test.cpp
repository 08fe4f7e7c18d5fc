// The commands that README, the sysop's guide and the manual pages give, run as a reader
// would type them on a fresh machine, with only the install paths
// replaced by the build's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_run.h"
#include "support/test_support.h"

namespace vx {
namespace {

using namespace vx::test;
namespace fs = std::filesystem;

const fs::path kSource = fs::path(VXBULLET_EXAMPLES_DIR) / "..";

std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The lines of the first literal display (.Bd -literal ... .Ed) after
// `marker` in a manual page, with mdoc's escapes for '\\' undone.
std::string literal_after(const fs::path& page, const std::string& marker) {
  std::string text = text_of(page);
  std::size_t at = text.find(marker);
  if (at == std::string::npos) return "";
  std::size_t begin = text.find(".Bd -literal", at);
  if (begin == std::string::npos) return "";
  begin = text.find('\n', begin) + 1;
  std::size_t end = text.find(".Ed\n", begin);
  std::string block = text.substr(begin, end - begin);
  replace_all(block, "\\e", "\\");
  return block;
}

// Every cron line of README and the sysop's guide, word for word but for
// the directory and the program's place, under cron's conditions: no
// terminal, next to no environment.
TEST(DocumentedCommands, CronLinesRunWithoutATerminalOrEnvironment) {
  const std::string prefix = "15 4 * * * ";
  const std::string documented_program = "/usr/bin/vxbullet";
  int found = 0;
  for (const char* document : {"README.md", "docs/sysop-guide.md"}) {
    std::ifstream in(kSource / document);
    ASSERT_TRUE(in) << document;
    std::string line;
    while (std::getline(in, line)) {
      // A code line, indented as such in a list item or not.
      std::size_t indent = line.find_first_not_of(' ');
      if (indent == std::string::npos || indent < 4 || line.compare(indent, prefix.size(), prefix) != 0) continue;
      ++found;
      std::string cron = line.substr(indent + prefix.size());
      SCOPED_TRACE(std::string(document) + ": " + cron);
      // The directory is the one after "cd " or "-C ", quoted or not.
      std::size_t begin = cron.find("cd ");
      if (begin == std::string::npos) begin = cron.find("-C ");
      ASSERT_NE(begin, std::string::npos);
      begin += 3;
      bool quoted = cron[begin] == '"';
      std::size_t end = quoted ? cron.find('"', begin + 1) + 1 : cron.find(' ', begin);
      std::string documented_dir = cron.substr(begin + (quoted ? 1 : 0), end - begin - (quoted ? 2 : 0));
      TempDir dir;
      fs::path game = dir / fs::path(documented_dir).filename();
      fs::create_directory(game);
      cron.replace(begin + (quoted ? 1 : 0), documented_dir.size(), game.string());
      std::size_t at_program = cron.find(documented_program);
      ASSERT_NE(at_program, std::string::npos);
      cron.replace(at_program, documented_program.size(), shell_command(program_path()));
      copy_examples(game);

      RunResult r = run_program("/usr/bin/env", {.arguments = {"-i", "/bin/sh", "-c", cron}, .directory = "/"});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "");
      for (const char* name : {"vxbullet.ans", "vxbullet.msg", "vxbullet.rip"}) {
        EXPECT_NE(read_file(game / name).find("Captain Crunch"), std::string::npos) << name;
      }
    }
  }
  // README's line, and the guide's plain and quoted ones.
  EXPECT_EQ(found, 3);
}

// vxscores(1): "Set up a test BBS", from the installed examples into a
// home directory that holds nothing yet.
TEST(DocumentedCommands, VxscoresTestBbsLoopWorksInAFreshHome) {
  std::string script = literal_after(kSource / "man" / "vxscores.1", "Set up a test BBS");
  ASSERT_NE(script.find("vxscores --make ~/testbbs/$f"), std::string::npos) << script;
  replace_all(script, "/usr/share/doc/vxbullet/examples", fs::path(VXBULLET_EXAMPLES_DIR).string());
  TempDir home, programs;
  std::string path = path_to_programs(programs.path());
  RunResult r = run_program(
      "/usr/bin/env",
      {.arguments = {"-i", "HOME=" + home.path(), "PATH=" + path, "/bin/sh", "-e", "-c", script}, .directory = "/"});
  EXPECT_EQ(r.status, 0) << script << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* name : {"VALLTIME.DAT", "VEXO.MB4", "VEXO.SCR", "GAMEHIGH.DAT"}) {
    EXPECT_EQ(read_file(home / ("testbbs/" + std::string(name))), read_file(fs::path(VXBULLET_EXAMPLES_DIR) / name))
        << name;
  }
  // --check found nothing, so the run went on and wrote the bulletins.
  EXPECT_EQ(r.out, "VXBULLET.CFG: no errors, no warnings\n");
  EXPECT_NE(read_file(home / "testbbs/vxbullet.msg").find("Captain Crunch"), std::string::npos);
}

}  // namespace
}  // namespace vx
