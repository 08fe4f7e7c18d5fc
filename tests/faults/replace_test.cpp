// Bulletins replaced whole: a reader that takes no lock, a kill, a signal
// or a full disk at any system call of a run never sees or leaves a cut
// bulletin, nor a cut file of vxscores --make --force or vxpreview; what
// cannot be replaced without harm is written in place; the owner and mode
// of a replaced file stay. Kills and faults are injected
// with strace, so those tests run only natively, without a sanitizer.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/replace_file.h"
#include "support/held_lock.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using namespace vx::test;

const std::string kNames[] = {"out.ans", "out.msg", "out.rip"};
constexpr const char* kScoreFiles[] = {"VEXO.MB4", "VALLTIME.DAT", "VEXO.SCR", "GAMEHIGH.DAT"};
const std::string kOldBulletin = "yesterday's bulletin";

class Scratch : public TempDir {
 public:
  Scratch() {
    ConfigLines lines;
    lines.ansi = kNames[0];
    lines.text = kNames[1];
    lines.rip = kNames[2];
    write_file(*this / "VXBULLET.CFG", lines.text_of());
    for (const char* name : kScoreFiles) fs::copy_file(fs::path(VXBULLET_EXAMPLES_DIR) / name, *this / name);
  }
  void write_old_bulletins() const {
    for (const std::string& name : kNames) write_file(*this / name, kOldBulletin);
  }
};

RunResult run_in(const fs::path& dir, const std::string& program, const std::vector<std::string>& args = {}) {
  RunOptions options;
  options.directory = dir.string();
  options.arguments = args;
  return run_program(program, options);
}

// The bulletins of a good run over the examples' score files.
std::map<std::string, std::string> new_bulletins() {
  Scratch dir;
  RunResult run = run_in(dir.path(), program_path());
  EXPECT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::string> made;
  for (const std::string& name : kNames) made[name] = read_file(dir / name);
  return made;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Why the fault tests cannot run here, or empty.
std::string why_no_strace() {
#ifdef VXBULLET_SANITIZED
  return "a sanitizer's runtime makes system calls of its own";
#else
  if (under_emulator()) return "under an emulator the system calls are the emulator's";
  if (::access("/usr/bin/strace", X_OK) != 0) return "strace is not installed; .ci/run installs it";
  return "";
#endif
}

// `program` with `args` in `dir` under strace, with `options` before the
// program; `input` on standard input.
RunResult run_traced(const fs::path& dir, const std::vector<std::string>& options, const std::string& program,
                     const std::vector<std::string>& args = {}, const std::string& input = {}) {
  RunOptions run;
  run.directory = dir.string();
  run.arguments = options;
  run.arguments.push_back(program);
  run.arguments.insert(run.arguments.end(), args.begin(), args.end());
  run.input = input;
  return run_program("/usr/bin/strace", run);
}

// The system calls that strace wrote to `log`, which is removed.
std::vector<std::pair<std::string, int>> system_calls_of_log(const fs::path& log) {
  std::vector<std::pair<std::string, int>> calls;
  std::map<std::string, int> seen;
  std::istringstream lines(read_file(log));
  fs::remove(log);
  for (std::string line; std::getline(lines, line);) {
    std::size_t paren = line.find('(');
    if (paren == std::string::npos || paren == 0 || line[0] == '+' || line[0] == '-') continue;
    std::string name = line.substr(0, paren);
    if (name.find(' ') != std::string::npos) continue;
    calls.emplace_back(name, ++seen[name]);
  }
  return calls;
}

// The system calls of one good run of `program` in `dir`, in order, as
// (name, how many of that name so far): every point at which a fault can
// be injected.
std::vector<std::pair<std::string, int>> system_calls_of(const fs::path& dir, const std::string& program,
                                                         const std::vector<std::string>& args = {},
                                                         const std::string& input = {}) {
  fs::path log = dir / "trace.log";
  RunResult run = run_traced(dir, {"-qq", "-o", log.string()}, program, args, input);
  EXPECT_EQ(run.status, 0) << run.err;
  return system_calls_of_log(log);
}

std::vector<std::pair<std::string, int>> system_calls_of_a_run() {
  Scratch dir;
  dir.write_old_bulletins();
  return system_calls_of(dir.path(), program_path());
}

// How many writes and flushes a run with these system calls makes.
std::pair<int, int> writes_and_flushes(const std::vector<std::pair<std::string, int>>& calls) {
  int writes = 0, syncs = 0;
  for (const auto& [call, nth] : calls) {
    if (call == "write") writes = nth;
    if (call == "fsync") syncs = nth;
  }
  return {writes, syncs};
}

// Every bulletin is yesterday's or today's, whole; `allowed` says what
// else may be in the directory besides the run's own files.
void expect_whole(const Scratch& dir, const std::map<std::string, std::string>& made,
                  const std::function<bool(const std::string&)>& allowed, const std::string& point) {
  for (const std::string& name : kNames) {
    std::string now = read_file(dir / name);
    EXPECT_TRUE(now == kOldBulletin || now == made.at(name))
        << point << ": " << name << " holds " << now.size() << " bytes";
  }
  for (const std::string& name : names_in(dir.path())) {
    bool own = name == "VXBULLET.CFG" || std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames) ||
               std::find(std::begin(kScoreFiles), std::end(kScoreFiles), name) != std::end(kScoreFiles);
    EXPECT_TRUE(own || allowed(name)) << point << ": left " << name;
  }
}

bool is_leftover(const std::string& entry) {
  for (const std::string& name : kNames) {
    if (vx::is_new_file_for(entry, name, 255)) return true;
  }
  return false;
}

TEST(Replacement, AReaderWithoutALockSeesOnlyWholeBulletins) {
  // Runs alternate between two nights (the examples' scores and no score
  // files at all) while another thread reads every bulletin in a loop.
  Scratch dir;
  std::map<std::string, std::string> versions[2];
  for (int night = 0; night < 2; ++night) {
    if (night == 1) {
      for (const char* name : kScoreFiles) fs::rename(dir / name, dir / (std::string(name) + ".away"));
    }
    ASSERT_EQ(run_in(dir.path(), program_path()).status, 0);
    for (const std::string& name : kNames) versions[night][name] = read_file(dir / name);
  }
  for (const std::string& name : kNames) ASSERT_NE(versions[0][name], versions[1][name]) << name;
  std::atomic<bool> done{false};
  long reads = 0, torn = 0;
  std::thread reader([&] {
    while (!done) {
      for (const std::string& name : kNames) {
        std::string seen = read_file(dir / name);
        ++reads;
        if (seen != versions[0][name] && seen != versions[1][name]) ++torn;
      }
    }
  });
  for (int run = 0; run < 200; ++run) {
    bool with_scores = run % 2 == 0;
    for (const char* name : kScoreFiles) {
      fs::path here = dir / name, away = dir / (std::string(name) + ".away");
      fs::rename(with_scores ? away : here, with_scores ? here : away);
    }
    RunResult result = run_in(dir.path(), program_path());
    if (result.status != 0) {
      ADD_FAILURE() << "run " << run << ": " << result.err;
      break;
    }
  }
  done = true;
  reader.join();
  EXPECT_GT(reads, 200);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

TEST(Replacement, AKillOrASignalAtEverySystemCallLeavesEveryBulletinWhole) {
  if (std::string why = why_no_strace(); !why.empty()) GTEST_SKIP() << why;
  const std::map<std::string, std::string> made = new_bulletins();
  const std::vector<std::pair<std::string, int>> calls = system_calls_of_a_run();
  ASSERT_GT(calls.size(), 20u);
  Scratch dir;
  for (const auto& [call, nth] : calls) {
    std::string point = call + " #" + std::to_string(nth);
    // SIGKILL: nothing runs after it, so a new file may stay behind, under
    // the name that says what it is.
    dir.write_old_bulletins();
    RunResult killed = run_in(dir.path(), "/usr/bin/strace",
                              {"-qq", "-o", "/dev/null", "-e",
                               "inject=" + call + ":signal=KILL:when=" + std::to_string(nth), program_path()});
    EXPECT_FALSE(killed.hung) << point;
    expect_whole(dir, made, is_leftover, point + ", SIGKILL");
    for (const std::string& name : names_in(dir.path())) {
      if (is_leftover(name)) fs::remove(dir / name);
    }
    // SIGTERM: the run removes its new files, and the RIP file that it
    // created, then ends by the signal.
    dir.write_old_bulletins();
    fs::remove(dir / kNames[2]);
    RunResult ended = run_in(dir.path(), "/usr/bin/strace",
                             {"-qq", "-o", "/dev/null", "-e",
                              "inject=" + call + ":signal=TERM:when=" + std::to_string(nth), program_path()});
    EXPECT_FALSE(ended.hung) << point;
    // Only before the program runs (strace's exec) and at its exit does the
    // signal come too late to end it.
    if (call != "execve" && call != "exit_group") {
      EXPECT_EQ(ended.signal, SIGTERM) << point << ": status " << ended.status;
    }
    EXPECT_EQ(ended.out, "") << point;
    EXPECT_EQ(ended.err, "") << point << ": nothing else is written";
    if (!fs::exists(dir / kNames[2])) write_file(dir / kNames[2], kOldBulletin);  // gone again: as found
    expect_whole(
        dir, made, [](const std::string&) { return false; }, point + ", SIGTERM");
  }
}

TEST(Replacement, AFullDiskAtEveryWriteOrFlushKeepsTheOldBulletin) {
  if (std::string why = why_no_strace(); !why.empty()) GTEST_SKIP() << why;
  const std::map<std::string, std::string> made = new_bulletins();
  const auto [writes, syncs] = writes_and_flushes(system_calls_of_a_run());
  ASSERT_GE(writes, 3);
  ASSERT_GE(syncs, 3);
  Scratch dir;
  for (const auto& [call, count] : {std::pair<std::string, int>{"write", writes}, {"fsync", syncs}}) {
    for (int nth = 1; nth <= count; ++nth) {
      std::string point = call + " #" + std::to_string(nth);
      dir.write_old_bulletins();
      RunResult run = run_in(dir.path(), "/usr/bin/strace",
                             {"-qq", "-o", "/dev/null", "-e",
                              "inject=" + call + ":error=ENOSPC:when=" + std::to_string(nth), program_path()});
      EXPECT_EQ(run.status, 1) << point;
      EXPECT_NE(run.err.find(": No space left on device\n"), std::string::npos) << point << ": " << run.err;
      expect_whole(
          dir, made, [](const std::string&) { return false; }, point);
      // The bulletin whose write or flush failed kept its old content, the
      // others are new; the last flush is the directory's, after every
      // rename, which fails the run with every bulletin new.
      int old = 0;
      for (const std::string& name : kNames) old += read_file(dir / name) == kOldBulletin;
      EXPECT_EQ(old, call == "fsync" && nth == count ? 0 : 1) << point;
    }
  }
}

// --- vxscores --make --force and vxpreview's outputs ---------------------------

// A tool's run that replaces `outputs` (paths relative to its directory):
// `set_up` makes its inputs in a fresh directory, and every output holds
// `old` before the run.
struct ToolRun {
  const char* what;
  std::string program;
  std::vector<std::string> arguments;
  std::string input;
  std::function<void(const fs::path&)> set_up;
  std::vector<std::string> outputs;
  std::string old;
};

// Every entry under `dir`, relative to it.
std::set<std::string> tree_of(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    names.insert(fs::relative(entry.path(), dir).string());
  }
  return names;
}

// The run's directory, set up with yesterday's outputs.
class ToolSite : public TempDir {
 public:
  explicit ToolSite(const ToolRun& run) : run_(run) {
    run.set_up(path());
    put_old_outputs();
    before_ = tree_of(path());
  }
  void put_old_outputs() const {
    for (const std::string& output : run_.outputs) write_file(*this / output, run_.old);
  }
  RunResult run(const std::vector<std::string>& strace_options) const {
    return run_traced(path(), strace_options, run_.program, run_.arguments, run_.input);
  }
  // What a good run writes, output by output.
  std::map<std::string, std::string> good_run() const {
    RunOptions options;
    options.directory = path();
    options.arguments = run_.arguments;
    options.input = run_.input;
    RunResult good = run_program(run_.program, options);
    EXPECT_EQ(good.status, 0) << good.err;
    std::map<std::string, std::string> made;
    for (const std::string& output : run_.outputs) {
      made[output] = read_file(*this / output);
      EXPECT_NE(made[output], run_.old) << output;
    }
    put_old_outputs();
    return made;
  }
  // Every output is yesterday's or the new one, whole, and gives how many
  // are yesterday's. Nothing else was added but, where `after_a_kill`, a
  // new file beside an output under the name that says what it is; it is
  // removed for the next run.
  int expect_whole(const std::map<std::string, std::string>& made, bool after_a_kill, const std::string& point) const {
    int old = 0;
    for (const std::string& output : run_.outputs) {
      std::string now = read_file(*this / output);
      EXPECT_TRUE(now == run_.old || now == made.at(output))
          << point << ": " << output << " holds " << now.size() << " bytes";
      old += now == run_.old;
    }
    for (const std::string& name : tree_of(path())) {
      if (before_.count(name) != 0) continue;
      fs::path entry(name);
      bool leftover = false;
      for (const std::string& output : run_.outputs) {
        fs::path out(output);
        leftover = leftover || (entry.parent_path() == out.parent_path() &&
                                vx::is_new_file_for(entry.filename().string(), out.filename().string(), 255));
      }
      EXPECT_TRUE(after_a_kill && leftover) << point << ": left " << name;
      fs::remove(*this / name);
    }
    EXPECT_EQ(tree_of(path()), before_) << point;
    return old;
  }

 private:
  const ToolRun& run_;
  std::set<std::string> before_;
};

ToolRun vxscores_make_force() {
  // Yesterday's VEXO.SCR replaced by the file that GAMEHIGH.DAT's CSV makes.
  return {"vxscores --make --force",
          VXSCORES_PROGRAM,
          {"--make", "--force", "VEXO.SCR"},
          read_file(fs::path(VXBULLET_EXAMPLES_DIR) / "GAMEHIGH.DAT.csv"),
          [](const fs::path&) {},
          {"VEXO.SCR"},
          read_file(fs::path(VXBULLET_EXAMPLES_DIR) / "VEXO.SCR")};
}

// Why vxpreview cannot run here, or empty.
std::string why_no_vxpreview() {
#ifndef VXPREVIEW_PROGRAM
  return "vxpreview and its tests are not built here (turned off, or their packages missing)";
#else
  return "";
#endif
}

// The runs of vxpreview that replace files: a picture, and the web page with
// the scores beside it.
std::vector<ToolRun> vxpreview_runs() {
  std::vector<ToolRun> runs;
#ifdef VXPREVIEW_PROGRAM
  const std::map<std::string, std::string> bulletins = new_bulletins();
  runs.push_back({"vxpreview FILE -o OUT.png",
                  VXPREVIEW_PROGRAM,
                  {"out.msg", "-o", "out.png"},
                  "",
                  [bulletins](const fs::path& dir) { write_file(dir / "out.msg", bulletins.at("out.msg")); },
                  {"out.png"},
                  "yesterday's picture"});
  runs.push_back({"vxpreview --all CFG --web DIR",
                  VXPREVIEW_PROGRAM,
                  {"--all", "VXBULLET.CFG", "--web", "www"},
                  "",
                  [bulletins](const fs::path& dir) {
                    Scratch site;
                    for (const std::string& name : names_in(site.path())) fs::copy_file(site / name, dir / name);
                    for (const auto& [name, bytes] : bulletins) write_file(dir / name, bytes);
                    fs::create_directory(dir / "www");
                  },
                  {"www/index.html", "www/scores.json"},
                  "yesterday's page"});
#endif
  return runs;
}

// ENOSPC at each write and each flush of a good run of `tool`: a failed run
// that names the reason, every output old or new whole, nothing left.
void fill_the_disk_at_every_write_and_flush(const ToolRun& tool) {
  SCOPED_TRACE(tool.what);
  ToolSite site(tool);
  const std::map<std::string, std::string> made = site.good_run();
  const auto [writes, syncs] =
      writes_and_flushes(system_calls_of(site.path(), tool.program, tool.arguments, tool.input));
  site.put_old_outputs();
  // A write and a flush of each output, and the flush of the directory.
  EXPECT_GE(writes, static_cast<int>(tool.outputs.size()));
  EXPECT_GE(syncs, static_cast<int>(tool.outputs.size()) + 1);
  for (const auto& [call, count] : {std::pair<std::string, int>{"write", writes}, {"fsync", syncs}}) {
    for (int nth = 1; nth <= count; ++nth) {
      std::string point = call + " #" + std::to_string(nth);
      RunResult run =
          site.run({"-qq", "-o", "/dev/null", "-e", "inject=" + call + ":error=ENOSPC:when=" + std::to_string(nth)});
      EXPECT_EQ(run.status, 1) << point;
      EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << point << ": " << run.err;
      // Only the directory's flush, the last, comes after every rename.
      int old = site.expect_whole(made, false, point);
      EXPECT_EQ(old == 0, call == "fsync" && nth == count) << point << ": " << old << " outputs kept";
    }
  }
}

TEST(ToolReplacement, AFullDiskAtEveryWriteOrFlushOfVxscoresMakeForceKeepsTheOldFile) {
  if (std::string why = why_no_strace(); !why.empty()) GTEST_SKIP() << why;
  fill_the_disk_at_every_write_and_flush(vxscores_make_force());
}

TEST(ToolReplacement, AFullDiskAtEveryWriteOrFlushOfVxpreviewKeepsEachOutputWhole) {
  if (std::string why = why_no_strace(); !why.empty()) GTEST_SKIP() << why;
  if (std::string why = why_no_vxpreview(); !why.empty()) GTEST_SKIP() << why;
  for (const ToolRun& tool : vxpreview_runs()) fill_the_disk_at_every_write_and_flush(tool);
}

TEST(ToolReplacement, AKillAtEverySystemCallOfVxscoresMakeForceLeavesTheOldFileOrTheNew) {
  if (std::string why = why_no_strace(); !why.empty()) GTEST_SKIP() << why;
  const ToolRun tool = vxscores_make_force();
  ToolSite site(tool);
  const std::map<std::string, std::string> made = site.good_run();
  EXPECT_EQ(made.at("VEXO.SCR"), read_file(fs::path(VXBULLET_EXAMPLES_DIR) / "GAMEHIGH.DAT"));
  const auto calls = system_calls_of(site.path(), tool.program, tool.arguments, tool.input);
  ASSERT_GT(calls.size(), 20u);
  site.put_old_outputs();
  int new_ones = 0;
  for (const auto& [call, nth] : calls) {
    std::string point = call + " #" + std::to_string(nth);
    RunResult killed =
        site.run({"-qq", "-o", "/dev/null", "-e", "inject=" + call + ":signal=KILL:when=" + std::to_string(nth)});
    EXPECT_FALSE(killed.hung) << point;
    new_ones += site.expect_whole(made, true, point) == 0;
    site.put_old_outputs();
  }
  // The kills after the rename left the new file.
  EXPECT_GT(new_ones, 0);
  EXPECT_LT(new_ones, static_cast<int>(calls.size()));
}

// When the second of vxpreview's outputs cannot be renamed, the first is
// in place already: its directory is flushed all the same before the run
// fails, as often as in a good run.
TEST(ToolReplacement, AFailedRenameOfVxpreviewStillFlushesTheDirectoryOfTheOutputsRenamed) {
  if (std::string why = why_no_strace(); !why.empty()) GTEST_SKIP() << why;
  if (std::string why = why_no_vxpreview(); !why.empty()) GTEST_SKIP() << why;
  const ToolRun tool = vxpreview_runs().at(1);
  ASSERT_EQ(tool.outputs.size(), 2u);
  ToolSite site(tool);
  const std::map<std::string, std::string> made = site.good_run();
  const auto calls = system_calls_of(site.path(), tool.program, tool.arguments, tool.input);
  std::string rename;
  for (const auto& [call, nth] : calls) {
    if (call.starts_with("rename") && nth == 2) rename = call;
  }
  ASSERT_FALSE(rename.empty()) << "one rename per output";
  const int syncs = writes_and_flushes(calls).second;
  site.put_old_outputs();
  fs::path log = fs::path(site.path()).parent_path() / (fs::path(site.path()).filename().string() + ".log");
  RunResult run = site.run({"-qq", "-o", log.string(), "-e", "inject=" + rename + ":error=EIO:when=2"});
  EXPECT_EQ(run.status, 1) << run.err;
  int flushed = 0;
  for (const auto& [call, nth] : system_calls_of_log(log)) flushed += call == "fsync";
  EXPECT_EQ(flushed, syncs) << "the two outputs and their directory";
  EXPECT_EQ(site.expect_whole(made, false, "rename #2"), 1);
}

// vxscores --make OUT without --force creates OUT itself: a run ended by a
// signal at any system call leaves no OUT, or the whole new one.
TEST(ToolReplacement, ASignalAtEverySystemCallOfVxscoresMakeLeavesNoCutFile) {
  if (std::string why = why_no_strace(); !why.empty()) GTEST_SKIP() << why;
  const std::string csv = read_file(fs::path(VXBULLET_EXAMPLES_DIR) / "GAMEHIGH.DAT.csv");
  const std::string made = read_file(fs::path(VXBULLET_EXAMPLES_DIR) / "GAMEHIGH.DAT");
  TempDir dir;
  const std::vector<std::string> args = {"--make", "VEXO.SCR"};
  const auto calls = system_calls_of(dir.path(), VXSCORES_PROGRAM, args, csv);
  ASSERT_EQ(read_file(dir / "VEXO.SCR"), made);
  ASSERT_GT(calls.size(), 20u);
  int whole = 0;
  for (const auto& [call, nth] : calls) {
    std::string point = call + " #" + std::to_string(nth);
    fs::remove(dir / "VEXO.SCR");
    fs::remove(dir / "trace.log");
    RunResult ended = run_traced(
        dir.path(), {"-qq", "-o", "/dev/null", "-e", "inject=" + call + ":signal=TERM:when=" + std::to_string(nth)},
        VXSCORES_PROGRAM, args, csv);
    EXPECT_FALSE(ended.hung) << point;
    // Before the program runs and as it exits, the signal comes too late.
    if (call != "execve" && call != "exit_group") {
      EXPECT_EQ(ended.signal, SIGTERM) << point << ": status " << ended.status;
    }
    if (fs::exists(dir / "VEXO.SCR")) {
      EXPECT_TRUE(read_file(dir / "VEXO.SCR") == made)
          << point << ": a cut file of " << read_file(dir / "VEXO.SCR").size() << " bytes left";
      ++whole;
    }
    EXPECT_EQ(names_in(dir.path()).size(), fs::exists(dir / "VEXO.SCR") ? 1u : 0u) << point;
  }
  // The signals after the file was written whole left it.
  EXPECT_GT(whole, 0);
}

// --- Written in place --------------------------------------------------------

bool running_as_root() { return ::geteuid() == 0; }

ino_t inode_of(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

RunResult run_as_nobody(const Scratch& dir) {
  std::vector<std::string> words = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  for (std::string& word : program_command(program_path())) words.push_back(std::move(word));
  return run_in(dir.path(), "/usr/bin/setpriv", words);
}

TEST(Replacement, WhatANewFileWouldHarmIsWrittenInPlace) {
  const std::map<std::string, std::string> made = new_bulletins();
  struct Case {
    const char* name;
    bool as_nobody;                             // needs root to set up, and runs the program as uid 65534
    std::function<bool(const Scratch&)> setup;  // false: cannot be set up here
  } cases[] = {
      {"a second name (hard link)", false,
       [](const Scratch& d) {
         fs::create_hard_link(d / "out.msg", d / "second-name.msg");
         return true;
       }},
      {"an access control list", false,
       [](const Scratch& d) {
         std::string command = "setfacl -m u:65534:r '" + (d / "out.msg").string() + "' 2>/dev/null";
         return std::system(command.c_str()) == 0;
       }},
      {"a directory the user may not write", true,
       [](const Scratch& d) {
         fs::permissions(d.path(), fs::perms(0755));
         return ::chown((d / "out.msg").c_str(), 65534, 65534) == 0;
       }},
      {"a group the user may not give", true,
       [](const Scratch& d) {
         fs::permissions(d.path(), fs::perms(0777));
         return ::chown((d / "out.msg").c_str(), 65534, 0) == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.as_nobody && !running_as_root()) continue;  // needs a file of another user
    Scratch dir;
    dir.write_old_bulletins();
    for (const std::string& name : kNames) ::chmod((dir / name).c_str(), 0666);
    if (!c.setup(dir)) {
      ADD_FAILURE() << "could not be set up (setfacl from the acl package, and a file system with ACLs)";
      continue;
    }
    ino_t before = inode_of(dir / "out.msg");
    RunResult run = c.as_nobody ? run_as_nobody(dir) : run_in(dir.path(), program_path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(inode_of(dir / "out.msg"), before) << "rewritten in place";
    EXPECT_EQ(read_file(dir / "out.msg"), made.at("out.msg"));
    EXPECT_NE(inode_of(dir / "out.ans"), 0u);
    for (const std::string& name : names_in(dir.path())) EXPECT_FALSE(is_leftover(name)) << name;
    if (fs::exists(dir / "second-name.msg")) {
      EXPECT_EQ(read_file(dir / "second-name.msg"), made.at("out.msg"));
    }
  }
}

TEST(Replacement, AReplacedFileKeepsItsOwnerGroupAndMode) {
  const std::map<std::string, std::string> made = new_bulletins();
  struct Case {
    mode_t mode;
    bool other_owner;  // uid and gid 65534, set by root
  } cases[] = {{0640, false}, {0604, false}, {0444, false}, {0640, true}, {0600, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.other_owner ? " owned by 65534" : ""));
    if (c.other_owner && !running_as_root()) continue;
    Scratch dir;
    dir.write_old_bulletins();
    ASSERT_EQ(::chmod((dir / "out.msg").c_str(), c.mode), 0);
    if (c.other_owner) {
      ASSERT_EQ(::chown((dir / "out.msg").c_str(), 65534, 65534), 0);
    }
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat((dir / "out.msg").c_str(), &before), 0);
    RunResult run = run_in(dir.path(), program_path());
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(::stat((dir / "out.msg").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file";
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(read_file(dir / "out.msg"), made.at("out.msg"));
  }
}

TEST(Replacement, ALinkStaysALinkAndALongNameWorks) {
  const std::map<std::string, std::string> made = new_bulletins();
  Scratch dir;
  fs::create_directory(dir / "bulletins");
  write_file(dir / "bulletins" / "real.msg", kOldBulletin);
  fs::create_symlink("bulletins/real.msg", dir / "link.msg");
  // The longest name a file system takes, less nothing: the new file's
  // name is shortened to fit.
  std::string long_name(255, 'b');
  ConfigLines lines;
  lines.ansi = long_name;
  lines.text = "link.msg";
  lines.rip = "NONE";
  write_file(dir / "VXBULLET.CFG", lines.text_of());
  RunResult run = run_in(dir.path(), program_path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir / "link.msg"));
  EXPECT_EQ(read_file(dir / "bulletins" / "real.msg"), made.at("out.msg"));
  EXPECT_EQ(read_file(dir / long_name), made.at("out.ans"));
  EXPECT_EQ(names_in(dir / "bulletins"), std::set<std::string>{"real.msg"});
}

TEST(Replacement, NewFileNamesAreToldApartFromOthers) {
  const struct {
    std::string entry, bulletin;
    std::size_t longest;  // the longest name in the directory
    bool is_new;
  } cases[] = {
      {".vexo.ans.vxnew-Ab3dE9", "vexo.ans", 255, true},
      {".vexo.ans.vxnew-Ab3dE", "vexo.ans", 255, false},   // five characters
      {".vexo.ans.vxnew-Ab3d_9", "vexo.ans", 255, false},  // not a letter or digit
      {"vexo.ans.vxnew-Ab3dE9", "vexo.ans", 255, false},   // no leading dot
      {".vexo.msg.vxnew-Ab3dE9", "vexo.ans", 255, false},  // another bulletin's
      {".vexo.ans", "vexo.ans", 255, false},
      {"." + std::string(241, 'b') + ".vxnew-zzzzzz", std::string(255, 'b'), 255, true},  // shortened
      {"." + std::string(241, 'b') + ".vxnew-zzzzzz", std::string(241, 'b'), 255, true},  // just fits
      {"." + std::string(241, 'b') + ".vxnew-zzzzzz", std::string(240, 'b'), 255, false},
      {"." + std::string(200, 'b') + ".vxnew-zzzzzz", std::string(255, 'b'), 255, false},
      // A file system of shorter names (eCryptfs takes 143 bytes).
      {"." + std::string(129, 'b') + ".vxnew-zzzzzz", std::string(140, 'b'), 143, true},
      {"." + std::string(129, 'b') + ".vxnew-zzzzzz", std::string(140, 'b'), 255, false},
      {"." + std::string(128, 'b') + ".vxnew-zzzzzz", std::string(140, 'b'), 143, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vx::is_new_file_for(c.entry, c.bulletin, c.longest), c.is_new) << c.entry << " in " << c.longest;
  }
}

}  // namespace

namespace {

// A new file as a killed run leaves it, `age` old.
void leave_new_file(const fs::path& path, std::chrono::seconds age) {
  write_file(path, "cut");
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

// A run that holds a screen file's lock removes the new files that killed
// runs left for that bulletin once they are an hour old and no process
// holds them locked; it touches nothing else, and --check still lists what
// stays. vxscores --make --force and vxpreview do the same for theirs.
TEST(Replacement, NewFilesThatKilledRunsLeftAreRemovedOnceAbandoned) {
  using namespace std::chrono_literals;
  Scratch dir;
  dir.write_old_bulletins();
  const std::string old_one = ".out.msg.vxnew-Old001";
  leave_new_file(dir / old_one, 2h);
  leave_new_file(dir / ".out.ans.vxnew-Old002", 61min);
  const std::vector<std::string> kept = {
      ".out.msg.vxnew-New001",  // less than an hour old: a run may be writing it
      ".out.msg.vxnew-Held01",  // held with flock by another process
      ".out.msg.vxnew-Rec001",  // held with a record lock
      ".other.msg.vxnew-Old003", "out.msg.vxnew-Old004", ".out.msg.vxnew-Old00", "out.msg.bak",
  };
  leave_new_file(dir / kept[0], 50min);
  for (std::size_t i = 1; i < kept.size(); ++i) leave_new_file(dir / kept[i], 3h);
  fs::create_directory(dir / ".out.rip.vxnew-Dir001");
  fs::last_write_time(dir / ".out.rip.vxnew-Dir001", fs::file_time_type::clock::now() - 3h);
  fs::create_symlink(old_one, dir / ".out.rip.vxnew-Lnk001");
  HeldLock held(dir / kept[1], LOCK_SH);
  HeldRecordLock record(dir / kept[2], F_RDLCK, 0, 0, HeldRecordLock::open_file_description);
  ASSERT_TRUE(held.locked() && record.locked());

  RunResult run = run_in(dir.path(), program_path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(dir / old_one));
  EXPECT_FALSE(fs::exists(dir / ".out.ans.vxnew-Old002"));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir / ".out.rip.vxnew-Dir001"));
  EXPECT_TRUE(fs::is_symlink(dir / ".out.rip.vxnew-Lnk001"));
  RunResult check = run_in(dir.path(), program_path(), {"--check"});
  for (const std::string& name : {kept[0], kept[1], kept[2]}) {
    EXPECT_NE(check.out.find("'" + name + "' is a new text screen file"), std::string::npos) << check.out;
  }

  // vxscores --make --force, and vxpreview's picture.
  leave_new_file(dir / ".VEXO.SCR.vxnew-Old005", 2h);
  leave_new_file(dir / ".VEXO.SCR.vxnew-New002", 10min);
  RunOptions make;
  make.directory = dir.path();
  make.arguments = {"--make", "--force", "VEXO.SCR"};
  make.input = read_file(fs::path(VXBULLET_EXAMPLES_DIR) / "VEXO.SCR.csv");
  EXPECT_EQ(run_program(VXSCORES_PROGRAM, make).status, 0);
  EXPECT_FALSE(fs::exists(dir / ".VEXO.SCR.vxnew-Old005"));
  EXPECT_TRUE(fs::exists(dir / ".VEXO.SCR.vxnew-New002"));
#ifdef VXPREVIEW_PROGRAM
  leave_new_file(dir / ".out.png.vxnew-Old006", 2h);
  EXPECT_EQ(run_in(dir.path(), VXPREVIEW_PROGRAM, {"out.msg", "-o", "out.png"}).status, 0);
  EXPECT_FALSE(fs::exists(dir / ".out.png.vxnew-Old006"));
#endif
}

}  // namespace
