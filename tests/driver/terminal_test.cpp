// The status display on a real terminal: the program runs in an 80x25
// tmux window and the test reads the screen back.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/test_support.h"

namespace vx {
namespace {

using namespace vx::test;

std::string capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  return lines;
}

// Runs the program in a detached tmux session of its own server socket and
// returns the screen once the program has ended; `escapes` keeps colours.
class Tmux {
 public:
  explicit Tmux(const std::string& directory) : socket_(directory + "/tmux.sock") {}
  ~Tmux() {
    // A server already gone is fine: nothing is left to stop.
    [[maybe_unused]] int status = std::system(("tmux -S " + socket_ + " kill-server 2>/dev/null").c_str());
  }

  bool run(const std::string& directory, const std::string& args) {
    write_file(directory + "/run.sh", "cd '" + directory + "' && " + shell_command(program_path()) + " " + args +
                                          "\necho \"EXIT=$?\"\nsleep 60\n");
    std::string command = "tmux -S " + socket_ + " -f /dev/null new-session -d -x 80 -y 25 'sh " + directory + "/run.sh'";
    if (std::system(command.c_str()) != 0) return false;
    for (int i = 0; i < 200; ++i) {
      if (screen(false).find("EXIT=") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  std::string screen(bool escapes) {
    return capture("tmux -S " + socket_ + " capture-pane -p " + (escapes ? "-e " : "") + "2>/dev/null");
  }

 private:
  std::string socket_;
};

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TEST(Terminal, StatusDisplayOfASuccessfulRun) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  write_file(dir.file("VXBULLET.CFG"), ConfigLines().text_of());
  Tmux tmux(dir.path());
  ASSERT_TRUE(tmux.run(dir.path(), ""));
  std::vector<std::string> rows = lines_of(tmux.screen(false));
  ASSERT_GE(rows.size(), 12u);
  EXPECT_EQ(rows[0], std::string(28, ' ') + "Brambleworks Presents!");
  EXPECT_EQ(rows[1], std::string(9, ' ') + "VXBULLET, Vexo Solitaire External Bulletin Creator v1.10");
  EXPECT_EQ(rows[2], std::string(9, ' ') + std::string(56, '-'));
  EXPECT_EQ(rows[8], " Closing All Files");
  // The score-file lines went below the status row, and the shell's line
  // comes after them without overwriting anything.
  EXPECT_EQ(rows[9], "Error Opening Score Data File VEXO.MB4");
  EXPECT_EQ(rows[15], "Error Opening Score Data File GAMEHIGH.DAT");
  EXPECT_EQ(rows[16], "EXIT=0");

  std::vector<std::string> coloured = lines_of(tmux.screen(true));
  EXPECT_NE(coloured[0].find("\x1B[91mBrambleworks"), std::string::npos) << coloured[0];
  EXPECT_NE(coloured[8].find("\x1B[94m Closing All Files"), std::string::npos) << coloured[8];
}

TEST(Terminal, FailedOpenIsShownOnRow8) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  Tmux tmux(dir.path());
  ASSERT_TRUE(tmux.run(dir.path(), ""));
  std::vector<std::string> rows = lines_of(tmux.screen(false));
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[7], std::string(10, ' ') + "Error Opening VXBULLET.CFG file for Input ...... Aborting!");
  EXPECT_EQ(rows[8], " Closing All Files");
  EXPECT_EQ(rows[9], "EXIT=1");
}

}  // namespace
}  // namespace vx
