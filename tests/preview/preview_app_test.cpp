#include "preview/preview_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "preview/png_io.h"
#include "preview_test_support.h"

namespace vxpreview {
namespace {

using testing::bytes_of;
using testing::TempDir;

struct Outcome {
  int status;
  std::string err;
  std::string out;
};

Outcome run(std::vector<std::string> args) {
  args.insert(args.begin(), "vxpreview");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  int status = run_preview(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, err.str(), out.str()};
}

int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(Format, IsTakenFromTheContent) {
  struct Case {
    const char* content;
    ScreenFormat format;
  } cases[] = {
      {"!|1K|w0010271610\r\n", ScreenFormat::rip},
      {"Header line\r\n!|1K\r\n", ScreenFormat::rip},
      {"\x1B[0;1;36;40m \xDA\r\n", ScreenFormat::ansi},
      {" \xDA\xC4\xBF\r\n", ScreenFormat::text},
      {"a !| in the middle\r\n", ScreenFormat::text},
      {"\x1B[0m\r\n!|1K\r\n", ScreenFormat::rip},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_format(bytes_of(c.content)), c.format) << c.content;
}

TEST(Format, BinaryDataIsToldFromText) {
  EXPECT_FALSE(looks_binary(bytes_of("\x1B[0;1;33;44m Name\t12\r\n\x1A")));
  EXPECT_TRUE(looks_binary(bytes_of(std::string("MZ\x90\0\x03", 5))));
  EXPECT_TRUE(looks_binary(bytes_of("\x01\x02\x03\x04\x05\x06 abc")));
}

TEST(Format, RowsReachedCountLineFeedsAndCursorMoves) {
  struct Case {
    const char* content;
    long rows;
  } cases[] = {
      {"one line", 1},
      {"a\r\nb\r\n", 3},
      {"\x1B[10Bx", 11},
      {"\x1B[B\x1B[0;1;33;44mx", 2},
      {"\x1B[30;1Hx\r\n", 31},
      {"\x1B[99999999Bx", 1000001},
      {"a\n\x1A\n\n\n", 5},  // counted past a Ctrl-Z too: the bound must hold
  };
  for (const Case& c : cases) EXPECT_EQ(reachable_rows(bytes_of(c.content)), c.rows) << c.content;
}

TEST(PictureNames, SeveralScenesAreNumberedFromOne) {
  EXPECT_EQ(screen_picture_name("out.png", 0, 1), "out.png");
  EXPECT_EQ(screen_picture_name("out.png", 0, 3), "out-1.png");
  EXPECT_EQ(screen_picture_name("out.png", 2, 3), "out-3.png");
  EXPECT_EQ(screen_picture_name("out", 1, 2), "out-2.png");
}

TEST(PreviewCommandLine, ARipFileWithThreeScenesGivesThreePictures) {
  TempDir dir;
  std::string rip = dir.write("b.rip", "!|1K|S0101|B0000HR9P\r\n!|1K\r\n!|1K|S0102|B00000A0A\r\n");
  Outcome r = run({rip, "-o", dir.file("b.png")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* name : {"b-1.png", "b-2.png", "b-3.png"}) {
    std::string error;
    auto image = read_png(dir.file(name), error);
    ASSERT_TRUE(image) << name << ": " << error;
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 350);
    EXPECT_EQ(image->at(600, 300), kEgaPalette[1]) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.png")));
}

TEST(PreviewCommandLine, TheDefaultPictureNameIsTheFileNameAndPng) {
  TempDir dir;
  std::string text = dir.write("bulletin.msg", " \xDA\xC4\xBF\r\n Hello\r\n");
  Outcome r = run({text});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string error;
  auto image = read_png(dir.file("bulletin.msg.png"), error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 640);
}

TEST(PreviewCommandLine, UnknownCommandsAreListedOnceAndThePictureIsStillWritten) {
  TempDir dir;
  std::string rip = dir.write("u.rip", "!|1K|v00002E1M|1M00001122331100000x\r\n!|v00002E1M\r\n");
  Outcome r = run({rip, "-o", dir.file("u.png")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("v, 1M"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("u.png")));
}

TEST(PreviewCommandLine, ACutCommandGivesAPartialPictureAndItsLine) {
  TempDir dir;
  std::string rip = dir.write("cut.rip", "!|1K|S0102|B00000A0A\r\n!|L00000");
  Outcome r = run({rip, "-o", dir.file("cut.png")});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("line 2: L"), std::string::npos) << r.err;
  std::string error;
  auto image = read_png(dir.file("cut.png"), error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->at(5, 5), kEgaPalette[2]);
}

TEST(PreviewCommandLine, FailuresAreOneLineAndStatusOne) {
  TempDir dir;
  std::string empty = dir.write("empty.rip", "");
  std::string binary = dir.write("binary.ans", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0", 11));
  std::string rip = dir.write("ok.rip", "!|1K\r\n");
  std::string text = dir.write("ok.msg", "Hello\r\n");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{dir.file("missing.ans")}, "cannot read"},
      {{empty}, "empty file"},
      {{binary}, "binary data"},
      {{binary, "--format", "text"}, "binary data"},
      {{rip, "--format", "gif"}, "unknown format"},
      {{rip, "-o", "/dev/full"}, "/dev/full"},
      {{text, "-o", "/dev/full"}, "/dev/full"},
      {{rip, "-o", dir.file("no/such/dir/x.png")}, "cannot open"},
      {{}, "usage"},
      {{rip, "--colour"}, "unknown option"},
      {{"--all", dir.file("missing.cfg")}, "cannot read"},
      {{"--all", text}, "of 22 settings"},
      {{dir.write("tall.msg", std::string(2500, '\n'))}, "more than the 2000 rows"},
      {{dir.write("far.ans", "A\x1B[99999999Bx\r\n")}, "more than the 2000 rows"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.status, 1) << shown;
    EXPECT_EQ(lines(r.err), 1) << shown << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << ": " << r.err;
  }
}

TEST(PreviewCommandLine, AllRendersEveryScreenFileOfTheConfiguration) {
  TempDir out;
  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(VXPREVIEW_EXAMPLES_RUN_DIR);
  Outcome r = run({"--all", "VXBULLET.CFG", "-d", out.file("")});
  std::filesystem::current_path(cwd);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"vxbullet.ans.png", "vxbullet.msg.png", "vxbullet.rip-1.png", "vxbullet.rip-2.png",
                           "vxbullet.rip-3.png"})
    EXPECT_TRUE(std::filesystem::exists(out.file(name))) << name;
}

}  // namespace
}  // namespace vxpreview
