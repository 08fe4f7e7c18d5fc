/*
 * Drives the whole vxpreview command line inside the test process and judges it by its exit
 * status, the text on its two streams and the files it leaves behind. A test puts its input in a
 * TempDir, calls run(), then reads the results back with read_png(), slurp() or files_in(). Runs
 * with --all need the examples' directory, or a copy of it, as the current one, because the
 * configuration and the files it names are given by relative names. The current directory and TZ
 * belong to the whole process, so code that changes them puts them back or clears them before it
 * ends, and these tests must not run at the same time in threads of one process.
 */
#include "preview/preview_app.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/message_sink.h"
#include "preview/png_io.h"
#include "preview_test_support.h"
#include "support/hostile_values.h"

namespace vxpreview {
namespace {

using testing::TempDir;

// What one run gives back. The streams are kept apart because several tests ask that one of them
// stays empty while the other has text.
struct Outcome {
  int status;
  std::string err;
  std::string out;
};

// Adds the program name as argument 0, so callers pass only what a user types after it. The
// pointers in argv point into the strings of args, so args must not change once the loop has
// filled argv. There is no null pointer after the last argument; run_preview gets the count
// instead.
Outcome run(std::vector<std::string> args) {
  args.insert(args.begin(), "vxpreview");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  int status = run_preview(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, err.str(), out.str()};
}

// Counts line feeds, so a last line without one is not counted: "a\nb" gives 1. A result of 1 for
// an error text therefore also says that the message was ended.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(PreviewCommandLine, ARipFileWithThreeScenesGivesThreePictures) {
  TempDir dir;
  // Coordinates are pairs of base-36 digits: HR is 17 * 36 + 27 = 639 and 9P is 9 * 36 + 25 = 349,
  // so the first bar fills the whole 640 by 350 screen with colour 1. The bar of the third scene
  // ends at 0A = 10, far from the pixel tested below.
  std::string rip = dir.write("b.rip", "!|1K|S0101|B0000HR9P\r\n!|1K\r\n!|1K|S0102|B00000A0A\r\n");
  Outcome r = run({rip, "-o", dir.file("b.png")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* name : {"b-1.png", "b-2.png", "b-3.png"}) {
    RgbImage image;
    vx::Status read = read_png(dir.file(name), image);
    ASSERT_TRUE(read.ok()) << name << ": " << read.message();
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 350);
    // The same colour is expected in all three pictures, though only the first scene draws there:
    // what a scene draws stays on the screen for the next ones.
    EXPECT_EQ(image.at(600, 300), kEgaPalette[1]) << name;
  }
  // With several scenes the name given with -o is only the pattern for the numbered names; no
  // picture of that exact name may appear.
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.png")));
}

// Without -o the ending is added to the full input name, not put in place of its own ending, so
// bulletin.msg and bulletin.ans would not write to the same picture.
TEST(PreviewCommandLine, TheDefaultPictureNameIsTheFileNameAndPng) {
  TempDir dir;
  std::string text = dir.write("bulletin.msg", " \xDA\xC4\xBF\r\n Hello\r\n");
  Outcome r = run({text});
  EXPECT_EQ(r.status, 0) << r.err;
  RgbImage image;
  vx::Status read = read_png(dir.file("bulletin.msg.png"), image);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(image.width, 640);
}

TEST(PreviewCommandLine, UnknownCommandsAreListedOnceAndThePictureIsStillWritten) {
  TempDir dir;
  // The command v stands in both lines and 1M in the first only. The message must name v once, in
  // the order of first appearance, which gives "v, 1M".
  std::string rip = dir.write("u.rip", "!|1K|v00002E1M|1M00001122331100000x\r\n!|v00002E1M\r\n");
  Outcome r = run({rip, "-o", dir.file("u.png")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("v, 1M"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("u.png")));
}

// An incomplete command is reported but is no failure: the status stays 0 and what was drawn
// before it is kept.
TEST(PreviewCommandLine, ACutCommandGivesAPartialPictureAndItsLine) {
  TempDir dir;
  std::string rip = dir.write("cut.rip", "!|1K|S0102|B00000A0A\r\n!|L00000");
  Outcome r = run({rip, "-o", dir.file("cut.png")});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("line 2: L"), std::string::npos) << r.err;
  RgbImage image;
  vx::Status read = read_png(dir.file("cut.png"), image);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(image.at(5, 5), kEgaPalette[2]);
}

// The usage that follows a wrong command line, as the synopsis reads, with
// the endings of the three output kinds.
const std::string kUsage =
    "usage: vxpreview FILE [-o OUT.png|OUT.html|OUT.svg] [--format text|ansi|rip] | vxpreview --all VXBULLET.CFG "
    "[--split] [-d DIR | --web DIR] | vxpreview --help | --version";

// Each case compares the complete error text, so a second message, a missing line end or a change
// of one word fails the test. The files and the cases are all made before the first run, and the
// runs share one directory.
TEST(PreviewCommandLine, EachFailureIsOneWholeLineAndStatusOne) {
  TempDir dir;
  std::string empty = dir.write("empty.rip", "");
  // The length is given because the bytes include zeros, at which a plain C string would end. The
  // literal is split after \x7F because the E of ELF is a hexadecimal digit and would be read as
  // part of the escape.
  std::string binary = dir.write("binary.ans", std::string("\x7F"
                                                           "ELF\x02\x01\x01\0\0\0\0",
                                                           11));
  std::string rip = dir.write("ok.rip", "!|1K\r\n");
  std::string text = dir.write("ok.msg", "Hello\r\n");
  // A page on a full disk: a name that ends in .html for /dev/full.
  std::string full_page = dir.file("full.html");
  // Writing to /dev/full fails with "No space left on device" on Linux. The kind of output is
  // chosen by the ending of the name, so the device needs a link with an .html name before the
  // page writer can be tested with it.
  std::filesystem::create_symlink("/dev/full", full_page);
  const std::string no_such = ": No such file or directory";
  // How the three row numbers in the cases come about: 2500 line feeds lead from row 1 to row
  // 2501; the cursor move goes from row 1 down 1,000,000 to row 1000001 and the line end adds one,
  // 1000002; 208,000 characters at 80 a row fill 2600 rows, and without a line end no further row
  // is reached.
  const std::string too_tall = ", more than the 2000 rows vxpreview draws";
  struct Case {
    std::vector<std::string> args;
    std::string line;  // after "vxpreview: "
  } cases[] = {
      {{dir.file("missing.ans")}, "cannot read " + dir.file("missing.ans") + no_such},
      {{empty}, empty + ": empty file, nothing to draw"},
      {{binary}, binary + ": binary data, not a text or ANSI screen file"},
      {{binary, "--format", "text"}, binary + ": binary data, not a text or ANSI screen file"},
      {{rip, "--format", "gif"}, "unknown format \"gif\": use text, ansi or rip"},
      {{rip, "--format"}, "unknown format \"\": use text, ansi or rip"},
      {{rip, "-o", "/dev/full"}, "/dev/full: cannot write: No space left on device"},
      {{text, "-o", "/dev/full"}, "/dev/full: cannot write: No space left on device"},
      {{rip, "-o", dir.file("no/such/dir/x.png")},
       dir.file("no/such/dir/x.png") + ": cannot create a file beside it" + no_such},
      {{}, kUsage},
      {{rip, "--colour"}, "unknown option --colour; " + kUsage},
      {{rip, text}, "more than one screen file given; " + kUsage},
      {{rip, "-o"}, "-o needs a file name; " + kUsage},
      {{"--all"}, "--all needs a configuration file; " + kUsage},
      {{"--all", text, rip}, "--all takes only --split and -d DIR or --web DIR; " + kUsage},
      {{"--all", dir.file("missing.cfg")}, "cannot read " + dir.file("missing.cfg") + no_such},
      {{"--all", text}, text + ": 1 of 22 settings found"},
      // A line feed reaches the row below it; a cursor move goes at most
      // 1,000,000 rows; a line of 208,000 characters wraps to 2,600 rows.
      {{dir.write("tall.msg", std::string(2500, '\n'))}, dir.file("tall.msg") + ": reaches row 2501" + too_tall},
      {{dir.write("far.ans", "A\x1B[99999999Bx\r\n")}, dir.file("far.ans") + ": reaches row 1000002" + too_tall},
      {{dir.write("wide.msg", std::string(208000, 'x')), "-o", dir.file("wide.png")},
       dir.file("wide.msg") + ": reaches row 2600" + too_tall},
      {{text, "--help"}, "unknown option --help; " + kUsage},
      {{text, "--version"}, "unknown option --version; " + kUsage},
      {{rip, "-o", dir.file("rip.html")},
       dir.file("rip.html") +
           ": HTML is written for text and ANSI screen files; write a RIPscrip file as .png or .svg"},
      {{text, "-o", dir.file("text.svg")},
       dir.file("text.svg") + ": SVG is written for RIPscrip screen files; write a text or ANSI file as .png or .html"},
      {{text, "-o", full_page}, full_page + ": cannot write: No space left on device"},
      {{text, "-d", dir.file("d")}, "-d, --web and --split go with --all; " + kUsage},
      {{text, "--split"}, "-d, --web and --split go with --all; " + kUsage},
      {{"--all", text, "-d", dir.file("d"), "--web", dir.file("w")}, "--all takes -d DIR or --web DIR, not both"},
      {{"--all", text, "--web"}, "--web needs a directory; " + kUsage},
      {{"--all", text, "--web", ""}, "--web needs a directory; " + kUsage},
      {{"--all", text, "-d"}, "-d needs a directory; " + kUsage},
  };
  // The arguments are joined into one string only to show, when a check fails, which command line
  // it was.
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    std::string shown;
    for (const std::string& arg : c.args) shown += " " + arg;
    EXPECT_EQ(r.status, 1) << "vxpreview" << shown;
    EXPECT_EQ(r.err, "vxpreview: " + c.line + "\n") << "vxpreview" << shown;
    // Messages belong on standard error alone. Even the usage text that answers an empty command
    // line must not reach standard output.
    EXPECT_EQ(r.out, "") << "vxpreview" << shown;
  }
}

// A PNG chunk of the file: its type and data.
struct Chunk {
  // The four letters that follow the length in the file, such as IHDR.
  std::string type;
  std::string data;
};

// Walks a PNG file from the end of its 8-byte signature. Each chunk is a 4-byte length with the
// high byte first, a 4-byte type, the data and a 4-byte checksum, so it takes 12 bytes more than
// its data: an IHDR with 13 bytes of data takes 25, and the next chunk starts at 8 + 25 = 33. The
// checksum is skipped, not verified.
std::vector<Chunk> chunks_of(const std::string& png) {
  std::vector<Chunk> chunks;
  for (std::size_t pos = 8; pos + 12 <= png.size();) {
    // The step through unsigned char matters where char is signed: a byte such as 0x89 would
    // otherwise become a huge size_t and spoil the sum of the shifted bytes.
    auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(png[i])); };
    std::size_t length = byte(pos) << 24 | byte(pos + 1) << 16 | byte(pos + 2) << 8 | byte(pos + 3);
    // A length that reaches past the end of the file stops the walk, and the chunks found so far
    // are returned. The caller then sees too short a list of types.
    if (pos + 12 + length > png.size()) break;
    chunks.push_back({png.substr(pos + 4, 4), png.substr(pos + 8, length)});
    pos += 12 + length;
  }
  return chunks;
}

// Text, ANSI and RIPscrip pictures alike: indexed, the palette the EGA
// colours that the picture uses, in the EGA order, and the fewest bits a
// pixel that number them (two colours 1 bit, up to four 2, up to sixteen
// 4); nothing but the pixels.
TEST(PreviewCommandLine, EveryPictureIsAnIndexedPngOfTheColoursItUsesAtTheFewestBits) {
  TempDir dir;
  // Each string needs its length of 3, since the zero bytes in these colours would otherwise end
  // it early; black would be an empty string.
  const std::string black("\x00\x00\x00", 3), blue("\x00\x00\xAA", 3), red("\xAA\x00\x00", 3), grey("\xAA\xAA\xAA", 3),
      yellow("\xFF\xFF\x55", 3);
  // Sixteen colours of three bytes, 48 bytes in all, in two halves of 24. The second half holds
  // the bright colours.
  const std::string ega =
      std::string("\x00\x00\x00\x00\x00\xAA\x00\xAA\x00\x00\xAA\xAA\xAA\x00\x00\xAA\x00\xAA\xAA\x55\x00\xAA\xAA\xAA",
                  24) +
      std::string("\x55\x55\x55\x55\x55\xFF\x55\xFF\x55\x55\xFF\xFF\xFF\x55\x55\xFF\x55\xFF\xFF\xFF\x55\xFF\xFF\xFF",
                  24);
  // Every foreground colour once, on black.
  std::string sixteen;
  // Colours 8 to 15 are the first eight with the bold attribute: c = 11 gives "1;33", bright
  // yellow. The "0;" for the others takes bold off again. ANSI numbers its colours in another
  // order than EGA (31 is red, while EGA colour 1 is blue), so the expected palette also shows
  // that the picture sorts them.
  for (int c = 0; c < 16; ++c)
    sixteen += "\x1B[" + std::string(c >= 8 ? "1;" : "0;") + std::to_string(30 + c % 8) + "mX";
  struct Case {
    std::string name, bytes;
    // Bits per pixel. PNG allows 1, 2, 4 or 8 for indexed pictures, so the five colours of
    // five.ans, too many for 2 bits, need 4 and not 3.
    int depth;
    std::string palette;
    std::string top_left;  // the colour of pixel (0, 0), as RGB bytes
  } cases[] = {
      // Light grey text on black.
      {"t.msg", " \xDA\xC4\xBF\r\n Hello\r\n", 1, black + grey, black},
      // Yellow on blue, and the black of the rest of the row.
      {"a.ans", "\x1B[0;1;33;44m Hi \x1B[0m\r\n", 2, black + blue + yellow, blue},
      // Yellow, light grey and blue on black, and the red of a bar: five.
      {"five.ans", "\x1B[41m \x1B[1;33mA\x1B[0mB\x1B[34mC\r\n", 4, black + blue + red + grey + yellow, red},
      {"all.ans", "\x1B[47m \x1B[40m" + sixteen + "\r\n", 4, ega, grey},
      // A red bar on the black screen.
      {"r.rip", "!|1K|S0104|B00000A0A\r\n", 1, black + red, red},
  };
  for (const Case& c : cases) {
    std::string in = dir.write(c.name, c.bytes), png = in + ".png";
    Outcome r = run({in, "-o", png});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream file(png, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // rfind with position 0 can match only at the very start, so this asks whether the file begins
    // with the PNG signature.
    ASSERT_EQ(bytes.rfind("\x89PNG\r\n\x1A\n", 0), 0u) << png;
    std::vector<Chunk> chunks = chunks_of(bytes);
    std::vector<std::string> types;
    for (const Chunk& chunk : chunks) types.push_back(chunk.type);
    // The whole list is compared, so an added text, time or gamma chunk fails here, and so does
    // pixel data split over two IDAT chunks.
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"})) << png;
    // These two assertions stop the test before the lines below index chunks or bytes that are not
    // there.
    ASSERT_GE(chunks.size(), 2u);
    ASSERT_EQ(chunks[0].data.size(), 13u);
    // IHDR holds the width and height in four bytes each, then the bit depth at byte 8 and the
    // colour type at byte 9.
    EXPECT_EQ(chunks[0].data[8], c.depth) << png << ": bit depth";
    EXPECT_EQ(chunks[0].data[9], 3) << png << ": colour type (palette)";
    EXPECT_EQ(chunks[1].data, c.palette) << png;
    // The pixels read back as the colours they were drawn in.
    RgbImage image;
    ASSERT_TRUE(read_png(png, image).ok()) << png;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.rgb.data()), 3), c.top_left) << png;
    // The first and the last pixel are enough to catch a wrong palette index or a wrong packing of
    // bits at either end. No case draws in the bottom right corner, so the last pixel must be
    // black.
    std::size_t last = image.rgb.size() - 3;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.rgb.data() + last), 3), black) << png;
  }
}

TEST(PreviewCommandLine, AllRendersEveryScreenFileOfTheConfiguration) {
  TempDir out;
  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(VXPREVIEW_EXAMPLES_RUN_DIR);
  Outcome r = run({"--all", "VXBULLET.CFG", "-d", out.file("")});
  // The directory is put back before the first check, so the tests that follow start from the same
  // place whatever the checks find.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name :
       {"vxbullet.ans.png", "vxbullet.msg.png", "vxbullet.rip-1.png", "vxbullet.rip-2.png", "vxbullet.rip-3.png"})
    EXPECT_TRUE(std::filesystem::exists(out.file(name))) << name;
}

// A stream that takes nothing, as standard output on a full disk.
class FullStream : public std::streambuf {
 protected:
  // Refuses a single character, while xsputn refuses a run of them. The stream has no buffer of
  // its own, so the first write of either sort already fails and puts the ostream in an error
  // state.
  int overflow(int) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Reads in binary, so comparisons are byte for byte. A file that cannot be opened gives an empty
// string, not an error: a check that some text is absent would then pass, and needs a check beside
// it that other text is present.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in one directory, subdirectories included but not entered. A directory is listed in no
// particular order, hence the sort; it goes by byte value, so "b-1.svg" comes before "b.rip"
// because '-' is less than '.'. Comparing with a full list also catches temporary files left
// behind.
std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs with the examples' directory as the current one, as a sysop's cron
// line does.
Outcome run_in_examples(const std::vector<std::string>& args, const char* dir = VXPREVIEW_EXAMPLES_RUN_DIR) {
  // While the run lasts, relative names in args are looked up in dir, so output directories are
  // passed as full paths from a TempDir. The old directory is back before the caller sees the
  // outcome.
  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
  Outcome r = run(args);
  std::filesystem::current_path(cwd);
  return r;
}

TEST(PreviewCommandLine, HelpAndVersionAreTheFirstArgumentAndGoToStandardOutput) {
  Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  // Only the first line is compared, so more text may follow it. Without a line feed find gives
  // npos, and substr then takes the whole output.
  EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "vxpreview 1.10");
  // Once --help comes first, what follows it is ignored, so the missing file is no error. Given
  // after a file name the same option is unknown, as the table of failures has it.
  Outcome help = run({"--help", "ignored.ans"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* says :
       {"Usage: vxpreview FILE", "--all", "--web DIR", ".html", ".svg", "Exit status:", " 0  ", " 1  "})
    EXPECT_NE(help.out.find(says), std::string::npos) << says;
}

TEST(PreviewCommandLine, HelpOrVersionThatCannotBeWrittenIsStatusOne) {
  for (const char* option : {"--help", "--version"}) {
    // run() collects the output in a string and cannot make a write fail, so this test calls
    // run_preview itself with a stream that does.
    FullStream full;
    std::ostream out(&full);
    std::ostringstream err;
    const char* argv[] = {"vxpreview", option};
    EXPECT_EQ(run_preview(2, argv, out, err), 1) << option;
    EXPECT_EQ(err.str(), "vxpreview: cannot write standard output\n") << option;
  }
}

TEST(PreviewCommandLine, AllMakesAMissingDirectoryWithItsParents) {
  TempDir out;
  std::string dir = out.file("bbs/www/bulletins");
  Outcome r = run_in_examples({"--all", "VXBULLET.CFG", "-d", dir});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"vxbullet.ans.png", "vxbullet.msg.png", "vxbullet.rip-1.png",
                                                     "vxbullet.rip-2.png", "vxbullet.rip-3.png"}));
}

TEST(PreviewCommandLine, AllIntoADirectoryThatCannotBeMadeIsOneLine) {
  TempDir out;
  std::string file = out.write("taken", "a file, not a directory");
  // Two ways to fail: the directory's own name is taken by a file, and a file stands where one of
  // its parents should be.
  for (const std::string& dir : {file, file + "/below"}) {
    Outcome r = run_in_examples({"--all", "VXBULLET.CFG", "-d", dir});
    EXPECT_EQ(r.status, 1) << dir;
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("cannot create directory " + dir), std::string::npos) << r.err;
  }
}

TEST(PreviewCommandLine, AnAnsiFileAsHtmlIsAPageOfItsText) {
  TempDir dir;
  // The bytes are in code page 437: DA C4 BF are the corner and line pieces, 01 is the smiling
  // face and 82 is e with an acute accent. The file's "&amp;" must come out as "&amp;amp;", since
  // its ampersand is text like any other and has to be escaped too.
  std::string ans = dir.write("top.ans", "\x1B[0;1;33;44m\xDA\xC4\xBF <b>&amp;\x1B[0m\r\n\x01 caf\x82\r\n");
  Outcome r = run({ans, "-o", dir.file("top.html")});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string page = slurp(dir.file("top.html"));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("\">┌─┐ &lt;b&gt;&amp;amp;</span>\n☺ café</pre>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // Nothing but the input and the page may remain; a file used on the way to writing the page
  // would show up here.
  EXPECT_EQ(files_in(dir.file("")), (std::vector<std::string>{"top.ans", "top.html"}));
}

TEST(PreviewCommandLine, APageReplacesTheFileALinkNamesAndKeepsTheLink) {
  TempDir dir;
  std::string text = dir.write("b.msg", "new\r\n");
  std::filesystem::create_directory(dir.file("site"));
  dir.write("site/b.html", "old");
  // The link's target is relative and is resolved from the link's own directory. The new page must
  // land in site/b.html, without a temporary file left in site, while b.html stays a link.
  std::filesystem::create_symlink("site/b.html", dir.file("b.html"));
  Outcome r = run({text, "-o", dir.file("b.html")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("b.html")));
  EXPECT_NE(slurp(dir.file("site/b.html")).find("\nnew</pre>"), std::string::npos);
  EXPECT_EQ(files_in(dir.file("site")), (std::vector<std::string>{"b.html"}));
}

TEST(PreviewCommandLine, ARipFileAsSvgIsOneDrawingPerScene) {
  TempDir dir;
  // In the file the label ends with a backslash and a bar; the backslash makes the bar part of the
  // text and not the start of the next command. Single angle brackets belong to the text as well,
  // and only the pair <> divides the fields.
  std::string rip =
      dir.write("b.rip",
                "!|1K|S0101|B0000HR9P|1B00000200740307000F080000000F07000000|1U0K2GH82W0000<>Tom & <Jerry>\\|<>\r\n"
                "!|1K\r\n!|1K|S0102|B00000A0A\r\n");
  Outcome r = run({rip, "-o", dir.file("b.svg")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files_in(dir.file("")), (std::vector<std::string>{"b-1.svg", "b-2.svg", "b-3.svg", "b.rip"}));
  std::string first = slurp(dir.file("b-1.svg"));
  EXPECT_EQ(first.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0),
            0u);
  EXPECT_NE(first.find("width=\"640\" height=\"350\" viewBox=\"0 0 640 350\""), std::string::npos);
  // The label, unquoted, as text: escaped, never markup.
  EXPECT_NE(first.find(">Tom &amp; &lt;Jerry&gt;|</text>"), std::string::npos) << first;
  // The screen is not cleared between scenes: the label is in all three.
  EXPECT_NE(slurp(dir.file("b-3.svg")).find(">Tom &amp; &lt;Jerry&gt;|</text>"), std::string::npos);
}

TEST(PreviewCommandLine, WebPublishesThePageAndTheScoresIntoAMissingDirectory) {
  TempDir out;
  std::string dir = out.file("var/www/vexo");
  Outcome r = run_in_examples({"--all", "VXBULLET.CFG", "--web", dir});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The page and the scores are all that is published: the screens are placed inside the page, so
  // no picture files stand beside it.
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"index.html", "scores.json"}));
  std::string page = slurp(dir + "/index.html");
  // Each search starts one character after the last match, so the count takes in matches that
  // overlap.
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) ++n;
    return n;
  };
  // A heading for each list of scores, named by the bulletins' own titles,
  // then one for each screen file by what it shows; file names mean
  // nothing to a visitor.
  for (const char* heading :
       {">Alltime High Score for Vexo Card Game v1.10</h2>",
        ">Last Month&#39;s High Score for Vexo Card Game v1.10</h2>", ">Top Ten Scores for Vexo Card Game v1.10</h2>",
        ">Top Ten Scores for A Single Vexo Card Game v1.10</h2>", ">In ANSI colour</h3>", ">As plain text</h3>",
        ">In RIPscrip graphics</h3>"})
    EXPECT_NE(page.find(heading), std::string::npos) << heading;
  EXPECT_EQ(page.find("vxbullet.ans"), std::string::npos);
  EXPECT_EQ(count("<table>"), 4u);
  // The text and ANSI screens as pictures inside the page, their text in
  // the tables.
  EXPECT_EQ(count("<img class=\"vx\""), 2u);
  EXPECT_EQ(count("<pre"), 0u);
  EXPECT_EQ(count("<svg "), 3u);
  // One document: the drawings' glyph ids differ from scene to scene.
  EXPECT_EQ(count("id=\"s1-g65\""), 1u);
  // An id may be used once in an HTML document. If the third drawing used the ids of the first,
  // its references would lead to the glyphs of the first.
  EXPECT_EQ(count("id=\"s3-g65\""), 1u);
  std::string json = slurp(dir + "/scores.json");
  for (const char* file : {"\"VALLTIME.DAT\"", "\"VEXO.MB4\"", "\"VEXO.SCR\"", "\"GAMEHIGH.DAT\""})
    EXPECT_NE(json.find(file), std::string::npos) << file;
  EXPECT_NE(json.find("\"Captain Crunch\""), std::string::npos);
}

// Sets the modification time of `path`, in seconds since 1970 UTC.
void set_modified(const std::string& path, std::time_t seconds) {
  // The first entry is the time of last access, the second that of last modification; both get the
  // same value. The function must return void for ASSERT_EQ, and a failure leaves only this
  // function, not the test that called it.
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The page says when the newest score file changed, in UTC, from the
// files' times alone: the same files give the same page in any time zone
// and at any time.
TEST(PreviewCommandLine, WebPageSaysWhenItsScoresLastChangedInUtc) {
  TempDir out;
  std::string bbs = out.file("bbs");
  // A copy, because the test changes the times of the score files and at last removes them, which
  // must not touch the examples that other tests read.
  std::filesystem::copy(VXPREVIEW_EXAMPLES_RUN_DIR, bbs, std::filesystem::copy_options::recursive);
  const char* score_files[] = {"VALLTIME.DAT", "VEXO.MB4", "VEXO.SCR", "GAMEHIGH.DAT"};
  struct Case {
    // The one file that gets the time below; the page must show this time whichever of the four
    // files has it.
    const char* newest;
    std::time_t seconds;  // from date -u -d
    const char* says;
  } cases[] = {
      {"VEXO.SCR", 1798603929, "<time datetime=\"2026-12-30T04:12:09Z\">2026-12-30 at 04:12 UTC</time>"},
      {"VALLTIME.DAT", 1709251199, "<time datetime=\"2024-02-29T23:59:59Z\">2024-02-29 at 23:59 UTC</time>"},
      {"GAMEHIGH.DAT", 951868800, "<time datetime=\"2000-03-01T00:00:00Z\">2000-03-01 at 00:00 UTC</time>"},
  };
  for (const Case& c : cases) {
    // All four go back to an old time first. Without this the 2026 time that the first case gives
    // VEXO.SCR would still be the newest in the second case, which expects 2024.
    for (const char* file : score_files) set_modified(bbs + "/" + file, 849607200);  // 1996-12-03 10:00:00
    set_modified(bbs + "/" + c.newest, c.seconds);
    std::string page;
    // These zones lie far to either side of UTC, so local time would show another hour and often
    // another day: 23:59 UTC on 29 February 2024 is already 1 March in Kiritimati, 14 hours ahead.
    // The C library takes up a changed TZ for certain only after tzset.
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "America/St_Johns"}) {
      ::setenv("TZ", zone, 1);
      ::tzset();
      Outcome r = run_in_examples({"--all", "VXBULLET.CFG", "--web", out.file("web")}, bbs.c_str());
      ASSERT_EQ(r.status, 0) << r.err;
      std::string made = slurp(out.file("web/index.html"));
      EXPECT_NE(made.find(std::string("<p>The scores last changed on ") + c.says + ".</p>"), std::string::npos)
          << c.newest << " in " << zone;
      // The first zone has nothing to compare with. Each later page must equal the one before it
      // in every byte, not just in the sentence about the time.
      if (!page.empty()) {
        EXPECT_EQ(made, page) << c.newest << ": another page in " << zone;
      }
      page = made;
    }
  }
  ::unsetenv("TZ");
  ::tzset();
  // With no score files there is no time to show: the page must still be made, with a sentence in
  // place of the date and no time element.
  for (const char* file : score_files) std::filesystem::remove(bbs + "/" + file);
  Outcome r = run_in_examples({"--all", "VXBULLET.CFG", "--web", out.file("web")}, bbs.c_str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string page = slurp(out.file("web/index.html"));
  EXPECT_NE(page.find("<p>No score file has been written yet.</p>"), std::string::npos);
  EXPECT_EQ(page.find("<time"), std::string::npos);
}

// The examples' bulletins written anew in `dir` with `header` and `footer`
// as the configuration's last two settings. Gives the directory.
std::string bulletins_with(TempDir& out, const std::string& name, const std::string& header,
                           const std::string& footer) {
  std::string dir = out.file(name);
  std::filesystem::create_directories(dir);
  // Only the settings and the scores are copied, so the bulletins later read from this directory
  // are the ones written by the command below, with the new header and footer.
  for (const char* file : {"VXBULLET.CFG", "VALLTIME.DAT", "VEXO.MB4", "VEXO.SCR", "GAMEHIGH.DAT"})
    std::filesystem::copy_file(std::string(VXPREVIEW_EXAMPLES_RUN_DIR) + "/" + file, dir + "/" + file);
  std::string config = slurp(dir + "/VXBULLET.CFG");
  // The last two settings, the header and the footer, are NONE lines.
  std::size_t footer_at = config.rfind("\nNONE"), header_at = config.rfind("\nNONE", footer_at - 1);
  EXPECT_NE(header_at, std::string::npos);
  // The footer is replaced first because it stands later in the text. A two-byte header in place
  // of the four bytes of NONE would move everything after it by two, and footer_at would no longer
  // be right. The + 1 steps over the line feed that the search included.
  config.replace(footer_at + 1, 4, footer);
  config.replace(header_at + 1, 4, header);
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // command below reads it.
  std::ofstream(dir + "/VXBULLET.CFG", std::ios::binary) << config;
  // setsid starts the program in a new session, without a controlling terminal, and -w makes it
  // wait and hand on the exit status, which the next line checks.
  std::string command =
      "cd '" + dir + "' && setsid -w '" + VXPREVIEW_VXBULLET + "' VXBULLET.CFG </dev/null >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return dir;
}

// A picture that cannot be read is reported as a failure here, and the image is returned as it
// then is. An ASSERT could not be used, since it returns without a value.
RgbImage picture(const std::string& path) {
  RgbImage image;
  vx::Status read = read_png(path, image);
  EXPECT_TRUE(read.ok()) << read.message();
  return image;
}

// With Synchronet's clear-screen and pause codes as header and footer, a
// caller sees each screen on its own: one picture each, and the codes
// nowhere. Each text or ANSI screen is the screen vxbullet --split writes
// without a header, one row lower (the header's line end moves the cursor
// down from the cleared screen's top row); each RIPscrip scene is the scene
// of the file without codes.
TEST(PreviewCommandLine, ASynchronetStyleFileGivesAPictureForEachScreenACallerSees) {
  TempDir out;
  std::string bbs = bulletins_with(out, "bbs", "\x01L", "\x01P");
  const std::string plain = VXPREVIEW_EXAMPLES_RUN_DIR;  // NONE, and --split
  for (const char* kind : {"ans", "msg"}) {
    std::string base = out.file(std::string("caller-") + kind);
    Outcome r = run({bbs + "/vxbullet." + kind, "-o", base + ".png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(base + ".png"));
    for (int screen = 1; screen <= 3; ++screen) {
      std::string ours_path = base + "-" + std::to_string(screen) + ".png";
      std::string split = plain + "/vxbullet" + std::to_string(screen) + "." + kind;
      std::string reference_path = out.file("split-" + std::to_string(screen) + kind + ".png");
      ASSERT_EQ(run({split, "-o", reference_path}).status, 0);
      RgbImage ours = picture(ours_path), reference = picture(reference_path);
      ASSERT_EQ(ours.width, reference.width) << ours_path;
      // One text row is 16 pixels high. The width and height are asserted before the loops, so
      // that at() is never asked for a pixel outside the reference picture.
      ASSERT_GE(ours.height, reference.height + 16) << ours_path;
      long differ = 0, lit_outside = 0;
      for (int y = 0; y < ours.height; ++y) {
        for (int x = 0; x < ours.width; ++x) {
          // Row y of our picture belongs to row y - 16 of the reference: row 16 is compared with
          // row 0, while rows 0 to 15 give a negative number and must be black. Rows below the end
          // of the reference must be black too.
          int ry = y - 16;
          if (ry >= 0 && ry < reference.height) {
            differ += !(ours.at(x, y) == reference.at(x, ry));
          } else {
            lit_outside += !(ours.at(x, y) == Rgb{0, 0, 0});
          }
        }
      }
      EXPECT_EQ(differ, 0) << ours_path;
      EXPECT_EQ(lit_outside, 0) << ours_path;
    }
    // Exactly three pictures: nothing that follows the third screen, such as a code, may be taken
    // for a screen of its own.
    EXPECT_FALSE(std::filesystem::exists(base + "-4.png"));
  }
  Outcome r = run({bbs + "/vxbullet.rip", "-o", out.file("rip.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(run({plain + "/vxbullet.rip", "-o", out.file("plain-rip.png")}).status, 0);
  for (int scene = 1; scene <= 3; ++scene) {
    std::string n = std::to_string(scene);
    EXPECT_TRUE(picture(out.file("rip-" + n + ".png")).rgb == picture(out.file("plain-rip-" + n + ".png")).rgb)
        << "scene " << scene;
  }

  // A page holds the three screens, each in a figure of its own.
  r = run({bbs + "/vxbullet.ans", "-o", out.file("ans.html")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string page = slurp(out.file("ans.html"));
  for (const char* label : {"vxbullet.ans, screen 1 of 3", "vxbullet.ans, screen 3 of 3"})
    EXPECT_NE(page.find(std::string("<figure>\n<div class=\"screen\" tabindex=\"0\" role=\"region\" aria-label=\"") +
                        label + "\">"),
              std::string::npos)
        << label;
  // This is the glyph of byte 1, the byte that begins both codes, so finding it would mean that a
  // code was drawn as text.
  EXPECT_EQ(page.find("\u263A"), std::string::npos) << "a code is drawn as its glyph";
}

// --all and --web take the codes from the configuration: each screen of
// each file is its own picture and its own figure on the page.
TEST(PreviewCommandLine, AllAndWebShowEachScreenOfAConfigurationWithAPackagesCodes) {
  TempDir out;
  std::string bbs = bulletins_with(out, "bbs", "|CL", "|PA");
  Outcome r = run_in_examples({"--all", "VXBULLET.CFG", "-d", out.file("pics")}, bbs.c_str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected;
  for (const char* file : {"vxbullet.ans", "vxbullet.msg", "vxbullet.rip"})
    for (int screen = 1; screen <= 3; ++screen)
      expected.push_back(file + std::string("-") + std::to_string(screen) + ".png");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files_in(out.file("pics")), expected);

  r = run_in_examples({"--all", "VXBULLET.CFG", "--web", out.file("web")}, bbs.c_str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string page = slurp(out.file("web/index.html"));
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) ++n;
    return n;
  };
  // Three screens each from the ANSI and the text file make six images; the three scenes of the
  // RIPscrip file are drawings in the page.
  EXPECT_EQ(count("<figure>\n<img class=\"vx\""), 6u);
  EXPECT_EQ(count("<figure>\n<svg "), 3u);
  for (const char* alt :
       {"alt=\"The bulletins in ANSI colour, screen 2 of 3\"", "alt=\"The bulletins as plain text, screen 3 of 3\""})
    EXPECT_EQ(count(alt), 1u) << alt;
}

// A sparse 256 MiB VEXO.SCR: the page and scores.json hold the ten records
// the bulletin shows, and nothing past them is read.
TEST(PreviewCommandLine, TheWebPageKeepsOnlyTheRecordsTheBulletinsShow) {
  TempDir site;
  for (const auto& entry : std::filesystem::directory_iterator(VXPREVIEW_EXAMPLES_RUN_DIR))
    std::filesystem::copy(entry.path(), site.file(entry.path().filename().string()));
  std::string top = slurp(site.file("VEXO.SCR"));
  // A record is 196 bytes, so ten take 1960. With fewer in the example file, the records written
  // below would not start where they should.
  ASSERT_GE(top.size(), 10u * 196);
  // Eleven records of its own, then holes to 256 MiB.
  site.write("VEXO.SCR", top.substr(0, 10 * 196) + std::string(196, 'X'));
  // Makes the file longer without writing data; the added part reads as zeros and takes no disk
  // space where the file system supports holes. Reading it all would mean going through
  // 268,435,456 bytes.
  std::filesystem::resize_file(site.file("VEXO.SCR"), 256u << 20);
  Outcome r = run_in_examples({"--all", "VXBULLET.CFG", "--web", site.file("web")}, site.file("").c_str());
  EXPECT_EQ(r.status, 0) << r.err;
  std::string json = slurp(site.file("web/scores.json"));
  EXPECT_LT(json.size(), 64u * 1024);
  std::size_t scr = json.find("\"file\": \"VEXO.SCR\"");
  ASSERT_NE(scr, std::string::npos);
  // Cuts out the part of the file about VEXO.SCR, so that the rows of other lists do not count.
  // This relies on GAMEHIGH.DAT coming after it in scores.json.
  std::string list = json.substr(scr, json.find("\"file\": \"GAMEHIGH.DAT\"") - scr);
  EXPECT_NE(list.find("{\"row\": 10, "), std::string::npos);
  EXPECT_EQ(list.find("{\"row\": 11, "), std::string::npos);
  // The eleventh record is nothing but the letter X, so a run of them in the list would show that
  // one record too many was read.
  EXPECT_EQ(list.find("XXXX"), std::string::npos);
  EXPECT_LT(std::filesystem::file_size(site.file("web/index.html")), 4u << 20);
}

// Hostile values as file names, an option and RIPscrip commands: every
// message shows them quoted.
TEST(PreviewCommandLine, MessagesShowFileNamesOptionsAndCommandsQuoted) {
  for (const vx::test::HostileValue& value : vx::test::kHostileValues) {
    SCOPED_TRACE(value.shown);
    TempDir dir;
    Outcome missing = run({dir.file(value.raw + ".ans")});
    EXPECT_EQ(missing.err,
              "vxpreview: cannot read " + dir.file(value.shown + ".ans") + ": No such file or directory\n");
    Outcome option = run({dir.file("x.rip"), "--" + value.raw});
    EXPECT_EQ(option.status, 1);
    EXPECT_NE(option.err.find("vxpreview: unknown option --" + value.shown + "; "), std::string::npos) << option.err;

    // The value serves twice in this run: in the name of the file and as the arguments of an L
    // command, which puts both into one message.
    std::string rip = dir.write(value.raw + ".rip", "!|1K|L" + value.raw + "\r\n");
    Outcome drawn = run({rip, "-o", dir.file("x.png")});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    // The arguments end with the line, and a backslash that quotes its end
    // is none of them.
    std::string arguments = value.raw.substr(0, std::min<std::size_t>(8, value.raw.find('\n')));
    // The message shows at most the first eight bytes, and fewer when the value has a line feed
    // before that: find gives npos when there is none, and the smaller number is then 8. A value
    // "ab\" with a line feed after it leaves "ab\", and then "ab" once the backslash is dropped.
    if (arguments.ends_with('\\')) arguments.pop_back();
    EXPECT_NE(drawn.err.find("vxpreview: " + dir.file(value.shown + ".rip") +
                             ": line 1: L needs 8 base-36 "
                             "argument characters, has \"" +
                             vx::quote_controls(arguments) + "\"; skipped\n"),
              std::string::npos)
        << drawn.err;
    for (const std::string& text : {missing.err, option.err, drawn.err})
      EXPECT_TRUE(vx::test::only_shown_bytes(text)) << text;
  }
}

// A RIPscrip file past the bounds is refused at once, before any drawing.
TEST(PreviewCommandLine, ARipFilePastItsBoundsIsRefusedBeforeItIsDrawn) {
  TempDir dir;
  std::string lines;
  // One command more than the limit of 5000. Each line is 13 bytes, so the file has 65,013 and
  // stays well below the limit on bytes; only the count can be the reason for the refusal.
  for (int i = 0; i < 5001; ++i) lines += "!|L0000HR9P\r\n";
  std::string rip = dir.write("many.rip", lines);
  // A single long line: two bytes, ten million zeros and the line end make the 10,000,004 bytes of
  // the message.
  std::string big = dir.write("big.rip", "!|" + std::string(10 * 1000 * 1000, '0') + "\r\n");
  struct Case {
    std::string path, line;
  } cases[] = {
      {rip, rip + ": 5001 RIPscrip commands, more than the 5000 vxpreview draws"},
      {big, big + ": 10000004 bytes of RIPscrip, more than the 262144 vxpreview draws"},
  };
  for (const Case& c : cases) {
    Outcome r = run({c.path, "-o", dir.file("out.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vxpreview: " + c.line + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.png")));
  }
}

TEST(PreviewCommandLine, SplitDrawsTheFilesOfEachScreen) {
  TempDir out;
  std::string dir = out.file("pics");
  Outcome r = run_in_examples({"--all", "VXBULLET.CFG", "--split", "-d", dir});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // One scene in each RIP file: one picture of its own name.
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"vxbullet1.ans.png", "vxbullet1.msg.png", "vxbullet1.rip.png",
                                                     "vxbullet2.ans.png", "vxbullet2.msg.png", "vxbullet2.rip.png",
                                                     "vxbullet3.ans.png", "vxbullet3.msg.png", "vxbullet3.rip.png"}));
  // Each RIP screen of its own file draws as that scene of the whole file.
  Outcome whole = run_in_examples({"--all", "VXBULLET.CFG", "-d", out.file("whole")});
  ASSERT_EQ(whole.status, 0) << whole.err;
  for (const char* n : {"1", "2", "3"}) {
    // The files are compared byte for byte and not just by their pixels. This holds because the
    // pictures carry no name or time of their own.
    EXPECT_EQ(slurp(dir + "/vxbullet" + n + ".rip.png"),
              slurp(out.file(std::string("whole/vxbullet.rip-") + n + ".png")))
        << n;
  }
}

TEST(PreviewCommandLine, SplitWebPageShowsEveryFileOfEachScreen) {
  TempDir out;
  std::string dir = out.file("www");
  Outcome r = run_in_examples({"--all", "VXBULLET.CFG", "--web", dir, "--split"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string page = slurp(dir + "/index.html");
  std::size_t at = 0;
  for (const char* kind : {"in ANSI colour", "as plain text", "in RIPscrip graphics"}) {
    for (const char* screen : {"The high scores ", "The top ten ", "The single game "}) {
      std::string heading = "<h3>" + std::string(screen) + kind + "</h3>";
      std::size_t found = page.find(heading);
      EXPECT_NE(found, std::string::npos) << heading;
      // Each heading must stand after the one before it, which fixes the order of all nine. A
      // missing heading gives npos, the largest value, so the headings after it fail here as well.
      EXPECT_GT(found, at) << heading << " in the order ANSI, text, RIP and screen by screen";
      at = found;
    }
  }
  EXPECT_EQ(page.find("<h3>In ANSI colour</h3>"), std::string::npos) << "no file of all three screens";
}

TEST(PreviewCommandLine, AFailedWebRunLeavesThePublishedPageAsItWas) {
  TempDir out;
  out.write("index.html", "last night's page");
  out.write("scores.json", "last night's scores");
  std::string config = slurp(std::string(VXPREVIEW_EXAMPLES_RUN_DIR) + "/VXBULLET.CFG");
  std::size_t at = config.find("vxbullet.rip");
  ASSERT_NE(at, std::string::npos);
  // Replaces the 12 characters of the RIPscrip file's name, leaving the rest of the configuration
  // as it was. The run still starts in the examples' directory, so the other files are found and
  // only this one is missing.
  std::string broken = out.write("BROKEN.CFG", config.replace(at, 12, "missing.rip"));
  Outcome r = run_in_examples({"--all", broken, "--web", out.file("")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("cannot read missing.rip"), std::string::npos) << r.err;
  // Both files must be untouched, byte for byte: a screen that cannot be read has to be noticed
  // before either of them is replaced. The listing below also rules out half-written files.
  EXPECT_EQ(slurp(out.file("index.html")), "last night's page");
  EXPECT_EQ(slurp(out.file("scores.json")), "last night's scores");
  EXPECT_EQ(files_in(out.file("")), (std::vector<std::string>{"BROKEN.CFG", "index.html", "scores.json"}));
}

TEST(PreviewCommandLine, APageThatCannotBeWrittenKeepsTheScoresOfTheSameNight) {
  // scores.json is ready first; the page fails after it. Neither may be
  // replaced, or the page and its data would come from two runs.
  TempDir out;
  out.write("scores.json", "last night's scores");
  // A directory with the page's name cannot be replaced by a file, so the page fails even for a
  // user who may write anywhere.
  std::filesystem::create_directory(out.file("index.html"));
  Outcome r = run_in_examples({"--all", "VXBULLET.CFG", "--web", out.file("")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("index.html: is a directory"), std::string::npos) << r.err;
  EXPECT_EQ(slurp(out.file("scores.json")), "last night's scores");
  EXPECT_EQ(files_in(out.file("")), (std::vector<std::string>{"index.html", "scores.json"}));
}

TEST(PreviewCommandLine, AUtf16ConfigurationIsNamedAsSuch) {
  TempDir out;
  // The byte order mark of UTF-16 with the low byte first, then three characters of two bytes
  // each: 2 + 6 = 8 bytes. The length is given because every second byte of the text is zero.
  std::string config = out.write("U16.CFG", std::string("\xFF\xFEv\0x\0\n\0", 8));
  Outcome r = run_in_examples({"--all", config, "-d", out.file("pics")});
  EXPECT_EQ(r.status, 1);
  // The encoding is named in place of the count of settings found that another unfit file gets,
  // which would not tell a user what to change.
  EXPECT_EQ(r.err, "vxpreview: " + config + ": UTF-16 text\n");
}

}  // namespace
}  // namespace vxpreview
