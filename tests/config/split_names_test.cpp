#include "config/split_names.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace vx {
namespace {

std::array<std::string, 3> names_of(const std::string& path) {
  return {split_name(path.c_str(), 1).text, split_name(path.c_str(), 2).text, split_name(path.c_str(), 3).text};
}

TEST(SplitNames, EachScreenPathGivesThreeNames) {
  struct Case {
    const char* path;
    std::array<std::string, 3> names;
  };
  const Case cases[] = {
      // The digit before the extension, or at the end without one.
      {"vexo.ans", {"vexo1.ans", "vexo2.ans", "vexo3.ans"}},
      {"VEXO", {"VEXO1", "VEXO2", "VEXO3"}},
      {"a.b.msg", {"a.b1.msg", "a.b2.msg", "a.b3.msg"}},
      {"vexo.", {"vexo1.", "vexo2.", "vexo3."}},
      // A '#' in the file name is replaced, every one of them.
      {"VXB#G", {"VXB1G", "VXB2G", "VXB3G"}},
      {"vexo#.ans", {"vexo1.ans", "vexo2.ans", "vexo3.ans"}},
      {"#a#b#.asc", {"1a1b1.asc", "2a2b2.asc", "3a3b3.asc"}},
      {"#", {"1", "2", "3"}},
      // No file name: nothing to number, so the open fails as without --split.
      {"", {"", "", ""}},
      {"art/", {"art/", "art/", "art/"}},
      // Directories keep their '#' and their dots.
      {"bull#/vexo.ans", {"bull#/vexo1.ans", "bull#/vexo2.ans", "bull#/vexo3.ans"}},
      {"bull#/VXB#G", {"bull#/VXB1G", "bull#/VXB2G", "bull#/VXB3G"}},
      {"dir.d/vexo", {"dir.d/vexo1", "dir.d/vexo2", "dir.d/vexo3"}},
      {"./vexo", {"./vexo1", "./vexo2", "./vexo3"}},
      {"../art/vexo.ans", {"../art/vexo1.ans", "../art/vexo2.ans", "../art/vexo3.ans"}},
      {"/srv/bbs/text/vexo.msg", {"/srv/bbs/text/vexo1.msg", "/srv/bbs/text/vexo2.msg", "/srv/bbs/text/vexo3.msg"}},
      // A dot that begins the file name starts no extension.
      {".hidden", {".hidden1", ".hidden2", ".hidden3"}},
      {"art/.hidden", {"art/.hidden1", "art/.hidden2", "art/.hidden3"}},
      {".vexo.ans", {".vexo1.ans", ".vexo2.ans", ".vexo3.ans"}},
#ifdef _WIN32
      {"bull#\\vexo.ans", {"bull#\\vexo1.ans", "bull#\\vexo2.ans", "bull#\\vexo3.ans"}},
#else
      // '\' is an ordinary character of a POSIX file name.
      {"bull#\\vexo.ans", {"bull1\\vexo.ans", "bull2\\vexo.ans", "bull3\\vexo.ans"}},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(names_of(c.path), c.names) << c.path;
}

TEST(SplitNames, ALongestPathGivesNamesOneLongerAndWhole) {
  // 256 characters, as long as a setting can be: the digit makes 257.
  std::string path = std::string(200, 'd') + "/" + std::string(51, 'f') + ".ans";
  ASSERT_EQ(path.size(), kMaxSettingLength);
  std::string third = split_name(path.c_str(), 3).text;
  EXPECT_EQ(third.size(), kMaxSplitNameLength);
  EXPECT_EQ(third, path.substr(0, 252) + "3.ans");

  std::string hashed = std::string(255, 'h') + "#";
  EXPECT_EQ(std::string(split_name(hashed.c_str(), 2).text), std::string(255, 'h') + "2");
}

}  // namespace
}  // namespace vx
