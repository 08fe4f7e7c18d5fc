/*
 * Runs the score tool inside the test process and checks its exit status, output and messages.
 * Most tests write score files into a temporary directory, pass their paths to run_vxscores
 * through one helper, and compare the text that comes back. The round-trip tests feed the CSV from
 * one run into --make as standard input and compare the new file with the original bytes. Exit
 * status 0 stands for success, 1 for a file or data that could not be handled in full, and 2 for a
 * bad command line.
 */
#include "vxscores/vxscores.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "charset/code_page_437.h"
#include "support/hostile_values.h"
#include "support/test_support.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

const fs::path kExamples = VXBULLET_EXAMPLES_DIR;
// The order matters to the table test: it expects the VALLTIME.DAT record on the first line after
// the header and a GAMEHIGH.DAT record on the last.
const char* const kScoreFiles[] = {"VALLTIME.DAT", "VEXO.MB4", "VEXO.SCR", "GAMEHIGH.DAT"};
// The first line of a CSV made from one file, and the one --make accepts. With several files
// named, --csv puts "file," before it, which --make refuses.
const std::string kHeader = "user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n";

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Calls the tool's entry point with string streams in place of the standard ones. The argv
// pointers point into arguments, which the function holds by value, so they stay valid until the
// call returns. The list has no null pointer at its end; the count passed beside it is its only
// bound.
ToolRun vxscores(std::vector<std::string> arguments, const std::string& input = "") {
  std::vector<const char*> argv = {"vxscores"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::istringstream in(input);
  std::ostringstream out, err;
  int status = run_vxscores(static_cast<int>(argv.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

// The newline that ends the text adds no empty last line, so the size is the number of lines
// printed, header included.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A record with every byte set, so the bytes no program reads are not zero.
std::string noisy_record() {
  // Bytes that are not set below stay 0xAA, so a field read at a wrong offset or with a wrong
  // width gives a value that no test expects.
  std::string bytes(196, '\xAA');
  // The copy takes the array's NUL along with the eight letters; without it the name would run on
  // into the 0xAA bytes.
  const char name[] = "Grey Fox";  // NUL at offset 8, noise after it
  std::copy(name, name + sizeof name, bytes.begin());
  bytes[36] = 7;       // date_part_1
  bytes[37] = '\xFF';  // date_part_2 = -1
  bytes[38] = '\xCC';  // date_year = 1996 (0x07CC)
  bytes[39] = '\x07';
  // The low byte has its top bit set: read as a signed char it would give -106, not 150.
  bytes[164] = '\x96';  // games_played = 150
  bytes[165] = bytes[166] = bytes[167] = 0;
  // Numbers are stored low byte first: 0x1A is 26 and 0x0A in the third byte adds 10 * 65536,
  // which makes 655386. A reader that took just the low 16 bits would show 26.
  bytes[168] = '\x1A';  // total_points = 655386 (0x000A001A)
  bytes[169] = 0;
  bytes[170] = '\x0A';
  bytes[171] = 0;
  // games_won comes after total_points in the record but before it in the CSV, and it takes two
  // bytes where its neighbours take four.
  bytes[172] = '\x62';  // games_won = 98
  bytes[173] = 0;
  return bytes;
}

TEST(Vxscores, CsvOfEachExampleIsTheCsvKeptBesideIt) {
  for (const char* name : kScoreFiles) {
    // Each file is named alone in its run, so the CSV has no file column and can equal the stored
    // one byte for byte.
    ToolRun run = vxscores({"--csv", (kExamples / name).string()});
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(run.err, "") << name;
    EXPECT_EQ(run.out, read_file(kExamples / (std::string(name) + ".csv"))) << name;
  }
}

TEST(Vxscores, TableOfTheExamplesHasOneAlignedLinePerRecord) {
  std::vector<std::string> arguments;
  for (const char* name : kScoreFiles) arguments.push_back((kExamples / name).string());
  ToolRun run = vxscores(arguments);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  std::vector<std::string> lines = lines_of(run.out);
  // The header and then the records of the four files, 1 + 1 + 10 + 10, make 23 lines.
  ASSERT_EQ(lines.size(), 1u + 1 + 1 + 10 + 10);
  // The last column is right-aligned, so every line ends in the same column.
  for (const std::string& line : lines) EXPECT_EQ(line.size(), lines[0].size()) << line;
  // Splitting at blanks drops the column padding, but it also cuts the name in two, so "Captain"
  // and "Crunch" are separate words. It works while the examples' path holds no blank.
  std::istringstream first(lines[1]);
  std::vector<std::string> words;
  for (std::string word; first >> word;) words.push_back(word);
  std::vector<std::string> expected = {
      (kExamples / "VALLTIME.DAT").string(), "1", "Captain", "Crunch", "12", "3", "1996", "412", "301", "1843210"};
  EXPECT_EQ(words, expected);
  EXPECT_EQ(lines.back().substr(lines.back().size() - 4), "8640");
}

TEST(Vxscores, CsvThenMakeThenCsvGivesTheSameCsvAndZerosInTheUnreadBytes) {
  TempDir dir;
  // Two records rather than one, so a wrong step from one record to the next would show in the
  // second row.
  std::string original = noisy_record() + noisy_record();
  write_file(dir / "noisy.scr", original);
  ToolRun first = vxscores({"--csv", (dir / "noisy.scr").string()});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, kHeader + "Grey Fox,7,-1,1996,150,98,655386\nGrey Fox,7,-1,1996,150,98,655386\n");

  ToolRun make = vxscores({"--make", (dir / "made.scr").string()}, first.out);
  ASSERT_EQ(make.status, 0) << make.err;
  EXPECT_EQ(make.out, "");
  EXPECT_EQ(make.err, "");
  ToolRun second = vxscores({"--csv", (dir / "made.scr").string()});
  EXPECT_EQ(second.out, first.out);

  // The made file is the original with every byte that is not a field zeroed.
  std::string expected_record(196, '\0');
  std::string noisy = noisy_record();
  // Just the eight letters of the name are taken over. Its NUL is zero already, and the noise from
  // offset 9 to 35 must come out as zero.
  for (std::size_t i = 0; i < 8; ++i) expected_record[i] = noisy[i];
  // The offsets of the fields the CSV carries: 36 to 39 hold the date, 164 to 167 games_played,
  // 168 to 171 total_points, and 172 and 173 games_won.
  for (std::size_t i : {36u, 37u, 38u, 39u, 164u, 165u, 166u, 167u, 168u, 169u, 170u, 171u, 172u, 173u}) {
    expected_record[i] = noisy[i];
  }
  EXPECT_EQ(read_file(dir / "made.scr"), expected_record + expected_record);
}

// Names typed in UTF-8 are stored in code page 437 and come back as the
// same CSV, byte for byte.
TEST(Vxscores, NonAsciiNamesRoundTripFromCsvThroughTheScoreFile) {
  TempDir dir;
  const std::string csv = kHeader +
                          "Zoë,12,3,1996,412,301,1843210\n"
                          "Ångström,11,30,1996,61,44,270315\n"
                          "╔═╗ ░▒▓█ ╚═╝,1,2,1996,4,5,6\n"
                          "\"Müller, \"\"Bär\"\"☺\",1,2,1996,4,5,6\n";  // ☺ is byte 0x01
  ToolRun make = vxscores({"--make", (dir / "VEXO.SCR").string()}, csv);
  ASSERT_EQ(make.status, 0) << make.err;
  std::string bytes = read_file(dir / "VEXO.SCR");
  ASSERT_EQ(bytes.size(), 4u * 196);
  // The explicit length keeps the NUL in the expected string, so the end of the name is checked
  // too. The two UTF-8 bytes of "ë" have become the single byte 0x89.
  EXPECT_EQ(bytes.substr(0, 4), std::string("Zo\x89\0", 4));
  // Record n starts at n * 196, so this is the second name: eight characters and the NUL, 9 bytes.
  EXPECT_EQ(bytes.substr(196, 9), std::string("\x8Fngstr\x94m\0", 9));
  EXPECT_EQ(bytes.substr(2 * 196, 13), std::string("\xC9\xCD\xBB \xB0\xB1\xB2\xDB \xC8\xCD\xBC\0", 13));
  // The outer quotes of the cell are gone and each doubled quote is one again, which leaves 14
  // characters and the NUL.
  EXPECT_EQ(bytes.substr(3 * 196, 15), std::string("M\x81ller, \"B\x84r\"\x01\0", 15));

  ToolRun back = vxscores({"--csv", (dir / "VEXO.SCR").string()});
  EXPECT_EQ(back.status, 0) << back.err;
  // This holds because the input is already in the form --csv writes, with quotes just around the
  // cell that needs them.
  EXPECT_EQ(back.out, csv);
}

TEST(Vxscores, ACharacterCodePage437LacksIsRefusedWithItsLineAndNothingIsWritten) {
  TempDir dir;
  fs::path out = dir / "VEXO.MB4";
  ToolRun run =
      vxscores({"--make", out.string()}, kHeader + "Zoë,1,2,3,4,5,6\n5 €uro,1,2,3,4,5,6\nZo\xEB,1,2,3,4,5,6\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            // "€" is E2 82 AC; 0x82, a C1 control byte, is shown as \x82.
            "vxscores: line 3: user_name: \"\xE2\\x82\xAC\" (U+20AC) is not in code page 437\n"
            "vxscores: line 4: user_name: byte 0xEB is not UTF-8; the CSV must be UTF-8 text (iconv -f CP437 -t "
            "UTF-8 converts a code page 437 one)\n"
            "vxscores: " +
                out.string() + " not written\n");
  // The directory was empty before the run, so this also shows that no temporary file is left
  // behind.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Vxscores, CsvOfSeveralFilesNamesEachRowsFile) {
  TempDir dir;
  // The comma in the second name makes its path a quoted cell in the file column.
  std::string one = (dir / "one.dat").string(), two = (dir / "two, 2.dat").string();
  // The last three values are all different, 3, 5 and 4, so a swap of games_played, games_won and
  // total_points would show in the row.
  write_file(one, test::RecordBytes{"Zo\x89", 1, 2, 1996, 3, 5, 4}.bytes());
  // The members left out for "Ace" come out as zeros in its row.
  write_file(two, test::RecordBytes{"Kat", 6, 7, 1997, 8, 10, 9}.bytes() + test::RecordBytes{"Ace"}.bytes());
  ToolRun run = vxscores({"--csv", one, two});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "file," + kHeader + one + ",Zoë,1,2,1996,3,5,4\n\"" + two + "\",Kat,6,7,1997,8,10,9\n\"" + two +
                         "\",Ace,0,0,0,0,0,0\n");
  // The CSV of several files is refused by --make.
  ToolRun make = vxscores({"--make", (dir / "all.dat").string()}, run.out);
  EXPECT_EQ(make.status, 1);
  EXPECT_NE(make.err.find("line 1: the first column is file"), std::string::npos) << make.err;
  EXPECT_FALSE(fs::exists(dir / "all.dat"));
}

TEST(Vxscores, JsonHasEveryFileAndReportsWhatTheTableReports) {
  TempDir dir;
  std::string good = (dir / "good.dat").string(), cut = (dir / "cut.dat").string(),
              missing = (dir / "missing.dat").string();
  write_file(good, test::RecordBytes{"<Zo\x89>", 1, 2, 1996, 3, 5, 4}.bytes());
  // Ten bytes are less than one record, so this file has nothing to list but its trailing bytes.
  write_file(cut, std::string(10, 'x'));
  ToolRun run = vxscores({"--json", good, missing, cut});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vxscores: " + missing +
                         ": cannot open: No such file or directory\n"
                         "vxscores: " +
                         cut + ": cut short: 10 bytes after the last whole record (a record is 196 bytes)\n");
  // The name appears twice: as text, with the angle brackets escaped and byte 0x89 turned into
  // "ë", and as the hex of the stored bytes, 3c 5a 6f 89 3e.
  EXPECT_NE(run.out.find("\"user_name\": \"\\u003cZoë\\u003e\", \"user_name_hex\": \"3c5a6f893e\""), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"records\": [], \"trailing_bytes\": 10}"), std::string::npos) << run.out;
  // A file that cannot be opened gets a message but no entry in the JSON, whereas the cut file has
  // one with an empty record list.
  EXPECT_EQ(run.out.find("missing"), std::string::npos) << run.out;
}

TEST(Vxscores, ShortAndMissingFilesAreReportedAndTheRestShown) {
  TempDir dir;
  // One whole record and 100 bytes more: the record is shown, and the rest is reported.
  write_file(dir / "short.scr", noisy_record() + std::string(100, 'x'));
  write_file(dir / "tiny.dat", std::string(50, 'x'));
  // An empty file is a score file of no records, so it gives neither a row nor a message.
  write_file(dir / "empty.dat", "");
  fs::create_directory(dir / "folder");
  std::string short_path = (dir / "short.scr").string(), tiny = (dir / "tiny.dat").string(),
              missing = (dir / "NOPE.DAT").string(), folder = (dir / "folder").string(),
              empty = (dir / "empty.dat").string();

  ToolRun run = vxscores({short_path, tiny, missing, folder, empty});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vxscores: " + short_path +
                         ": cut short: 100 bytes after the last whole record (a record is 196 bytes)\n"
                         "vxscores: " +
                         tiny +
                         ": cut short: 50 bytes after the last whole record (a record is 196 bytes)\n"
                         "vxscores: " +
                         missing +
                         ": cannot open: No such file or directory\n"
                         "vxscores: " +
                         folder + ": is a directory, not a score file\n");
  std::vector<std::string> lines = lines_of(run.out);
  // The header and the one whole record in short.scr; the other four files add no row.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("Grey Fox"), std::string::npos);

  ToolRun csv = vxscores({"--csv", missing});
  EXPECT_EQ(csv.status, 1);
  // The header is written even when the one file named cannot be read, so the output is still a
  // CSV.
  EXPECT_EQ(csv.out, kHeader);
}

TEST(Vxscores, ABadRowNamesItsLineAndWritesNothing) {
  TempDir dir;
  fs::path out = dir / "VEXO.SCR";
  ToolRun run = vxscores({"--make", out.string()},
                         kHeader + "Kat,12,20,1996,97,61,420118\nKat,12,20,1996,97,61,lots\nKat,12,20,1996,97,61\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "vxscores: line 3: total_points: \"lots\" is not a whole number\n"
            "vxscores: line 4: 6 fields, expected 7\n"
            "vxscores: " +
                out.string() + " not written\n");
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Vxscores, AnExistingFileIsReplacedOnlyWithForce) {
  TempDir dir;
  fs::path out = dir / "VEXO.MB4";
  write_file(out, "old bytes");
  std::string csv = kHeader + "Night Owl,11,30,1996,61,44,270315\n";

  ToolRun refused = vxscores({"--make", out.string()}, csv);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "vxscores: " + out.string() + ": exists; not replaced (use --force to replace it)\n");
  EXPECT_EQ(read_file(out), "old bytes");

  // A bad row leaves the old file alone even with --force.
  ToolRun bad = vxscores({"--make", out.string(), "--force"}, kHeader + "Night Owl,11,30\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(read_file(out), "old bytes");

  ToolRun forced = vxscores({"--force", "--make", out.string()}, csv);
  EXPECT_EQ(forced.status, 0) << forced.err;
  // The nine old bytes are gone and exactly one record stands in their place.
  EXPECT_EQ(read_file(out).size(), 196u);
  EXPECT_EQ(vxscores({"--csv", out.string()}).out, csv);
  // Only the file itself is left: no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Vxscores, ForceMayStandOnEitherSideOfMakeOut) {
  std::string csv = kHeader + "Night Owl,11,30,1996,61,44,270315\n";
  const std::vector<std::vector<std::string>> orders = {
      {"--make", "--force", "OUT"}, {"--force", "--make", "OUT"}, {"--make", "OUT", "--force"}};
  // Each order is copied, not referenced, because the word OUT in it is replaced below by a path
  // in that round's own directory.
  for (std::vector<std::string> arguments : orders) {
    TempDir dir;
    fs::path out = dir / "VEXO.MB4";
    // The file has to exist, even if empty; otherwise --make would succeed without --force and the
    // test would show nothing about where the option stands.
    write_file(out, "");
    for (std::string& argument : arguments) {
      if (argument == "OUT") argument = out.string();
    }
    ToolRun run = vxscores(arguments, csv);
    EXPECT_EQ(run.status, 0) << arguments[0] << " " << arguments[1] << ": " << run.err;
    EXPECT_EQ(vxscores({"--csv", out.string()}).out, csv) << arguments[0] << " " << arguments[1];
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

// Every name a spreadsheet would take for a formula (or whose leading
// apostrophe it would drop) goes out with an apostrophe before it, inside
// the quotes of a quoted cell, and --make takes it away again: the score
// file made from the CSV is the original, byte for byte.
TEST(Vxscores, NamesWithAFormulaStartRoundTripThroughTheCsv) {
  // name is the text as stored in the record, in code page 437; cell is the same name as the CSV
  // must show it, in UTF-8 and with its quotes.
  struct Case {
    std::string name;
    std::string cell;
  };
  // A name that starts with an apostrophe gets a second one, since --make takes one away:
  // "'quoted" goes out as "''quoted" and comes back whole. The name of "=" and 34 letters has 35
  // bytes, which leaves one for the NUL in the 36-byte field; its cell is one character longer
  // because the added apostrophe is never stored.
  const Case cases[] = {
      {"=HYPERLINK(1)", "'=HYPERLINK(1)"},
      {"+1", "'+1"},
      {"-5 pts", "'-5 pts"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTab", "○Tab"},  // the glyphs of 0x09 and 0x0D, which start no cell
      {"\rCR", "♪CR"},
      {"'quoted", "''quoted"},
      {"=1,2", "\"'=1,2\""},
      {"=\"x\"", "\"'=\"\"x\"\"\""},
      {"-trail ", "\"'-trail \""},
      {"@", "'@"},
      {"=" + std::string(34, 'x'), "'=" + std::string(34, 'x')},
      // Only where a cell starts: the name's start, blanks counted, and
      // after a comma or semicolon.
      {"a=b", "a=b"},
      {" =x", "' =x"},
      {"x;=cmd|'/C calc'!A0;", "\"x;'=cmd|'/C calc'!A0;\""},
      {"a,'b", "\"a,''b\""},
      {"=a;b", "\"'=a;b\""},
      {"O'Brien", "O'Brien"},
  };
  TempDir dir;
  std::string original, csv = kHeader;
  for (const Case& c : cases) {
    test::RecordBytes r;
    r.name = c.name;
    r.games_played = 3;
    original += r.bytes();
    // The row has to match the record just added, in the same order, because the whole CSV is
    // compared as one string.
    csv += c.cell + ",0,0,0,3,0,0\n";
  }
  write_file(dir / "names.scr", original);
  ToolRun shown = vxscores({"--csv", (dir / "names.scr").string()});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, csv);
  ToolRun made = vxscores({"--make", (dir / "made.scr").string()}, shown.out);
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(read_file(dir / "made.scr"), original);
}

TEST(Vxscores, ForceNeverLosesBytesTheCsvDoesNotCarry) {
  // A file the game wrote may hold data in the fields the bulletins never
  // read, or after a name's NUL; a file made again from its CSV would have
  // zeros there.
  TempDir dir;
  std::string csv = kHeader + "Night Owl,11,30,1996,61,44,270315\n";
  test::RecordBytes game;
  game.name = "Night Owl";
  std::string bytes = game.bytes();
  // One offset for each stretch the CSV leaves out: 20 lies in the name field after the NUL at 9,
  // 50 and 120 between the year and games_played, and 180 after games_won, which ends at 173.
  for (std::size_t at : {std::size_t{20}, std::size_t{50}, std::size_t{120}, std::size_t{180}}) {
    std::string stored = bytes;
    // A single byte that is not zero is enough for the refusal, although the CSV row matches the
    // record's name.
    stored[at] = '\x01';
    fs::path out = dir / ("GAME" + std::to_string(at) + ".DAT");
    write_file(out, stored);
    ToolRun refused = vxscores({"--make", out.string(), "--force"}, csv);
    EXPECT_EQ(refused.status, 1) << at;
    EXPECT_EQ(refused.err, "vxscores: " + out.string() +
                               ": holds bytes that the CSV does not carry (fields the bulletins never read, or bytes "
                               "after a name); not replaced\n");
    EXPECT_EQ(read_file(out), stored);
  }
}

#ifndef _WIN32
TEST(Vxscores, ForceReplacesOnlyARegularFile) {
  // A rename over a FIFO or a directory would put a score file in the
  // place of something else.
  TempDir dir;
  fs::path fifo = dir / "fifo";
  // Opening a FIFO to read normally waits for a writer, and there is none here, so the kind of
  // file has to be checked before its contents; otherwise this test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  std::string csv = kHeader + "Night Owl,11,30,1996,61,44,270315\n";
  for (const fs::path& target : {fifo, dir / "folder"}) {
    ToolRun refused = vxscores({"--make", target.string(), "--force"}, csv);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "vxscores: " + target.string() + ": not a regular file; not replaced\n");
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  // Just the FIFO and the folder remain, so the refusals left no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}
#endif

TEST(Vxscores, AHeaderAloneMakesAnEmptyFile) {
  TempDir dir;
  EXPECT_EQ(vxscores({"--make", (dir / "GAMEHIGH.DAT").string()}, kHeader).status, 0);
  // No rows means no records, and the format has no header of its own, so the file has zero bytes.
  EXPECT_EQ(fs::file_size(dir / "GAMEHIGH.DAT"), 0u);
}

TEST(Vxscores, BadCommandLinesExitTwo) {
  // --force has a meaning just with --make, and --make takes its rows from standard input, so it
  // accepts neither a further file nor an output format. Two formats at once are refused in either
  // order.
  const std::vector<std::vector<std::string>> cases = {
      {"-x"},
      {"--make"},
      {"--force"},
      {"--make", "OUT", "FILE"},
      {"--make", "OUT", "--csv"},
      {"--make", "OUT", "--json"},
      {"--csv", "--json"},
      {"--json", "--csv"},
      {"--tables"},
  };
  for (const auto& arguments : cases) {
    ToolRun run = vxscores(arguments);
    EXPECT_EQ(run.status, 2) << arguments[0];
    EXPECT_NE(run.err.find("Try 'vxscores --help'"), std::string::npos) << arguments[0];
    // Standard output stays empty, so a script that captures it never takes a usage message for
    // data.
    EXPECT_EQ(run.out, "");
  }
}

TEST(Vxscores, ADoubleDashLetsAFileBeginWithADash) {
  TempDir dir;
  write_file(dir / "-x", noisy_record());
  ToolRun run = vxscores({"--csv", "--", (dir / "-x").string()});
  // Were "--" itself taken as a file name, it could not be opened and the status would be 1.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_of(run.out).size(), 2u);
}

TEST(Vxscores, HelpAndVersionExitZero) {
  ToolRun help = vxscores({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 looks at the start of the text alone, so this is a test for a prefix.
  EXPECT_EQ(help.out.rfind("Usage: vxscores", 0), 0u);
  ToolRun version = vxscores({"--version"});
  EXPECT_EQ(version.status, 0);
  // The number is spelled out here, so it has to change together with the program's version.
  EXPECT_EQ(version.out.rfind("vxscores 1.10\n", 0), 0u);
}

// Hostile values as a file name, a CSV field and an option: every message
// shows them quoted; the table and the CSV keep their own forms.
TEST(Vxscores, MessagesShowFileNamesCsvFieldsAndOptionsQuoted) {
  for (const test::HostileValue& value : test::kHostileValues) {
    SCOPED_TRACE(value.shown);
    TempDir dir;
#ifndef _WIN32  // Windows takes no control character in a file name.
    std::string path = (dir / value.raw).string(), shown = (dir / value.shown).string();
    ToolRun missing = vxscores({path});
    EXPECT_EQ(missing.err, "vxscores: " + shown + ": cannot open: No such file or directory\n");

    write_file(dir / value.raw, std::string(100, 'x'));
    ToolRun cut = vxscores({"--csv", path});
    EXPECT_EQ(cut.err,
              "vxscores: " + shown + ": cut short: 100 bytes after the last whole record (a record is 196 bytes)\n");
#endif

    // A field of one line, as a CSV reader takes it, in UTF-8 as the CSV
    // must be.
    bool utf8 = true;
    // Steps through the value one character at a time and stops at the first that is not valid
    // UTF-8. Such a value would get the message about UTF-8 instead of the one expected below.
    for (std::string_view rest = value.raw; !rest.empty() && utf8; rest.remove_prefix(decode_utf8(rest).length))
      utf8 = decode_utf8(rest).valid;
    // A line break, a quote or a comma would change how the row is split, and the field would no
    // longer be the value as given.
    if (utf8 && value.raw.find_first_of("\r\n\",") == std::string::npos) {
      ToolRun make =
          vxscores({"--make", (dir / "out.scr").string()}, kHeader + "Kat,1,2,1996,1" + value.raw + ",5,6\n");
      EXPECT_EQ(make.status, 1);
      EXPECT_EQ(make.err, "vxscores: line 2: games_played: \"1" + value.shown +
                              "\" is not a whole number\nvxscores: " + (dir / "out.scr").string() + " not written\n");
    }

    // The value becomes part of an unknown option, so it is shown on the way through argument
    // parsing, before any file is touched.
    ToolRun option = vxscores({"--" + value.raw});
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.err, "vxscores: unknown option '--" + value.shown +
                              "'\n"
                              "Usage: vxscores [--csv | --json] [FILE...]\n"
                              "  or:  vxscores --make [--force] OUT < FILE.csv\n"
                              "Try 'vxscores --help' for more information.\n");
  }
}

// Score file to CSV to score file, byte for byte, for names of every byte
// value, each also after a comma and a semicolon, where a cell starts.
TEST(Vxscores, EveryByteOfANameRoundTripsThroughTheCsv) {
  TempDir dir;
  std::string original;
  // Byte 0 is left out because it ends a name. Steps of 35 leave room for the NUL in the 36-byte
  // field and give eight records: the first holds 1 to 35, the last 246 to 255.
  for (int first = 1; first < 256; first += 35) {
    test::RecordBytes r;
    for (int byte = first; byte < first + 35 && byte < 256; ++byte) r.name.push_back(static_cast<char>(byte));
    original += r.bytes();
  }
  for (int byte = 1; byte < 256; ++byte) {
    test::RecordBytes r;
    // For "=" the name is "=;=, =": the byte stands at the start, right after the semicolon, and
    // after the comma with a blank between.
    r.name = std::string(1, static_cast<char>(byte)) + ";" + static_cast<char>(byte) + ", " + static_cast<char>(byte);
    original += r.bytes();
  }
  write_file(dir / "all.scr", original);
  ToolRun shown = vxscores({"--csv", (dir / "all.scr").string()});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // Control bytes and 0x7F must have become visible glyphs, leaving the newline as the one control
  // byte in the CSV. The cast keeps UTF-8 bytes from 0x80 up from counting as negative where char
  // is signed.
  for (char c : shown.out) EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)) << int(c);
  ToolRun made = vxscores({"--make", (dir / "made.scr").string()}, shown.out);
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(read_file(dir / "made.scr"), original);
}

}  // namespace
}  // namespace vx
