// vxbullet --check: the findings for set-ups that a run gets silently
// wrong, and that the check itself leaves every file as it was.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "driver/setup_check.h"
#include "platform/output_stream.h"
#include "support/held_lock.h"
#include "support/hostile_values.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace vx {
namespace {

using namespace vx::test;
namespace fs = std::filesystem;

// Running as root, the check would pass every permission test; the cases
// run as "nobody" then, on files handed to that user.
constexpr uid_t kNobody = 65534;

// The effective user ID is asked because file permissions are judged by it. run_check, hand_over
// and the loop over the table all ask here, so they agree on whether the check runs as the test's
// own user or as user 65534.
bool running_as_root() { return ::geteuid() == 0; }

// Runs the program in `directory`. When the tests run as root and there is no input, setpriv first
// drops to user and group 65534 and then starts it. Files the test made as root must go through
// hand_over before this call, or the check meets another user's files and reports permissions the
// case is not about.
RunResult run_check(const fs::path& directory, const std::vector<std::string>& arguments,
                    const std::string& input = "") {
  // A pipe that root made cannot be opened again through /dev/stdin by
  // another user, so input is given to the test's own user.
  if (!running_as_root() || !input.empty()) {
    // A case with input keeps root's powers when the tests run as root, so it cannot expect
    // "Permission denied" from a file's mode.
    return run_program(program_path(), {.arguments = arguments, .directory = directory, .input = input});
  }
  // Root's supplementary groups could still open files to the check, and setpriv wants to be told
  // what to do with them once the group changes; --clear-groups settles both. The two numbers are
  // kNobody written out, so they must change together with it.
  std::vector<std::string> wrapped = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  // The program's words go after the options: setpriv takes the first word that is no option as
  // the command to run and the rest as its arguments.
  for (const std::string& word : program_command(program_path(), arguments)) wrapped.push_back(word);
  return run_program("/usr/bin/setpriv", {.arguments = wrapped, .directory = directory});
}

// Everything in `directory` to the user the check runs as, but the files
// named in `keep` (left behind by a run as root).
void hand_over(const fs::path& directory, const std::vector<std::string>& keep) {
  // Without root the files already belong to the user that runs the check, and giving them away
  // would be refused.
  if (!running_as_root()) return;
  // The iterator below yields what is inside the directory but not the directory itself, so that
  // needs its own call. A failed ASSERT leaves this helper, not the test that called it: the
  // failure is recorded and the test goes on.
  ASSERT_EQ(::lchown(directory.c_str(), kNobody, kNobody), 0);
  // The iterator does not descend through links to directories, and lchown changes a link rather
  // than its target, so what a link points to outside the directory keeps its owner.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    bool kept = false;
    // Names are compared as paths directly under `directory`: "vxbullet.rip" keeps that file and
    // not one of the same name in a subdirectory. A name that matches nothing is passed over in
    // silence.
    for (const std::string& name : keep) kept = kept || entry.path() == directory / name;
    if (!kept) {
      ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
  }
}

// The state that draws no finding about score files: all four exist and hold whole records. Cases
// then remove, cut or replace single files. It must run before hand_over, which changes the owner
// of files that are already there.
void write_good_score_files(const TempDir& dir) {
  RecordBytes best;
  best.name = "Captain Crunch";
  write_file(dir / "VALLTIME.DAT", best.bytes());
  write_file(dir / "VEXO.MB4", best.bytes());
  write_file(dir / "VEXO.SCR", numbered_records(3));
  write_file(dir / "GAMEHIGH.DAT", numbered_records(2));
}

std::string config_with(const std::function<void(ConfigLines&)>& change) {
  ConfigLines lines;
  lines.ansi = "vxbullet.ans";
  lines.text = "vxbullet.msg";
  lines.rip = "vxbullet.rip";
  change(lines);
  return lines.text_of();
}

// One row of the table. The loop writes `config`, then calls `setup`, then runs the check, so a
// set-up may remove or replace the configuration. Rows are filled by position: one that gives
// `input` must spell out `needs_root` before it, while the others can stop at the exit status.
struct CheckCase {
  const char* name;
  std::string config;  // VXBULLET.CFG, unless a set-up writes its own
  std::function<void(const TempDir&)> setup;
  std::vector<std::string> arguments;
  std::string expected;  // the whole of standard output
  int exit_status;
  bool needs_root = false;  // a file owned by another user
  std::string input = "";   // standard input
};

// Rows without a set-up need a function that does nothing, since the loop calls `setup` without a
// test and an empty std::function would throw std::bad_function_call.
void no_setup(const TempDir&) {}

// The three notes of --check --split for the screen path on `line`; the
// names are `pattern` with its '#' as 1, 2, 3.
std::string split_notes(int line, const std::string& format, const std::string& pattern) {
  // The order of the names is the numbering: screen n is screens[n - 1], so 1 is the high score
  // screen, 2 the top ten and 3 the single game.
  const char* const screens[] = {"high score screen", "top ten screen", "single game screen"};
  std::string notes;
  for (int n = 1; n <= 3; ++n) {
    std::string name = pattern;
    // Replaces the first '#' alone: "x#1.msg" becomes x11.msg, x21.msg and x31.msg. The pattern
    // must hold a '#', because find would otherwise return npos and the index would lie outside
    // the string. One digit is enough, as n ends at 3.
    name[name.find('#')] = static_cast<char>('0' + n);
    notes += "VXBULLET.CFG:" + std::to_string(line) + ": note: with --split the " + screens[n - 1] + " of the " +
             format + " screen file goes to '" + name + "'\n";
  }
  return notes;
}

// Every row is compared with the whole output, so one finding more or fewer, or two in another
// order, fails it. When a new finding is added to the check, the rows whose set-up triggers it
// need their text and their closing counts changed as well.
std::vector<CheckCase> check_cases() {
  // Notes are not counted in the closing line, so a set-up that draws nothing but notes still ends
  // with this text and exit status 0.
  const std::string ok = "VXBULLET.CFG: no errors, no warnings\n";
  return {
      {"a good set-up", config_with([](ConfigLines&) {}), no_setup, {"--check"}, ok, 0},
      {"NONE everywhere", ConfigLines{}.text_of(), no_setup, {"--check"}, ok, 0},
      {"a trailing space after a path",
       config_with([](ConfigLines& c) { c.rip = "vexo.rip "; }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:3: warning: the RIP screen file path 'vexo.rip ' has a blank at its end, which a run keeps "
       "as part of the file name\n"
       "VXBULLET.CFG: no errors, 1 warning\n",
       0},
      {"blanks at the start and at both ends",
       config_with([](ConfigLines& c) {
         // The tab counts as a blank and is shown as \x09 in the finding, while the spaces around
         // the next path appear as they are. Both paths get a single warning each, even with
         // blanks at both ends.
         c.ansi = "\tbull.ans";
         c.text = " bull.msg ";
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:1: warning: the ANSI screen file path '\\x09bull.ans' has a blank at its start, which a run "
       "keeps as part of the file name\n"
       "VXBULLET.CFG:2: warning: the text screen file path ' bull.msg ' has a blank at both ends, which a run "
       "keeps as part of the file name\n"
       "VXBULLET.CFG: no errors, 2 warnings\n",
       0},
      {"an inline comment after a path",
       config_with([](ConfigLines& c) { c.ansi = "vxbullet.ans   ; ANSI screen"; }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:1: warning: the ANSI screen file path 'vxbullet.ans   ; ANSI screen' holds ';': a comment "
       "must be a line of its own, so a run takes all of it as the file name\n"
       "VXBULLET.CFG: no errors, 1 warning\n",
       0},
      {"a header longer than 255 characters, whose rest becomes the footer",
       config_with([](ConfigLines& c) { c.header = std::string(300, 'h'); }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:21: warning: longer than 255 characters: a run takes what follows the 256th character as "
       "the next setting, so every setting after it is read from the line above its own\n"
       "VXBULLET.CFG: no errors, 1 warning\n",
       0},
      {"a footer longer than 255 characters; a header of 255 is read whole",
       config_with([](ConfigLines& c) {
         c.header = std::string(255, 'h');
         c.footer = std::string(257, 'f');
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:22: warning: longer than 255 characters: a run keeps only the first 256\n"
       "VXBULLET.CFG: no errors, 1 warning\n",
       0},
      {"an empty path",
       config_with([](ConfigLines& c) { c.text = ""; }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:2: error: empty text screen file path: a run cannot open it (NONE switches the file off)\n"
       "VXBULLET.CFG: 1 error, no warnings\n",
       1},
      {"colours out of range or not numbers",
       config_with([](ConfigLines& c) {
         // The first two are numbers outside their ranges, which a run writes as they stand.
         // "blue" reads as 0, which is itself outside 30 to 37, so that one finding tells both
         // what is written and that it is out of range.
         c.colours[0] = "99";
         c.colours[1] = "-1";
         c.colours[2] = "blue";
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:4: warning: background colour: 99 is outside 40 to 47; a run writes 99\n"
       "VXBULLET.CFG:5: warning: heading box top/left intensity: -1 is outside 0 to 1; a run writes -1\n"
       "VXBULLET.CFG:6: warning: heading box top/left foreground: 'blue' is not a plain decimal number; a run "
       "writes 0, which is outside 30 to 37\n"
       "VXBULLET.CFG: no errors, 3 warnings\n",
       0},
      {"a colour number with a word, one past 16 bits, and plain ones with blanks and a sign",
       config_with([](ConfigLines& c) {
         // Reading skips the blanks in front and stops after the digits, which gives 44. That lies
         // within 40 to 47, so the warning is about the extra word and says nothing of a range.
         c.colours[0] = "  44  blue";
         // Blanks on either side and a plus sign still make a plain number: neither this value nor
         // "35 " below appears in the expected output.
         c.colours[13] = " +1\t";
         // The 37 a run writes is a valid foreground, yet a warning is expected: the range is
         // applied to the number as typed, not to what is left of it after the cut to 16 bits.
         c.colours[14] = "65573";  // 65536 + 37: a run keeps the low 16 bits
         c.colours[16] = "35 ";
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:4: warning: background colour: '  44  blue' is not a plain decimal number; a run writes 44\n"
       "VXBULLET.CFG:18: warning: score row foreground: 65573 is outside 30 to 37; a run writes 37\n"
       "VXBULLET.CFG: no errors, 2 warnings\n",
       0},
      {"a UTF-8 header without a byte order mark",
       config_with([](ConfigLines& c) { c.header = "Caf\xC3\xA9 Vexo"; }),
       no_setup,
       {"--check"},
       // U+00E9 is C3 A9, which code page 437 shows as U+251C U+2310, E2 94 9C
       // E2 8C 90 in UTF-8: as in every message, each byte 0x80-0x9F is shown
       // as \xNN, whatever character it is part of.
       "VXBULLET.CFG:21: warning: header is UTF-8 text in a file without a byte order mark: callers see code "
       "page 437, '\xE2\\x94\\x9c\xE2\\x8c\\x90' for '\u00E9'; save the file as UTF-8 with a byte order mark\n"
       "VXBULLET.CFG: no errors, 1 warning\n",
       0},
      {"code page 437 box bytes in a header, escapes in a footer",
       config_with([](ConfigLines& c) {
         // These bytes cannot be taken for UTF-8: 0xDA opens a two-byte sequence, and the 0xC4
         // after it is not a continuation byte. That separates this header from the "Café" one in
         // the row above, which is valid UTF-8 and draws a warning.
         c.header = "\xDA\xC4\xC4\xBF Vexo";
         // Escape and tab are control bytes too, but they draw no finding, unlike 0x01 and 0x7F in
         // a later row.
         c.footer = "\x1B[0m\tbye";
       }),
       no_setup,
       {"--check"},
       ok,
       0},
      // A package's own codes are named; only one that waits belongs in
      // the footer.
      {"a package's clear-screen and pause codes",
       config_with([](ConfigLines& c) {
         // The header is the code and nothing else, which is what makes it a note. The same two
         // bytes followed by text draw the warning about a control byte instead, as a later row
         // shows.
         c.header = "\x01L";
         c.footer = "\x01P";
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:21: note: header is Synchronet's clear screen (Ctrl-A L)\n"
       "VXBULLET.CFG:22: note: footer is Synchronet's pause (Ctrl-A P)\n" +
           ok,
       0},
      {"a pause code in the header, and PCBoard's pause that goes on by itself",
       config_with([](ConfigLines& c) {
         // These codes are plain printable text, so they are known by their spelling and not by a
         // control byte. Both are warnings and not notes: one pauses in the wrong place, the other
         // does not wait for the caller.
         c.header = "|PA";
         c.footer = "@PAUSE@";
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:21: warning: header is Mystic's pause (|PA), which belongs in the footer: a run writes it "
       "before every screen\n"
       "VXBULLET.CFG:22: warning: footer is PCBoard's @PAUSE@, which goes on by itself after 10 seconds; @MORE@ "
       "waits for the caller\n"
       "VXBULLET.CFG: no errors, 2 warnings\n",
       0},
      {"control bytes in the header and footer",
       config_with([](ConfigLines& c) {
         // Starts with the same two bytes as Synchronet's clear screen, but with more text after
         // them it is no longer recognised as that code, so the byte 0x01 is what gets reported.
         c.header = "\x01L Vexo";
         c.footer = "bye\x7F";
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:21: warning: header holds the control byte 0x01 (Ctrl-A), which only some BBSes take as a "
       "code of their own; others send it to the caller as it is\n"
       "VXBULLET.CFG:22: warning: footer holds the control byte 0x7F (DEL), which only some BBSes take as a code "
       "of their own; others send it to the caller as it is\n"
       "VXBULLET.CFG: no errors, 2 warnings\n",
       0},
      {"a byte order mark, comments moving the lines, a character code page 437 lacks",
       "\xEF\xBB\xBF; vxbullet\n;\n" + config_with([](ConfigLines& c) {
         // Two comment lines stand before the settings, the first one behind the byte order mark,
         // so each setting is reported two lines further down: the background colour on 6 instead
         // of 4 and the header on 23 instead of 21. The value is a 4 and a letter O, of which a
         // run reads the 4.
         c.colours[0] = "4O";
         // The literal is in two pieces because a hex escape takes in every hex digit that
         // follows, and the 'e' of "eta" is one. The accented letters after it have a place in
         // code page 437 and draw no finding; only the beta does.
         c.header =
             "\xCE\xB2"
             "eta \xC3\xA9t\xC3\xA9";  // U+03B2 has no byte in code page 437
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:1: note: UTF-8 byte order mark: a run converts the header and footer to code page 437\n"
       "VXBULLET.CFG:6: warning: background colour: '4O' is not a plain decimal number; a run writes 4, which is "
       "outside 40 to 47\n"
       "VXBULLET.CFG:23: warning: header: '\u03B2' has no code page 437 character; a run writes '?' for it\n"
       "VXBULLET.CFG: no errors, 2 warnings\n",
       0},
      {"bytes that are not UTF-8 in a file that says it is",
       "\xEF\xBB\xBF" + config_with([](ConfigLines& c) { c.footer = "\xC4\xC4 end"; }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:1: note: UTF-8 byte order mark: a run converts the header and footer to code page 437\n"
       "VXBULLET.CFG:22: warning: footer holds bytes that are not UTF-8; a run writes '?' for each\n"
       "VXBULLET.CFG: no errors, 1 warning\n",
       0},
      {"too few settings",
       "vxbullet.ans\nvxbullet.msg\n; the RIP file\nNONE\n40\n1\n36\n",
       no_setup,
       {"--check"},
       "VXBULLET.CFG: error: 6 of 22 settings found\n"
       "VXBULLET.CFG: 1 error, no warnings\n",
       1},
      {"UTF-16 text",
       std::string("\xFF\xFEv\0x\0", 6),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:1: error: UTF-16 text: a run reads nothing from it; save the file as UTF-8 or plain text\n"
       "VXBULLET.CFG: 1 error, no warnings\n",
       1},
      {"no configuration file",
       "",
       [](const TempDir& dir) { fs::remove(dir / "VXBULLET.CFG"); },
       {"--check"},
       "VXBULLET.CFG: error: cannot open: No such file or directory; vxbullet --init PACKAGE writes one for your "
       "BBS package (vxbullet --init lists them)\n"
       "VXBULLET.CFG: 1 error, no warnings\n",
       1},
      {"a configuration that is a directory",
       "",
       [](const TempDir& dir) { fs::create_directory(dir / "conf.d"); },
       {"--check", "conf.d"},
       "conf.d: error: cannot open: Is a directory\n"
       "conf.d: 1 error, no warnings\n",
       1},
      {"a configuration path of 257 characters",
       "",
       no_setup,
       {"--check", std::string(257, 'c')},
       std::string(257, 'c') + ": error: cannot open: File name too long\n" + std::string(257, 'c') +
           ": 1 error, no warnings\n",
       1},
      {"an unreadable configuration",
       config_with([](ConfigLines&) {}),
       [](const TempDir& dir) { fs::permissions(dir / "VXBULLET.CFG", fs::perms::owner_write); },
       {"--check"},
       "VXBULLET.CFG: error: cannot open: Permission denied\n"
       "VXBULLET.CFG: 1 error, no warnings\n",
       1},
      {"some score files missing",
       config_with([](ConfigLines&) {}),
       [](const TempDir& dir) {
         // What a run shows in place of a missing file depends on the file: "NoOneYet" where one
         // record is read, an empty list where there are several. Both are warnings, since the run
         // still goes through, so the exit status stays 0.
         fs::remove(dir / "VEXO.MB4");
         fs::remove(dir / "GAMEHIGH.DAT");
       },
       {"--check"},
       "VEXO.MB4: warning: missing; a run shows \"NoOneYet\" in its place\n"
       "GAMEHIGH.DAT: warning: missing; a run shows an empty list in its place\n"
       "VXBULLET.CFG: no errors, 2 warnings\n",
       0},
      {"an unreadable score file, a directory and a FIFO in their place",
       config_with([](ConfigLines&) {}),
       [](const TempDir& dir) {
         // With no permission bits the file's owner is refused but root is not, so the case
         // depends on run_check dropping root. This is the one error of the three: a run stops at
         // an unreadable file, but goes on past a directory or a FIFO.
         fs::permissions(dir / "VEXO.SCR", fs::perms::none);
         fs::remove(dir / "VALLTIME.DAT");
         fs::create_directory(dir / "VALLTIME.DAT");
         fs::remove(dir / "GAMEHIGH.DAT");
         // Opening a FIFO for reading normally waits for a writer, and there is none here, so the
         // case also shows that the check does not get stuck on it. The findings come in the fixed
         // order of the score files, not in the order this set-up touches them.
         ASSERT_EQ(::mkfifo((dir / "GAMEHIGH.DAT").c_str(), 0644), 0);
       },
       {"--check"},
       "VALLTIME.DAT: warning: is a directory, not a score file; a run shows \"NoOneYet\" in its place\n"
       "VEXO.SCR: error: cannot read: Permission denied; a run stops there and keeps the old bulletins\n"
       "GAMEHIGH.DAT: warning: not a regular file; a run shows an empty list in its place\n"
       "VXBULLET.CFG: 1 error, 2 warnings\n",
       1},
      {"score files cut short",
       config_with([](ConfigLines&) {}),
       [](const TempDir& dir) {
         // Three whole records and 10 bytes: the records still count and the rest is ignored. The
         // 100 bytes of VALLTIME.DAT below are less than one record of 196, so nothing of that
         // file can be used and the message differs.
         write_file(dir / "VEXO.SCR", numbered_records(3) + std::string(10, 'x'));
         write_file(dir / "VALLTIME.DAT", std::string(100, 'x'));
         write_file(dir / "GAMEHIGH.DAT", "");               // an empty list is a list of none
         write_file(dir / "VEXO.MB4", numbered_records(2));  // the first record is read
       },
       {"--check"},
       "VALLTIME.DAT: warning: cut short: 100 bytes, less than one 196-byte record; a run shows \"NoOneYet\" in "
       "its place\n"
       "VEXO.SCR: warning: cut short: 10 bytes after the last whole record (a record is 196 bytes); a run "
       "ignores them\n"
       "VXBULLET.CFG: no errors, 2 warnings\n",
       0},
      {"a screen file's directory missing, not a directory, not writable",
       config_with([](ConfigLines& c) {
         // Three ways for a directory to fail a new file: it does not exist, it is a regular file
         // (VEXO.MB4 is there as a score file), or it refuses writing.
         c.ansi = "nodir/vxbullet.ans";
         c.text = "VEXO.MB4/vxbullet.msg";
         c.rip = "ro/vxbullet.rip";
       }),
       [](const TempDir& dir) {
         fs::create_directory(dir / "ro");
         // Read and execute let the check enter and list the directory; the missing write bit is
         // what stops a new file from being made in it.
         fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
       },
       {"--check"},
       "VXBULLET.CFG:1: error: cannot create 'nodir/vxbullet.ans': directory 'nodir' does not exist\n"
       "VXBULLET.CFG:2: error: cannot create 'VEXO.MB4/vxbullet.msg': 'VEXO.MB4' is not a directory\n"
       "VXBULLET.CFG:3: error: cannot create 'ro/vxbullet.rip' in directory 'ro': Permission denied\n"
       "VXBULLET.CFG: 3 errors, no warnings\n",
       1},
      {"an existing screen file this user cannot write, a screen path that is a directory",
       config_with([](ConfigLines& c) { c.text = "screens"; }),
       [](const TempDir& dir) {
         write_file(dir / "vxbullet.ans", "old");
         // The file exists, so the finding is about writing it and not about creating one in its
         // directory. After hand_over it belongs to the user of the check, which is why the
         // message lacks the remark about user IDs that the next row expects.
         fs::permissions(dir / "vxbullet.ans", fs::perms::owner_read);
         fs::create_directory(dir / "screens");
       },
       {"--check"},
       "VXBULLET.CFG:1: error: cannot write 'vxbullet.ans': Permission denied\n"
       "VXBULLET.CFG:2: error: the text screen file 'screens' is a directory\n"
       "VXBULLET.CFG: 2 errors, no warnings\n",
       1},
      {"a screen file left behind by a run as root",
       config_with([](ConfigLines&) {}),
       [](const TempDir& dir) { write_file(dir / "vxbullet.rip", "old"); },
       {"--check"},
       "VXBULLET.CFG:3: error: cannot write 'vxbullet.rip': Permission denied (it belongs to user ID 0, this is "
       "user ID 65534)\n"
       "VXBULLET.CFG: 1 error, no warnings\n",
       1,
       true},
      {"the same file named twice, by name and through a link",
       config_with([](ConfigLines& c) {
         c.ansi = "bull.ans";
         c.text = "./bull.ans";
         c.rip = "link.rip";
       }),
       [](const TempDir& dir) {
         write_file(dir / "bull.ans", "old");
         // The link gives bull.ans a second name, which also brings the warning that it is
         // rewritten in place. That warning is expected once, at the first path; the repeats get
         // their error and nothing more.
         fs::create_hard_link(dir / "bull.ans", dir / "link.rip");
       },
       {"--check"},
       "VXBULLET.CFG:1: warning: the ANSI screen file 'bull.ans' is rewritten in place, not replaced by a new "
       "file: it has several names (hard links), which a new file would part; a BBS that shows it during a run "
       "can show it half written\n"
       "VXBULLET.CFG:2: error: the text screen file './bull.ans' is the same file as the ANSI screen file on "
       "line 1: a run stops at the second\n"
       "VXBULLET.CFG:3: error: the RIP screen file 'link.rip' is the same file as the ANSI screen file on line 1: "
       "a run stops at the second\n"
       "VXBULLET.CFG: 2 errors, 1 warning\n",
       1},
      {"bulletins that a run rewrites in place, and new files a killed run left",
       config_with([](ConfigLines& c) { c.text = "screens/vxbullet.msg"; }),
       [](const TempDir& dir) {
         write_file(dir / "vxbullet.ans", "old");
         fs::create_hard_link(dir / "vxbullet.ans", dir / "copy.ans");
         fs::create_directory(dir / "screens");
         // A leftover is known by its name: a dot, the screen file's own name, ".vxnew-" and six
         // characters, in the directory of the screen file. What it holds does not matter, as the
         // empty one below is reported too.
         write_file(dir / "screens" / ".vxbullet.msg.vxnew-x7Q2pA", "half");
         write_file(dir / ".vxbullet.rip.vxnew-000000", "");
         // Begins like a leftover of vxbullet.rip but lacks the ".vxnew-" part, so it must not be
         // reported: the finding tells the user that the file can be removed.
         write_file(dir / ".vxbullet.rip.other", "not a new file");
       },
       {"--check"},
       "VXBULLET.CFG:1: warning: the ANSI screen file 'vxbullet.ans' is rewritten in place, not replaced by a new "
       "file: it has several names (hard links), which a new file would part; a BBS that shows it during a run "
       "can show it half written\n"
       "VXBULLET.CFG:2: warning: 'screens/.vxbullet.msg.vxnew-x7Q2pA' is a new text screen file that an earlier "
       "run made and could not put in place (it was killed); it can be removed\n"
       "VXBULLET.CFG:3: warning: '.vxbullet.rip.vxnew-000000' is a new RIP screen file that an earlier run made "
       "and could not put in place (it was killed); it can be removed\n"
       "VXBULLET.CFG: no errors, 3 warnings\n",
       0},
      {"the same new file named twice",
       config_with([](ConfigLines& c) {
         // Neither file exists yet, so there is no file to compare by identity. The two have to be
         // matched by their directory and name, with "./" counting for nothing.
         c.ansi = "new.ans";
         c.text = "NONE";
         c.rip = "./new.ans";
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:3: error: the RIP screen file './new.ans' is the same file as the ANSI screen file on line 1: "
       "a run stops at the second\n"
       "VXBULLET.CFG: 1 error, no warnings\n",
       1},
      {"a device named twice is written twice",
       config_with([](ConfigLines& c) {
         // A device is exempt from the rule that two screens may not share a file, and no ending
         // such as .ans is asked of it, so the output is the plain closing line.
         c.ansi = "/dev/null";
         c.text = "/dev/null";
       }),
       no_setup,
       {"--check"},
       ok,
       0},
      {"screen paths that name a score file or the configuration",
       config_with([](ConfigLines& c) {
         // Matched with VEXO.SCR without regard to case, and by name: the message says it "has the
         // name of" the score file. The hard link scores.rip shares no name with GAMEHIGH.DAT and
         // is recognised as the same file, hence "is the score file".
         c.ansi = "./vexo.scr";
         c.text = "VXBULLET.CFG";
         c.rip = "scores.rip";
       }),
       [](const TempDir& dir) { fs::create_hard_link(dir / "GAMEHIGH.DAT", dir / "scores.rip"); },
       {"--check"},
       "VXBULLET.CFG:1: error: the ANSI screen file './vexo.scr' has the name of the score file VEXO.SCR: a run "
       "would put a bulletin where the game looks for its scores\n"
       "VXBULLET.CFG:2: error: the text screen file 'VXBULLET.CFG' is the configuration file: a run refuses to "
       "write over it, and stops\n"
       "VXBULLET.CFG:3: error: the RIP screen file 'scores.rip' is the score file GAMEHIGH.DAT: a run refuses to "
       "write over the game's scores, and stops\n"
       "VXBULLET.CFG: 3 errors, no warnings\n",
       1},
      {"a score file named as a screen file before the game made it",
       config_with([](ConfigLines& c) { c.ansi = "VEXO.MB4"; }),
       [](const TempDir& dir) { fs::remove(dir / "VEXO.MB4"); },
       {"--check"},
       "VXBULLET.CFG:1: error: the ANSI screen file 'VEXO.MB4' has the name of the score file VEXO.MB4: a run "
       "would put a bulletin where the game looks for its scores\n"
       "VEXO.MB4: warning: missing; a run shows \"NoOneYet\" in its place\n"
       "VXBULLET.CFG: 1 error, 1 warning\n",
       1},
      {"NONE in lower case or with blanks",
       config_with([](ConfigLines& c) {
         // Only the exact text NONE switches a file off. The path lacks .ans as well, but the one
         // warning about NONE is all that is expected for it; likewise 'NONE ' below gets no
         // second warning for its blank at the end.
         c.ansi = "none";
         c.rip = "NONE ";
         c.footer = "None";
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:1: warning: the ANSI screen file path 'none' is not NONE, which is upper case with nothing "
       "around it: a run writes a file of that name\n"
       "VXBULLET.CFG:3: warning: the RIP screen file path 'NONE ' is not NONE, which is upper case with nothing "
       "around it: a run writes a file of that name\n"
       "VXBULLET.CFG:22: warning: footer 'None' is not NONE, which is upper case with nothing around it: a run "
       "writes it after every screen\n"
       "VXBULLET.CFG: no errors, 3 warnings\n",
       0},
      {"a configuration read from standard input, naming the configuration's name",
       "",
       no_setup,
       {"--check", "/dev/stdin"},
       "/dev/stdin: no errors, no warnings\n",
       0,
       false,
       config_with([](ConfigLines&) {})},
      {"screen files not named with the usual extensions",
       config_with([](ConfigLines& c) {
         // The ending must be the last thing in the name: "bull.ripx" holds ".rip" and is still
         // reported. BULL.ASC passes, since a text screen may end in .asc or .msg and case does
         // not count.
         c.ansi = "bull.txt";
         c.text = "BULL.ASC";
         c.rip = "bull.ripx";
       }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:1: warning: the ANSI screen file 'bull.txt' does not end in .ans, the name BBS packages look "
       "for\n"
       "VXBULLET.CFG:3: warning: the RIP screen file 'bull.ripx' does not end in .rip, the name BBS packages look "
       "for\n"
       "VXBULLET.CFG: no errors, 2 warnings\n",
       0},
      // --split: the files of a split run, each named in a note.
      {"the nine names of --split",
       config_with([](ConfigLines&) {}),
       no_setup,
       {"--check", "--split"},
       split_notes(1, "ANSI", "vxbullet#.ans") + split_notes(2, "text", "vxbullet#.msg") +
           split_notes(3, "RIP", "vxbullet#.rip") + ok,
       0},
      {"--split before --check, and '#' in a name",
       config_with([](ConfigLines& c) {
         // With the other two switched off, just the text screen is split. The '#' is replaced
         // where it stands and the directory is kept, giving art/VXB1G, art/VXB2G and art/VXB3G.
         // The warning about the ending comes once, with the first of the three names.
         c.ansi = "NONE";
         c.text = "art/VXB#G";
         c.rip = "NONE";
       }),
       [](const TempDir& dir) { fs::create_directory(dir / "art"); },
       {"--split", "--check"},
       split_notes(2, "text", "art/VXB#G") +
           "VXBULLET.CFG:2: warning: the text screen file 'art/VXB1G' does not end in .asc or .msg, the name BBS "
           "packages look for\n"
           "VXBULLET.CFG: no errors, 1 warning\n",
       0},
      {"a split name that another screen path names",
       config_with([](ConfigLines& c) {
         // Without a '#' the number goes in front of the extension: bull.ans gives bull1.ans,
         // bull2.ans and bull3.ans, and bull2.ans in turn gives bull21.ans to bull23.ans. Within a
         // split run no two names meet; the clash is between bull2.ans here and the RIP path of a
         // run without --split, so it is a warning and not an error.
         c.ansi = "bull.ans";
         c.text = "NONE";
         c.rip = "bull2.ans";
       }),
       no_setup,
       {"--check", "--split"},
       "VXBULLET.CFG:1: note: with --split the high score screen of the ANSI screen file goes to 'bull1.ans'\n"
       "VXBULLET.CFG:1: note: with --split the top ten screen of the ANSI screen file goes to 'bull2.ans'\n"
       "VXBULLET.CFG:1: warning: the ANSI screen file 'bull2.ans' of --split is the RIP screen file on line 3 of a "
       "run without --split: the two kinds of run write over each other's bulletins\n"
       "VXBULLET.CFG:1: note: with --split the single game screen of the ANSI screen file goes to 'bull3.ans'\n" +
           split_notes(3, "RIP", "bull2#.ans") +
           "VXBULLET.CFG:3: warning: the RIP screen file 'bull21.ans' does not end in .rip, the name BBS packages "
           "look for\n"
           "VXBULLET.CFG: no errors, 2 warnings\n",
       0},
      {"split names that are a score file or another split file",
       config_with([](ConfigLines& c) {
         // Its third name, scores3.ans, is the hard link to GAMEHIGH.DAT made below, so the error
         // follows the three notes of this path.
         c.ansi = "scores.ans";
         // Gives x11.msg, x21.msg and x31.msg, while the RIP path x1#.msg gives x11.msg, x12.msg
         // and x13.msg. The two patterns differ but share x11.msg, so the clash shows only once
         // the numbers are filled in.
         c.text = "x#1.msg";
         c.rip = "x1#.msg";
       }),
       [](const TempDir& dir) { fs::create_hard_link(dir / "GAMEHIGH.DAT", dir / "scores3.ans"); },
       {"--check", "--split"},
       split_notes(1, "ANSI", "scores#.ans") +
           "VXBULLET.CFG:1: error: the ANSI screen file 'scores3.ans' is the score file GAMEHIGH.DAT: a run refuses "
           "to write over the game's scores, and stops\n" +
           split_notes(2, "text", "x#1.msg") +
           "VXBULLET.CFG:3: note: with --split the high score screen of the RIP screen file goes to 'x11.msg'\n"
           "VXBULLET.CFG:3: error: the RIP screen file 'x11.msg' is the same file as the text screen file "
           "'x11.msg' on line 2: a run stops at the second\n"
           "VXBULLET.CFG:3: note: with --split the top ten screen of the RIP screen file goes to 'x12.msg'\n"
           "VXBULLET.CFG:3: note: with --split the single game screen of the RIP screen file goes to 'x13.msg'\n"
           "VXBULLET.CFG: 2 errors, no warnings\n",
       1},
      // A name made for --split, checked and run without it, is one file
      // that no BBS looks for.
      {"without --split '#' is an ordinary character",
       config_with([](ConfigLines& c) { c.text = "bull#.msg"; }),
       no_setup,
       {"--check"},
       "VXBULLET.CFG:2: warning: the text screen file path 'bull#.msg' holds '#', which only --split turns into a "
       "screen's number: a run without --split writes a file of that name; check as the runs go (vxbullet --check "
       "--split)\n"
       "VXBULLET.CFG: no errors, 1 warning\n",
       0},
  };
}

// Each row gets a fresh directory, so no row depends on one before it. The order inside the loop
// matters: score files, configuration, the row's own changes, the change of owner, and then the
// check.
TEST(SetupCheck, FindingsAndExitStatusOfEachSetUp) {
  for (const CheckCase& c : check_cases()) {
    SCOPED_TRACE(c.name);
    // The row is passed over without a failure when the tests do not run as root, because only
    // root can leave a file that belongs to someone other than the user of the check.
    if (c.needs_root && !running_as_root()) continue;  // needs a file of another user
    TempDir dir;
    write_good_score_files(dir);
    // Written even when the row's text is empty, so a set-up that removes the configuration finds
    // one to remove. It also comes before `setup` so that a row can change its mode.
    write_file(dir / "VXBULLET.CFG", c.config);
    c.setup(dir);
    // A check given input runs as root, which refuses a directory of
    // another user's.
    if (c.input.empty()) {
      // Has to follow `setup`: what that makes as root still belongs to root until now. In the row
      // with vxbullet.rip that file is left out on purpose and stays with user ID 0.
      hand_over(dir.path(), c.needs_root ? std::vector<std::string>{"vxbullet.rip"} : std::vector<std::string>{});
    }
    RunResult r = run_check(dir.path(), c.arguments, c.input);
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.status, c.exit_status);
    // Errors found by the check are its result and go to standard output; standard error stays
    // empty even in the rows that expect exit status 1.
    EXPECT_EQ(r.err, "");
  }
}

// A FIFO as the configuration, with no writer or with settings waiting in
// it: the check ends at once and leaves every byte to the next run. Here
// the test's own user runs it, as root too, as a root run reads a FIFO of
// root's in root's directory.
TEST(SetupCheck, ConfigurationInAFifoIsLeftToTheRun) {
  // The whole output, so the score files must be in order here. Since the settings are not read,
  // there is no finding about a screen path or a colour, and a warning alone leaves the exit
  // status at 0.
  const std::string expected =
      "VXBULLET.CFG: warning: a FIFO: --check does not read it, since reading would take the settings from the "
      "next run; the screen paths, colours, header and footer are not checked\n"
      "VXBULLET.CFG: no errors, 1 warning\n";
  const std::string settings = config_with([](ConfigLines&) {});
  for (bool writer : {false, true}) {
    SCOPED_TRACE(writer ? "settings waiting in the FIFO" : "no writer");
    TempDir dir;
    write_good_score_files(dir);
    ASSERT_EQ(::mkfifo((dir / "VXBULLET.CFG").c_str(), 0600), 0);
    // Both ends in one descriptor: the test writes without waiting for a
    // reader, and reads back afterwards what nobody took.
    int held = writer ? ::open((dir / "VXBULLET.CFG").c_str(), O_RDWR | O_NONBLOCK) : -1;
    if (writer) {
      ASSERT_GE(held, 0);
      // Nobody reads yet, so the settings have to fit into the FIFO's buffer. With O_NONBLOCK a
      // write that does not fit fails or comes up short, and the comparison reports it instead of
      // the test hanging.
      ASSERT_EQ(::write(held, settings.data(), settings.size()), static_cast<ssize_t>(settings.size()));
    }
    // The time limit turns a check that waits for the FIFO into a failure of `hung` after ten
    // seconds rather than a test that does not end. run_program is called directly, without the
    // change of user that run_check would make.
    RunResult r = run_program(program_path(),
                              {.arguments = {"--check"}, .directory = dir.path(), .timeout = std::chrono::seconds(10)});
    EXPECT_FALSE(r.hung) << "--check waited for the FIFO's writer";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    if (writer) {
      // One byte longer than the settings, so that surplus bytes in the FIFO would show as well as
      // missing ones. Had the check emptied it, the non-blocking read would return -1 at once.
      std::string left(settings.size() + 1, '\0');
      ssize_t got = ::read(held, left.data(), left.size());
      EXPECT_EQ(got, static_cast<ssize_t>(settings.size())) << "the check took bytes of the next run's settings";
      ::close(held);
    }
  }
}

// With all four score files gone, one finding names the directory in place of four about missing
// files, because the likely cause is the place the check was started from.
TEST(SetupCheck, RunFromTheWrongDirectoryNamesTheDirectory) {
  TempDir dir;
  write_file(dir / "VXBULLET.CFG", config_with([](ConfigLines&) {}));
  hand_over(dir.path(), {});
  RunResult r = run_check(dir.path(), {"--check"});
  // The check names the directory by its real path, so links in the temporary directory's path
  // have to be resolved before the two can be compared.
  EXPECT_EQ(r.out, fs::canonical(dir.path()).string() +
                       ": warning: none of the score files VALLTIME.DAT, VEXO.MB4, VEXO.SCR, "
                       "GAMEHIGH.DAT is in this directory; run from the game's directory\n"
                       "VXBULLET.CFG: no errors, 1 warning\n");
  EXPECT_EQ(r.status, 0);
}

// Three holders of different kinds on three score files. VEXO.MB4 is left free and must not be
// named, which shows that the files are judged one by one.
TEST(SetupCheck, ScoreFilesHeldByAnotherProgramRightNow) {
  TempDir dir;
  write_good_score_files(dir);
  write_file(dir / "VXBULLET.CFG", config_with([](ConfigLines&) {}));
  hand_over(dir.path(), {});
  // A run holds VALLTIME.DAT against every other holder and shares the
  // others; the game holding them exclusively stops both.
  HeldLock all_time(dir / "VALLTIME.DAT", LOCK_SH);
  // The shared lock above is already enough to stop a run at VALLTIME.DAT; on VEXO.SCR, which a
  // run only shares, it takes an exclusive one.
  HeldLock top_ten(dir / "VEXO.SCR", LOCK_EX);
  ASSERT_TRUE(all_time.locked() && top_ten.locked());
  // A DOS emulator's share mode: a record lock past the data, which flock
  // does not see.
  int emulator = ::open((dir / "GAMEHIGH.DAT").c_str(), O_RDWR);
  ASSERT_GE(emulator, 0);
  struct flock share = {};
  share.l_type = F_WRLCK;
  share.l_whence = SEEK_SET;
  // Byte 4294967296, far beyond the two records in the file. Record locks may lie past the end of
  // a file, so a check that asked about the file's data alone would miss this one.
  share.l_start = 1LL << 32;
  share.l_len = 1;
  // The lock belongs to this process, so it conflicts with the check in its child process. Closing
  // any descriptor of GAMEHIGH.DAT in this process would release it, so the test must not open and
  // close that file before the check has run.
  ASSERT_EQ(::fcntl(emulator, F_SETLK, &share), 0);
  RunResult r = run_check(dir.path(), {"--check"});
  ::close(emulator);
  EXPECT_EQ(r.out,
            "VALLTIME.DAT: error: held by another program right now; a run now would stop there and keep the old "
            "bulletins\n"
            "VEXO.SCR: error: held by another program right now; a run now would stop there and keep the old "
            "bulletins\n"
            "GAMEHIGH.DAT: error: held by another program right now; a run now would stop there and keep the old "
            "bulletins\n"
            "VXBULLET.CFG: 3 errors, no warnings\n");
  // A held score file is an error with status 1, whereas a held screen file in the next test is a
  // warning with status 0.
  EXPECT_EQ(r.status, 1);
}

// Holds two of the three screen files in different ways and leaves vxbullet.ans free, which must
// then go without a finding. The score files are free as well, so the two warnings are the whole
// output.
TEST(SetupCheck, ScreenFilesHeldByAnotherProgramRightNow) {
  // A BBS node or another copy of vxbullet holding a screen file, by flock
  // or by a record lock: a run now would stop at its open.
  TempDir dir;
  write_good_score_files(dir);
  write_file(dir / "VXBULLET.CFG", config_with([](ConfigLines& c) {
               c.ansi = "vxbullet.ans";
               c.text = "vxbullet.msg";
               c.rip = "vxbullet.rip";
             }));
  // The files must exist before they can be held. Their text is looked at again at the end, to
  // show that the check did not write to them, held or free.
  for (const char* name : {"vxbullet.ans", "vxbullet.msg", "vxbullet.rip"}) write_file(dir / name, "old");
  hand_over(dir.path(), {});
  // A shared lock, such as a reader takes, is enough to stop a run.
  HeldLock text(dir / "vxbullet.msg", LOCK_SH);
  // A read lock tied to an open file description, which belongs to the open file and not to the
  // process as the F_SETLK lock of the score file test does.
  HeldRecordLock rip(dir / "vxbullet.rip", F_RDLCK, 1LL << 32, 6, HeldRecordLock::open_file_description);
  ASSERT_TRUE(text.locked() && rip.locked());
  RunResult r = run_check(dir.path(), {"--check"});
  EXPECT_EQ(r.out,
            "VXBULLET.CFG:2: warning: the text screen file 'vxbullet.msg' is held by another program right now; a "
            "run now would stop and keep the old bulletins\n"
            "VXBULLET.CFG:3: warning: the RIP screen file 'vxbullet.rip' is held by another program right now; a "
            "run now would stop and keep the old bulletins\n"
            "VXBULLET.CFG: no errors, 2 warnings\n");
  EXPECT_EQ(r.status, 0);
  for (const char* name : {"vxbullet.ans", "vxbullet.msg", "vxbullet.rip"}) EXPECT_EQ(read_file(dir / name), "old");
}

// With --split the check has to look at the three numbered files instead of the name in the
// configuration. Two screens are switched off to keep the output down to the notes of one path.
TEST(SetupCheck, SplitFileHeldByAnotherProgramRightNow) {
  // A BBS showing the top ten screen holds its file for the whole display.
  TempDir dir;
  write_good_score_files(dir);
  write_file(dir / "VXBULLET.CFG", config_with([](ConfigLines& c) {
               c.ansi = "NONE";
               c.rip = "NONE";
             }));
  // vxbullet.msg is there too, although a split run does not write it; it gets neither a note nor
  // a warning.
  for (const char* name : {"vxbullet.msg", "vxbullet1.msg", "vxbullet2.msg", "vxbullet3.msg"}) {
    write_file(dir / name, "old");
  }
  hand_over(dir.path(), {});
  HeldLock shown(dir / "vxbullet2.msg", LOCK_SH);
  ASSERT_TRUE(shown.locked());
  RunResult r = run_check(dir.path(), {"--check", "--split"});
  // The warning follows the note of the top ten screen's file.
  std::string expected = split_notes(2, "text", "vxbullet#.msg");
  // Placed in front of the third note, that is right after the one for vxbullet2.msg. If the
  // wording of the notes changes so that find fails, insert throws std::out_of_range, because npos
  // is no position in the string.
  expected.insert(expected.find("VXBULLET.CFG:2: note: with --split the single"),
                  "VXBULLET.CFG:2: warning: the text screen file 'vxbullet2.msg' is held by another program right "
                  "now; a run now would stop and keep the old bulletins\n");
  EXPECT_EQ(r.out, expected + "VXBULLET.CFG: no errors, 1 warning\n");
  EXPECT_EQ(r.status, 0);
}

TEST(SetupCheck, MoreThanOneConfigurationIsBadUsage) {
  TempDir dir;
  // Neither configuration exists, but the answer is bad usage with status 2 and not a file that
  // cannot be opened: the count of paths is what decides.
  RunResult r = run_check(dir.path(), {"--check", "a.cfg", "b.cfg"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // Unlike findings, bad usage goes to standard error and leaves standard output empty.
  EXPECT_EQ(r.err,
            "vxbullet: --check takes at most one configuration path\n"
            "Usage: vxbullet [-C DIR] [--split] [CONFIG]\n"
            "  or:  vxbullet [-C DIR] --check [--split] [CONFIG]\n"
            "  or:  vxbullet [-C DIR] --init [PACKAGE [CONFIG]]\n"
            "  or:  vxbullet --help | --version\n"
            "Try 'vxbullet --help' for more information.\n");
}

// What a directory holds, down to each file's bytes and times.
std::map<std::string, std::string> snapshot(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    struct stat info;
    // lstat describes a link itself, so a link that was replaced or pointed elsewhere would show
    // even if its target stayed the same.
    EXPECT_EQ(::lstat(entry.path().c_str(), &info), 0);
    // The change time catches what the other facts can miss, such as a changed owner or a
    // modification time that was set back. The access time is left out, since reading the files
    // for this very snapshot may move it.
    std::string facts = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
                        std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
                        std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
    if (entry.is_regular_file()) facts += " " + read_file(entry.path());
    files[entry.path().string()] = facts;
  }
  struct stat info;
  EXPECT_EQ(::lstat(directory.c_str(), &info), 0);
  // The iterator does not yield the directory itself. Its modification time moves whenever an
  // entry is made or removed, so a file that the check made and deleted again would still show
  // here.
  files["."] = std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
  return files;
}

// Whether this process can take every lock a run or the game takes, on a
// descriptor of its own: flock and open-file-description locks would
// conflict with any the check still held.
void expect_unlocked(const fs::path& path) {
  // A new open gives a new open file description, which flock treats as a separate holder even
  // within one process. Read and write access is needed for the F_WRLCK below.
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0) << path;
  // Without LOCK_NB a lock left behind would make the test wait for ever instead of failing.
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << path;
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  // The zeros left in `whole` matter: a start and length of 0 cover the file from its first byte
  // to any offset, ranges past the data included, and F_OFD_SETLK demands that l_pid be 0.
  EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &whole), 0) << path;
  ::close(fd);
}

// Gathers what run_setup_check writes in one string, in the order it comes, so that a check run
// inside this process can be compared with the program's standard output.
class StringTarget final : public OutputTarget {
 public:
  int write_all(const char* data, std::size_t size) override {
    text.append(data, size);
    return 0;
  }
  std::string text;
};

// Runs the check twice, once inside this process and once as the program, and compares the
// directory with its state before either. The configuration has one error and one file still to be
// made, so the check has the chance to touch both.
TEST(SetupCheck, ChangesNoFileAndLeavesNoLockBehind) {
  TempDir dir;
  write_good_score_files(dir);
  write_file(dir / "vxbullet.ans", "old ANSI screen");
  fs::create_directory(dir / "screens");
  write_file(dir / "VXBULLET.CFG", config_with([](ConfigLines& c) {
               c.text = "screens/new.msg";  // does not exist yet: must not be created
               c.rip = "VEXO.SCR";          // an error: the score file must stay as it is
             }));
  // Taken after the last file is written, since later changes by the test itself would count
  // against the check. For the same reason hand_over is not used here: changing an owner moves the
  // change time.
  std::map<std::string, std::string> before = snapshot(dir.path());

  // In this process, so that any lock still held would show below.
  fs::path previous = fs::current_path();
  // Score files and screen paths are relative to the current directory. That belongs to the whole
  // process, so it is put back right after the call, before anything below can fail.
  fs::current_path(dir.path());
  StringTarget out, err;
  int status = run_setup_check("VXBULLET.CFG", false, out, err);
  fs::current_path(previous);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.text.find("VXBULLET.CFG:3: error: the RIP screen file 'VEXO.SCR' is the score file VEXO.SCR"),
            std::string::npos)
      << out.text;
  for (const char* name : {"VALLTIME.DAT", "VEXO.MB4", "VEXO.SCR", "GAMEHIGH.DAT", "vxbullet.ans", "VXBULLET.CFG"}) {
    // Opening and locking change neither the bytes nor the times that the snapshot holds, so the
    // comparison below still speaks for the check alone.
    expect_unlocked(dir / name);
  }

  // And as the program.
  RunResult r = run_program(program_path(), {.arguments = {"--check"}, .directory = dir.path()});
  // The function and the program must give the same text, which also ties the `false` passed above
  // to a command line without --split.
  EXPECT_EQ(r.out, out.text);
  // Covers both runs at once. A new.msg made in "screens" would show here too; the line below
  // names that mistake outright.
  EXPECT_EQ(snapshot(dir.path()), before);
  EXPECT_FALSE(file_exists(dir / "screens/new.msg"));
}

// Hostile values as the configuration's path and as a screen path: every
// finding, the summary line too, shows them quoted, in the program as in
// the findings' text.
TEST(SetupCheck, FindingsShowPathsAndSettingsQuoted) {
  // Each value is used twice: first as the path of a configuration that does not exist, then
  // inside a screen path of one that does.
  for (const test::HostileValue& value : test::kHostileValues) {
    SCOPED_TRACE(value.shown);
    TempDir dir;
    write_good_score_files(dir);
    fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    StringTarget missing, err;
    EXPECT_EQ(run_setup_check(value.raw.c_str(), false, missing, err), 1);
    fs::current_path(previous);
    // The path appears in the finding and again in the closing line, and both must show it in its
    // quoted form.
    EXPECT_EQ(missing.text, value.shown +
                                ": error: cannot open: No such file or directory; vxbullet --init PACKAGE writes one "
                                "for your BBS package (vxbullet --init lists them)\n" +
                                value.shown + ": 1 error, no warnings\n");

    // A line feed would end the setting's line.
    if (value.raw.find('\n') != std::string::npos) continue;
    // The ending .txt is wrong for an ANSI screen, so a finding that quotes the path is certain
    // whatever the value holds. The value sits in the middle, which keeps blanks in it away from
    // the ends of the path.
    write_file(dir / "VXBULLET.CFG", config_with([&](ConfigLines& c) { c.ansi = "x" + value.raw + ".txt"; }));
    hand_over(dir.path(), {});
    RunResult r = run_check(dir.path(), {"--check"});
    // Only parts of the output are compared, because a value may bring other findings about the
    // same path, depending on the characters in it.
    EXPECT_NE(r.out.find("VXBULLET.CFG:1: warning: the ANSI screen file "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 'x" + value.shown + ".txt' "), std::string::npos) << r.out;
    // Looks at the whole output, so a raw byte that slipped into any finding would be caught, not
    // just one in the path compared above.
    EXPECT_TRUE(test::only_shown_bytes(r.out)) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
}  // namespace vx
