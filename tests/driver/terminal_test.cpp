// The status display on a real terminal: the program runs in an 80x25
// tmux window and the test reads the screen back.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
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

// Whether the foreground and background colours in effect at `at` of a
// screen captured with escapes are the terminal's defaults, following the
// SGR sequences before it.
bool default_colours_at(const std::string& captured, std::size_t at) {
  bool foreground = true, background = true;
  for (std::size_t esc = captured.find("\x1B["); esc < at; esc = captured.find("\x1B[", esc + 1)) {
    std::size_t end = captured.find('m', esc);
    if (end == std::string::npos || end > at) break;
    std::vector<int> codes;
    std::string params = captured.substr(esc + 2, end - esc - 2);
    if (params.empty()) codes.push_back(0);
    for (std::size_t start = 0; start <= params.size();) {
      std::size_t semi = params.find(';', start);
      if (semi == std::string::npos) semi = params.size();
      if (semi > start) codes.push_back(std::atoi(params.substr(start, semi - start).c_str()));
      start = semi + 1;
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
      int code = codes[i];
      if (code == 0) foreground = background = true;
      if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97) || code == 38) foreground = false;
      if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107) || code == 48) background = false;
      if (code == 39) foreground = true;
      if (code == 49) background = true;
      // 38;5;N and 38;2;R;G;B carry their colour in the codes after.
      if ((code == 38 || code == 48) && i + 1 < codes.size()) i += codes[i + 1] == 5 ? 2u : 4u;
    }
  }
  return foreground && background;
}

// The state letter of /proc/PID/stat: 'S' while it waits in a system call.
char process_state(int pid) {
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  std::size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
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
    if (!start(directory, shell_command(program_path()) + " " + args)) return false;
    return wait_for_exit();
  }

  // Starts `command` in the test's directory, then the shell's line with
  // its exit status.
  bool start(const std::string& directory, const std::string& command) {
    write_file(directory + "/run.sh", "cd '" + directory + "' && " + command + "\necho \"EXIT=$?\"\nsleep 60\n");
    return std::system(("tmux -S " + socket_ + " -f /dev/null new-session -d -x 80 -y 25 'sh " + directory + "/run.sh'")
                           .c_str()) == 0;
  }

  bool wait_for_exit() {
    for (int i = 0; i < 200; ++i) {
      if (screen(false).find("EXIT=") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  std::string screen(bool escapes) {
    return capture("tmux -S " + socket_ + " capture-pane -p " + (escapes ? "-e " : "") + "2>/dev/null");
  }
  // The rows that scrolled off the top too, from the first.
  std::string screen_with_history() { return capture("tmux -S " + socket_ + " capture-pane -p -S - 2>/dev/null"); }
  // A tmux format of the pane, such as "#{cursor_flag}".
  std::string pane(const std::string& format) {
    std::string value = capture("tmux -S " + socket_ + " display-message -p '" + format + "' 2>/dev/null");
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

 private:
  std::string socket_;
};

// Whether tmux is at hand; CI must have it (.ci/run installs it).
bool have_tmux() {
  if (std::system("command -v tmux >/dev/null 2>&1") == 0) return true;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") ADD_FAILURE() << "tmux is not installed; .ci/run installs it";
  return false;
}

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
  // Then, below the display, the reason and what to do next.
  ASSERT_GE(rows.size(), 12u);
  EXPECT_EQ(rows[9], "vxbullet: VXBULLET.CFG: No such file or directory");
  EXPECT_EQ(rows[10], "vxbullet: to write one: vxbullet --init PACKAGE (--init alone lists them)");
  EXPECT_EQ(rows[11], "EXIT=1");
}

// A FIFO whose buffer is full and whose reader (this process) never reads:
// a program writing to it waits.
class FullPipe {
 public:
  explicit FullPipe(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) return;
    reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0 || writer < 0) return;
    const char block[4096] = {};
    while (::write(writer, block, sizeof block) > 0) {
    }
    while (::write(writer, block, 1) > 0) {
    }
    full_ = errno == EAGAIN;
    ::close(writer);
  }
  ~FullPipe() {
    if (reader_ >= 0) ::close(reader_);
  }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;
  bool full() const { return full_; }

 private:
  int reader_ = -1;
  bool full_ = false;
};

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST(Terminal, ASignalSetsTheTerminalBackAndLeavesNoFile) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string old_bulletin = "yesterday's bulletin";
  const std::set<std::string> test_files = {"run.sh", "pid", "tmux.sock"};
  // Two places where a run waits with the display painted: reading a
  // configuration that is a FIFO nobody writes to, before any screen file
  // is open; and writing a score file's message to a standard output that
  // no one reads, with every screen file open, out.msg created by the run.
  struct Wait {
    const char* where;
    const char* status_row;
    bool full_output;  // standard output a FIFO that is full
    std::function<void(const TempDir&)> set_up;
    std::function<bool(const TempDir&)> reached;
    std::set<std::string> left;  // besides the test's own files
  } waits[] = {
      {"a configuration FIFO",
       "Opening and Reading Configuration File..........",
       false,
       [](const TempDir& d) { EXPECT_EQ(::mkfifo(d.file("VXBULLET.CFG").c_str(), 0600), 0); },
       [](const TempDir&) { return true; },
       {"VXBULLET.CFG"}},
      {"a full standard output",
       "Opening Necassary Screens File To Write..........",
       true,
       [&](const TempDir& d) {
         ConfigLines lines;
         lines.ansi = "out.ans";
         lines.text = "out.msg";
         lines.rip = "out.rip";
         write_file(d.file("VXBULLET.CFG"), lines.text_of());
         write_file(d.file("out.ans"), old_bulletin);
         write_file(d.file("out.rip"), old_bulletin);
       },
       [](const TempDir& d) { return file_exists(d / "out.msg"); },
       {"VXBULLET.CFG", "full", "out.ans", "out.rip"}},
  };
  const struct {
    int number;
    const char* name;
  } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  // One case; a failed assertion ends only it.
  auto end_by_signal = [&](const Wait& wait, int signal_number) {
    TempDir dir;
    wait.set_up(dir);
    std::optional<FullPipe> full;
    if (wait.full_output) {
      full.emplace(dir.file("full"));
      ASSERT_TRUE(full->full());
    }
    Tmux tmux(dir.path());
    // The inner shell notes its process id, which the program takes over.
    ASSERT_TRUE(tmux.start(dir.path(), "sh -c 'echo $$ >pid; exec " + shell_command(program_path()) +
                                           (wait.full_output ? " >full'" : "'")));
    int pid = 0;
    bool waiting = false;
    for (int i = 0; i < 200 && !waiting; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      if (pid == 0 && file_exists(dir / "pid")) pid = std::atoi(read_file(dir / "pid").c_str());
      waiting = pid > 0 && wait.reached(dir) && process_state(pid) == 'S' &&
                tmux.screen(false).find(wait.status_row) != std::string::npos;
    }
    ASSERT_TRUE(waiting) << tmux.screen(false);
    std::string painted = tmux.screen(true);
    ASSERT_FALSE(default_colours_at(painted, painted.find(wait.status_row))) << "the display is in colour";
    ASSERT_EQ(::kill(pid, signal_number), 0);
    ASSERT_TRUE(tmux.wait_for_exit()) << tmux.screen(false);

    std::vector<std::string> rows = lines_of(tmux.screen_with_history());
    std::size_t exit_row = 0;
    while (exit_row < rows.size() && rows[exit_row].find("EXIT=") == std::string::npos) ++exit_row;
    ASSERT_LT(exit_row, rows.size());
    EXPECT_EQ(rows[exit_row], "EXIT=" + std::to_string(128 + signal_number)) << "ended by the signal";
    // The display is as it was painted, and the shell went on below it.
    ASSERT_GT(exit_row, 8u);
    EXPECT_EQ(rows[0], std::string(28, ' ') + "Brambleworks Presents!");
    EXPECT_EQ(rows[1], std::string(9, ' ') + "VXBULLET, Vexo Solitaire External Bulletin Creator v1.10");
    EXPECT_EQ(rows[2], std::string(9, ' ') + std::string(56, '-'));
    for (std::size_t row = 3; row < 8; ++row) EXPECT_EQ(rows[row], "") << "row " << row;
    EXPECT_EQ(rows[8], wait.status_row);

    std::string after = tmux.screen(true);
    std::size_t echoed = after.find("EXIT=");
    ASSERT_NE(echoed, std::string::npos);
    EXPECT_TRUE(default_colours_at(after, echoed)) << after;
    EXPECT_EQ(after.substr(echoed, after.find('\n', echoed) - echoed), "EXIT=" + std::to_string(128 + signal_number))
        << "no colour in the shell's text";
    EXPECT_EQ(tmux.pane("#{cursor_flag}"), "1") << "the cursor is shown";

    std::set<std::string> expected = test_files;
    expected.insert(wait.left.begin(), wait.left.end());
    EXPECT_EQ(names_in(dir.path()), expected) << "out.msg, created by the run, is removed; no new file stays";
    for (const char* name : {"out.ans", "out.rip"}) {
      if (file_exists(dir / name)) {
        EXPECT_EQ(read_file(dir / name), old_bulletin) << name;
      }
    }
  };
  for (const Wait& wait : waits) {
    for (const auto& signal : signals) {
      SCOPED_TRACE(std::string(signal.name) + " while waiting on " + wait.where);
      end_by_signal(wait, signal.number);
    }
  }
}

}  // namespace
}  // namespace vx
