// The Windows side of the platform layer against the real Windows API: the
// sharing modes between processes and within one, the kinds of path, the
// code page of paths, the text-mode standard streams, and whole runs of
// vxbullet.exe and vxscores.exe. hold_file.exe (beside this program) plays
// the other program that holds a file.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/locked_file.h"
#include "platform/process/standard_stream.h"
#include "platform/terminal/console_win32.h"
#include "support/file_place_of.h"
#include "support/held_lock.h"
#include "support/program_run.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

using test::file_exists;
using test::HeldFile;
using test::program_directory;
using test::read_file;
using test::RecordBytes;
using test::run_program;
using test::RunResult;
using test::TempDir;
using test::write_file;

// What one kind of open does with a path.
enum class Open { config, score_deny_none, score_deny_read_write, screen };

const char* name_of(Open kind) {
  switch (kind) {
    case Open::config: return "config";
    case Open::score_deny_none: return "score, deny none";
    case Open::score_deny_read_write: return "score, deny read and write";
    case Open::screen: return "screen";
  }
  return "?";
}

Status open_with_status(LockedFile& file, Open kind, const std::string& path) {
  switch (kind) {
    case Open::config: return file.open_config(test::placed(path));
    case Open::score_deny_none: return file.open_score(test::placed(path), ShareMode::deny_none);
    case Open::score_deny_read_write: return file.open_score(test::placed(path), ShareMode::deny_read_write);
    case Open::screen: return file.open_screen(test::placed(path));
  }
  return Status::failure("?");
}

bool open_as(LockedFile& file, Open kind, const std::string& path) { return open_with_status(file, kind, path).ok(); }

TEST(WindowsSharing, AnotherProcessHoldingTheFile) {
  struct Case {
    const char* holder;
    Open kind;
    bool opens;
  };
  const Case cases[] = {
      // Share mode 0 keeps everybody out.
      {"exclusive", Open::score_deny_none, false},
      {"exclusive", Open::score_deny_read_write, false},
      {"exclusive", Open::screen, false},
      // A holder that denies nothing still has the file open, which only
      // a deny-none open tolerates.
      {"shared", Open::score_deny_none, true},
      {"shared", Open::score_deny_read_write, false},
      {"shared", Open::screen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.holder) + " holder, " + name_of(c.kind));
    TempDir dir;
    std::string path = dir.file("VEXO.SCR");
    write_file(path, "the holder's data");
    {
      HeldFile holder(path, c.holder);
      ASSERT_TRUE(holder.holds());
      LockedFile file;
      EXPECT_EQ(open_as(file, c.kind, path), c.opens);
    }
    // A refused screen open never emptied the file.
    EXPECT_EQ(read_file(path), "the holder's data");
  }
}

TEST(WindowsSharing, WhileHeldHereNoOtherProcessOpensIt) {
  struct Case {
    Open kind;
    bool other_opens;
  };
  const Case cases[] = {
      {Open::screen, false},
      {Open::score_deny_read_write, false},
      {Open::score_deny_none, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name_of(c.kind));
    TempDir dir;
    std::string path = dir.file("GAMEHIGH.DAT");
    write_file(path, "data");
    LockedFile file;
    ASSERT_TRUE(open_as(file, c.kind, path));
    // The other process asks for the least: to read, sharing both ways.
    HeldFile other(path, "reader");
    EXPECT_EQ(other.holds(), c.other_opens);
  }
}

// The game holds a score file only for one of its reads or writes, so a
// refused score file is tried again for a while before it counts as refused:
// five tries, 20 ms apart.
TEST(WindowsSharing, RefusedScoreFileIsTriedAgain) {
  TempDir dir;
  std::string path = dir.file("VALLTIME.DAT");
  write_file(path, "record");
  HeldFile holder(path, "exclusive");
  ASSERT_TRUE(holder.holds());
  for (ShareMode mode : {ShareMode::deny_none, ShareMode::deny_read_write}) {
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    LockedFile file;
    EXPECT_FALSE(file.open_score(test::placed(path), mode));
    QueryPerformanceCounter(&end);
    // Four pauses between the five tries, at least.
    EXPECT_GE((end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart, 75);
  }
}

TEST(WindowsSharing, SameFileTwiceInOneProcess) {
  struct Case {
    Open first;
    Open second;
    bool second_opens;
  };
  const Case cases[] = {
      {Open::screen, Open::screen, false},
      {Open::screen, Open::score_deny_none, false},
      {Open::score_deny_none, Open::screen, false},
      {Open::score_deny_read_write, Open::score_deny_none, false},
      {Open::score_deny_none, Open::score_deny_read_write, false},
      {Open::score_deny_none, Open::score_deny_none, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name_of(c.first)) + ", then " + name_of(c.second));
    TempDir dir;
    std::string path = dir.file("same.dat");
    write_file(path, "data");
    LockedFile first;
    LockedFile second;
    ASSERT_TRUE(open_as(first, c.first, path));
    EXPECT_EQ(open_as(second, c.second, path), c.second_opens);
    // Once the first is closed, the file is free again.
    static_cast<void>(first.close());
    static_cast<void>(second.close());
    EXPECT_TRUE(open_as(second, c.second, path));
  }
}

TEST(WindowsFiles, KindsOfPath) {
  enum class Path { regular, directory, device, missing };
  struct Case {
    Path path;
    bool config;
    bool score;
    bool screen;
  };
  const Case cases[] = {
      {Path::regular, true, true, true},
      // A directory is never a file of the program.
      {Path::directory, false, false, false},
      // The configuration may come from a device and a screen file may go to
      // one; a score file must be a file on disk.
      {Path::device, true, false, true},
      // Only a screen file is created.
      {Path::missing, false, false, true},
  };
  for (const Case& c : cases) {
    const struct {
      Open kind;
      bool opens;
    } opens[] = {{Open::config, c.config},
                 {Open::score_deny_none, c.score},
                 {Open::score_deny_read_write, c.score},
                 {Open::screen, c.screen}};
    for (const auto& o : opens) {
      TempDir dir;
      std::string path = dir.file("VEXO.MB4");
      if (c.path == Path::regular) write_file(path, "x");
      if (c.path == Path::directory) CreateDirectoryA(path.c_str(), nullptr);
      if (c.path == Path::device) path = "NUL";
      SCOPED_TRACE(path + ": " + name_of(o.kind));
      LockedFile file;
      EXPECT_EQ(open_as(file, o.kind, path), o.opens);
    }
  }
}

TEST(WindowsFiles, ScreenFileIsEmptiedOnlyWhenAsked) {
  TempDir dir;
  std::string path = dir.file("vxbullet.msg");
  write_file(path, "last night's bulletin, longer than the new one");
  {
    LockedFile file;
    ASSERT_TRUE(file.open_screen(test::placed(path)));
    EXPECT_TRUE(file.close().ok());
  }
  EXPECT_EQ(read_file(path), "last night's bulletin, longer than the new one");
  {
    LockedFile file;
    ASSERT_TRUE(file.open_screen(test::placed(path)));
    ASSERT_TRUE(file.empty());
    EXPECT_EQ(file.write_all("new\r\n", 5), 0);
    EXPECT_TRUE(file.close().ok());
  }
  EXPECT_EQ(read_file(path), "new\r\n");
}

TEST(WindowsFiles, FailedOpensSayWhy) {
  TempDir dir;
  std::string path = dir.file("screen.ans");
  LockedFile first, second;
  ASSERT_TRUE(first.open_screen(test::placed(path)));
  EXPECT_EQ(second.open_screen(test::placed(path)).message(), kAlreadyOpenAsScreenFile);
  EXPECT_EQ(second.open_score(test::placed(path), ShareMode::deny_none).message(), kAlreadyOpenAsScreenFile);
  EXPECT_EQ(second.open_screen(test::placed(dir.file("missing\\x.ans"))).error(), ENOENT);
  EXPECT_EQ(second.open_config(test::placed(dir.path())).error(), EISDIR);
}

TEST(WindowsFiles, ScoreFileReadsAndRewinds) {
  TempDir dir;
  std::string path = dir.file("VEXO.SCR");
  std::string content(300, 'a');
  content[196] = 'b';
  write_file(path, content);
  LockedFile file;
  ASSERT_TRUE(file.open_score(test::placed(path), ShareMode::deny_none));
  unsigned char record[196];
  EXPECT_EQ(file.read(record, sizeof record), 196);
  EXPECT_EQ(file.read(record, sizeof record), 104);
  EXPECT_EQ(record[0], 'b');
  EXPECT_EQ(file.read(record, sizeof record), 0);
  file.rewind();
  EXPECT_EQ(file.read(record, sizeof record), 196);
  EXPECT_EQ(record[0], 'a');
}

TEST(WindowsFiles, PathsAreBytesInTheActiveCodePage) {
  TempDir dir;
  // 0xE9 is a letter in the Western code pages (e acute in 1252, capital
  // theta in 437).
  std::string path = dir.file("caf\xE9.msg");
  {
    LockedFile file;
    ASSERT_TRUE(file.open_screen(test::placed(path)));
    file.keep_created();
  }
  // The system's own narrow functions take the same bytes in the same code
  // page, so they find the file under the same name.
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  if (GetACP() == 1252) {
    std::wstring wide(dir.path().begin(), dir.path().end());
    EXPECT_NE(GetFileAttributesW((wide + L"\\caf\u00E9.msg").c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

TEST(WindowsStandardStreams, LineEndsAreCrLf) {
  TempDir dir;
  std::string path = dir.file("stdout.txt");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, file);
  StandardStream out(StandardStream::output);
  int result = out.write_all("\nError Opening Score Data File VEXO.MB4\n", 40);
  bool terminal = out.is_terminal();
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  CloseHandle(file);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(terminal);
  EXPECT_EQ(read_file(path), "\r\nError Opening Score Data File VEXO.MB4\r\n");
}

// vxbullet.exe, vxscores.exe or another program beside this one.
std::string program(const std::string& name) { return program_directory() + "\\" + name; }

// A run of vxbullet.exe on the directory's VXBULLET.CFG.
RunResult run_vxbullet(const TempDir& dir) {
  return run_program(program("vxbullet.exe"), {.arguments = {"VXBULLET.CFG"}, .directory = dir.path()});
}

// The examples' score files, and a configuration naming three screen files.
void lay_out_examples(const TempDir& dir, const char* ansi, const char* text, const char* rip) {
  std::string examples = program_directory() + "\\windows-examples\\";
  for (const char* name : {"VEXO.MB4", "VALLTIME.DAT", "VEXO.SCR", "GAMEHIGH.DAT"}) {
    CopyFileA((examples + name).c_str(), (dir.file(name)).c_str(), FALSE);
  }
  std::string config = std::string(ansi) + "\r\n" + text + "\r\n" + rip + "\r\n40\r\n";
  for (const char* value : {"1", "36", "0", "36", "1", "33", "0", "33", "1", "37", "1", "32", "0", "37", "1", "35"}) {
    config += std::string(value) + "\r\n";
  }
  config += "NONE\r\nNONE\r\n";
  write_file(dir.file("VXBULLET.CFG"), config);
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(WindowsProgram, ScreenFileHeldByAnotherProgramStopsTheRun) {
  TempDir dir;
  lay_out_examples(dir, "vxbullet.ans", "vxbullet.msg", "vxbullet.rip");
  write_file(dir.file("vxbullet.ans"), "old ANSI screen");
  write_file(dir.file("vxbullet.msg"), "the BBS is showing this");
  RunResult run;
  {
    HeldFile holder(dir.file("vxbullet.msg"), "exclusive");
    ASSERT_TRUE(holder.holds());
    run = run_vxbullet(dir);
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Error Opening vxbullet.msg file for Output ...... Aborting!\r\n"
            "vxbullet: vxbullet.msg: locked by another program\r\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(read_file(dir.file("vxbullet.msg")), "the BBS is showing this");
  // The screen file before it was opened and held but not emptied; the one
  // after it was never touched.
  EXPECT_EQ(read_file(dir.file("vxbullet.ans")), "old ANSI screen");
  EXPECT_FALSE(file_exists(dir.file("vxbullet.rip")));
}

// A score file that another program holds stops the run, which keeps the
// old bulletin; one that is shared is read.
TEST(WindowsProgram, ScoreFileHeldByAnotherProgram) {
  struct Case {
    const char* file;
    const char* holder;
    const char* out;
  };
  const Case cases[] = {
      // VALLTIME.DAT is opened deny read and write: any holder refuses it.
      {"VALLTIME.DAT", "exclusive", "\r\nError Opening Score Data File VALLTIME.DAT\r\n"},
      {"VALLTIME.DAT", "shared", "\r\nError Opening Score Data File VALLTIME.DAT\r\n"},
      // The list files deny nothing: only a holder with share mode 0 refuses.
      {"VEXO.SCR", "exclusive", "\r\nError Opening Score Data File VEXO.SCR\r\n"},
      {"VEXO.SCR", "shared", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " held by an " + c.holder + " holder");
    TempDir dir;
    lay_out_examples(dir, "NONE", "vxbullet.msg", "NONE");
    RunResult run;
    {
      HeldFile holder(dir.file(c.file), c.holder);
      ASSERT_TRUE(holder.holds());
      run = run_vxbullet(dir);
    }
    EXPECT_EQ(run.out, c.out);
    if (c.out[0] == '\0') {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind(std::string("Error Opening ") + c.file + " file for Input ...... Aborting!", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("locked by another program"), std::string::npos) << run.err;
    EXPECT_FALSE(file_exists(dir.file("vxbullet.msg"))) << "created by the run, removed again";
  }
}

TEST(WindowsProgram, SameScreenFileNamedTwiceIsRefusedAtItsSecondOpen) {
  TempDir dir;
  lay_out_examples(dir, "NONE", "same.msg", "same.msg");
  RunResult run = run_vxbullet(dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Error Opening same.msg file for Output ...... Aborting!\r\n"
            "vxbullet: same.msg: already open as another screen file\r\n");
  EXPECT_FALSE(file_exists(dir.file("same.msg"))) << "created by the first open, removed again by the failed run";
}

TEST(WindowsProgram, AScreenPathNamingAScoreFileIsRefusedAndTheScoresStay) {
  TempDir dir;
  // Another spelling of the file: names are not case-sensitive here.
  lay_out_examples(dir, "NONE", "vexo.scr", "NONE");
  std::string scores = read_file(dir.file("VEXO.SCR"));
  RunResult run = run_vxbullet(dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Error Opening vexo.scr file for Output ...... Aborting!\r\n"
            "vxbullet: vexo.scr: a score file of the game, not a screen file\r\n");
  EXPECT_EQ(read_file(dir.file("VEXO.SCR")), scores);
}

// vxbullet.exe --check: the configuration and score-file findings.
TEST(WindowsProgram, CheckReportsTheSetUpAndWritesNothing) {
  TempDir dir;
  lay_out_examples(dir, "vexo.ans ", "VEXO.SCR", "NONE");
  DeleteFileA((dir.file("VEXO.MB4")).c_str());
  RunResult run;
  {
    HeldFile holder(dir.file("GAMEHIGH.DAT"), "exclusive");
    ASSERT_TRUE(holder.holds());
    run = run_program(program("vxbullet.exe"), {.arguments = {"--check"}, .directory = dir.path()});
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "VXBULLET.CFG:1: warning: the ANSI screen file path 'vexo.ans ' has a blank at its end, which a run "
            "keeps as part of the file name\r\n"
            "VXBULLET.CFG:2: error: the text screen file 'VEXO.SCR' is the score file VEXO.SCR: a run refuses to "
            "write over the game's scores, and stops\r\n"
            "VEXO.MB4: warning: missing; a run shows \"NoOneYet\" in its place\r\n"
            "GAMEHIGH.DAT: error: held by another program right now; a run now would stop there and keep the old "
            "bulletins\r\n"
            "VXBULLET.CFG: 2 errors, 2 warnings\r\n");
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(file_exists(dir.file("vexo.ans ")));
}

// vxbullet.exe --init and -C: a configuration that Notepad shows line by
// line, written and used from another folder, and never written over.
// Sets a file's last write time to `hours_ago` hours before now.
void age_file(const std::string& path, int hours_ago) {
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER when;
  when.LowPart = now.dwLowDateTime;
  when.HighPart = now.dwHighDateTime;
  when.QuadPart -= static_cast<unsigned long long>(hours_ago) * 3600ULL * 10000000ULL;
  FILETIME written{when.LowPart, when.HighPart};
  EXPECT_NE(SetFileTime(file, nullptr, nullptr, &written), 0) << path;
  CloseHandle(file);
}

// A run removes the new files that killed runs left for its bulletins once
// they are more than an hour old and no program has them open; a younger
// one, one held open and another bulletin's stay.
TEST(WindowsProgram, NewFilesThatKilledRunsLeftAreRemovedOnceAbandoned) {
  TempDir dir;
  lay_out_examples(dir, "vxbullet.ans", "vxbullet.msg", "vxbullet.rip");
  struct Leftover {
    const char* name;
    int hours_ago;
    bool removed;
  } leftovers[] = {
      {".vxbullet.msg.vxnew-Old001", 2, true},  {".vxbullet.ans.vxnew-Old002", 3, true},
      {".vxbullet.msg.vxnew-Held01", 2, false}, {".vxbullet.msg.vxnew-New001", 0, false},
      {".other.msg.vxnew-Old003", 2, false},    {"vxbullet.msg.vxnew-Old004", 2, false},
  };
  for (const Leftover& leftover : leftovers) {
    write_file(dir.file(leftover.name), "cut");
    age_file(dir.file(leftover.name), leftover.hours_ago);
  }
  RunResult run;
  {
    HeldFile holder(dir.file(".vxbullet.msg.vxnew-Held01"), "shared");
    ASSERT_TRUE(holder.holds());
    run = run_vxbullet(dir);
  }
  EXPECT_EQ(run.status, 0) << run.err;
  for (const Leftover& leftover : leftovers) {
    EXPECT_EQ(file_exists(dir.file(leftover.name)), !leftover.removed) << leftover.name;
  }
}

TEST(WindowsProgram, InitWritesACrLfConfigurationThatARunWithDashCUses) {
  TempDir dir, elsewhere;
  lay_out_examples(dir, "NONE", "NONE", "NONE");
  DeleteFileA(dir.file("VXBULLET.CFG").c_str());
  RunResult init = run_program(program("vxbullet.exe"),
                               {.arguments = {"-C", dir.path(), "--init", "mystic"}, .directory = elsewhere.path()});
  EXPECT_EQ(init.status, 0) << init.err;
  EXPECT_EQ(init.out.rfind("VXBULLET.CFG written for Mystic: ", 0), 0u) << init.out;
  // Where the files go, in a Windows sysop's words: no link to make, and
  // the theme's folder as Windows writes it.
  EXPECT_EQ(init.out.find("symbolic link"), std::string::npos) << init.out;
  EXPECT_NE(init.out.find("C:\\mystic\\themes\\default\\text"), std::string::npos) << init.out;
  std::string config = read_file(dir.file("VXBULLET.CFG"));
  EXPECT_EQ(config.find("symbolic link"), std::string::npos);
  EXPECT_EQ(count_of(config, "\n"), count_of(config, "\r\n"));
  EXPECT_NE(config.find("\r\nvexo.ans\r\n"), std::string::npos);
  EXPECT_NE(config.find("\r\nvexo.asc\r\n"), std::string::npos);
  EXPECT_NE(config.find("\r\n|CL\r\n"), std::string::npos);
  EXPECT_NE(config.find("\r\n|PA\r\n"), std::string::npos);

  RunResult run =
      run_program(program("vxbullet.exe"), {.arguments = {"-C", dir.path()}, .directory = elsewhere.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string ansi = read_file(dir.file("vexo.ans"));
  EXPECT_EQ(count_of(ansi, "|CL\r\n"), 3u);
  EXPECT_EQ(count_of(ansi, "|PA"), 3u);

  RunResult again = run_program(program("vxbullet.exe"), {.arguments = {"--init", "wwiv"}, .directory = dir.path()});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "vxbullet: VXBULLET.CFG: File exists; --init never writes over a file\r\n");
  EXPECT_EQ(read_file(dir.file("VXBULLET.CFG")), config);
}

// vxscores.exe: score files from CSV and back, byte for byte.

std::size_t files_in(const TempDir& dir) {
  std::size_t count = 0;
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((dir.file("*")).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ++count;
  } while (FindNextFileA(find, &entry) != 0);
  FindClose(find);
  return count;
}

const std::string kCsvHeader = "user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n";

// Standard input and output carry the CSV as bytes: a Ctrl-Z in a name does
// not end the input, and a line feed inside a quoted name stays a line feed.
// CSV with CR LF line ends, as a Windows editor saves it, is read the same.
TEST(WindowsVxscores, MakeThenCsvGivesTheSameRecords) {
  const std::string rows =
      "Night Owl,11,30,1996,61,44,270315\n"
      "Ctrl\x1AZ,1,-2,1997,3,2,40\n"
      "\"Two\nLines\",12,31,1995,4000000000,-5,4294967295\n";
  const std::string records = RecordBytes{"Night Owl", 11, 30, 1996, 61, 44, 270315}.bytes() +
                              RecordBytes{"Ctrl\x1AZ", 1, -2, 1997, 3, 2, 40}.bytes() +
                              RecordBytes{"Two\nLines", 12, 31, 1995, 4000000000u, -5, 4294967295u}.bytes();
  std::string crlf_rows;
  for (char c : kCsvHeader + rows) crlf_rows += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The line feed inside the quotes is part of the name, so it stays as it is.
  const std::size_t inner = crlf_rows.find("Two\r\n");
  crlf_rows.replace(inner, 5, "Two\n");
  for (const std::string& csv : {kCsvHeader + rows, crlf_rows}) {
    SCOPED_TRACE(csv.find('\r') == std::string::npos ? "LF line ends" : "CR LF line ends");
    TempDir dir;
    write_file(dir.file("top.csv"), csv);
    RunResult make =
        run_program(program("vxscores.exe"),
                    {.arguments = {"--make", "VEXO.SCR"}, .directory = dir.path(), .input_file = dir.file("top.csv")});
    EXPECT_EQ(make.status, 0) << make.err;
    EXPECT_EQ(make.out, "");
    EXPECT_EQ(make.err, "");
    EXPECT_EQ(read_file(dir.file("VEXO.SCR")), records);

    RunResult shown =
        run_program(program("vxscores.exe"), {.arguments = {"--csv", "VEXO.SCR"}, .directory = dir.path()});
    EXPECT_EQ(shown.status, 0) << shown.err;
    // Control bytes go out as their code page 437 glyphs: Ctrl-Z (0x1A)
    // as U+2192, the line feed as U+25D9; on standard output as they are.
    EXPECT_EQ(shown.out, kCsvHeader +
                             "Night Owl,11,30,1996,61,44,270315\n"
                             "Ctrl\u2192Z,1,-2,1997,3,2,40\n"
                             "Two\u25D9Lines,12,31,1995,4000000000,-5,4294967295\n");
    EXPECT_EQ(shown.err, "");
  }
}

// An existing file is replaced only with --force, through a new file beside
// it that takes its place; when it cannot take its place (another program
// has the old one open), the old file stays and the new one is removed.
TEST(WindowsVxscores, MakeReplacesAnExistingFileOnlyWithForce) {
  const std::string csv = kCsvHeader + "Night Owl,11,30,1996,61,44,270315\n";
  const std::string record = RecordBytes{"Night Owl", 11, 30, 1996, 61, 44, 270315}.bytes();
  TempDir dir;
  write_file(dir.file("top.csv"), csv);
  write_file(dir.file("VEXO.MB4"), "old bytes");

  RunResult refused =
      run_program(program("vxscores.exe"),
                  {.arguments = {"--make", "VEXO.MB4"}, .directory = dir.path(), .input_file = dir.file("top.csv")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "vxscores: VEXO.MB4: exists; not replaced (use --force to replace it)\r\n");
  EXPECT_EQ(read_file(dir.file("VEXO.MB4")), "old bytes");

  for (const char* mode : {"exclusive", "shared"}) {
    SCOPED_TRACE(std::string("holder: ") + mode);
    {
      HeldFile holder(dir.file("VEXO.MB4"), mode);
      ASSERT_TRUE(holder.holds());
      RunResult held = run_program(
          program("vxscores.exe"),
          {.arguments = {"--make", "VEXO.MB4", "--force"}, .directory = dir.path(), .input_file = dir.file("top.csv")});
      EXPECT_EQ(held.status, 1);
      EXPECT_EQ(held.err.rfind("vxscores: VEXO.MB4: cannot write: ", 0), 0u) << held.err;
      EXPECT_NE(held.err.find("; not written\r\n"), std::string::npos) << held.err;
    }
    EXPECT_EQ(read_file(dir.file("VEXO.MB4")), "old bytes");
    EXPECT_EQ(files_in(dir), 2u);
  }

  RunResult forced = run_program(
      program("vxscores.exe"),
      {.arguments = {"--make", "VEXO.MB4", "--force"}, .directory = dir.path(), .input_file = dir.file("top.csv")});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.err, "");
  EXPECT_EQ(read_file(dir.file("VEXO.MB4")), record);
  // Only the CSV and the score file: nothing left beside it.
  EXPECT_EQ(files_in(dir), 2u);
}

// A score file the game has open is read as long as the game shares it;
// one it holds shut to others is reported, not waited on.
TEST(WindowsVxscores, CsvOfAScoreFileAnotherProgramHolds) {
  struct Case {
    const char* holder;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"shared", 0, ""},
      {"reader", 0, ""},
      {"exclusive", 1, "vxscores: GAMEHIGH.DAT: cannot open: Permission denied\r\n"},
  };
  const std::string record = RecordBytes{"Night Owl", 11, 30, 1996, 61, 44, 270315}.bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("holder: ") + c.holder);
    TempDir dir;
    write_file(dir.file("GAMEHIGH.DAT"), record);
    HeldFile holder(dir.file("GAMEHIGH.DAT"), c.holder);
    ASSERT_TRUE(holder.holds());
    RunResult run =
        run_program(program("vxscores.exe"), {.arguments = {"--csv", "GAMEHIGH.DAT"}, .directory = dir.path()});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, kCsvHeader + (c.status == 0 ? "Night Owl,11,30,1996,61,44,270315\n" : ""));
  }
}

}  // namespace
}  // namespace vx
