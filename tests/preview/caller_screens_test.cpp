#include "preview/caller_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview_test_support.h"

namespace vxpreview {
namespace {

using testing::bytes_of;

std::vector<std::string> screens_of(const std::string& bytes, const vx::BbsPackage* package) {
  std::vector<std::string> out;
  for (std::span<const std::uint8_t> s : caller_screens(bytes_of(bytes), package))
    out.emplace_back(reinterpret_cast<const char*>(s.data()), s.size());
  return out;
}

// A bulletin as vxbullet writes it with a package's codes as its header
// and footer: each screen between a header line and a footer line, the
// text file's last footer without a line end.
TEST(CallerScreens, EachPackagesClearAndPauseCodesCutTheFileIntoItsScreens) {
  int packages = 0;
  for (const vx::BbsPackage& p : vx::kBbsPackages) {
    if (p.header.empty()) continue;
    std::string h(p.header), f(p.footer);
    std::string file = h + "\r\nA\r\n" + f + "\r\n" + h + "\r\nB\r\n" + f + "\r\n" + h + "\r\nC\r\n" + f;
    EXPECT_EQ(package_in_bytes(bytes_of(file)), &p) << p.name;
    EXPECT_EQ(screens_of(file, &p), (std::vector<std::string>{"\r\nA\r\n", "\r\nB\r\n", "\r\nC\r\n"})) << p.name;
    EXPECT_EQ(screens_of(file + "\r\n", &p), (std::vector<std::string>{"\r\nA\r\n", "\r\nB\r\n", "\r\nC\r\n"}))
        << p.name;
    ++packages;
  }
  EXPECT_GE(packages, 4);
}

TEST(CallerScreens, OnlyLinesThatHoldNothingButACodeAreCodes) {
  const vx::BbsPackage* synchronet = vx::find_bbs_package("synchronet");
  ASSERT_NE(synchronet, nullptr);
  struct Case {
    std::string bytes;
    std::vector<std::string> screens;
  } cases[] = {
      // A code inside a line of text is text.
      {"\x01L\r\nname \x01P x\r\n\x01P\r\n", {"\r\nname \x01P x\r\n"}},
      {"\x01L \r\nA\r\n\x01P", {"\x01L \r\nA\r\n"}},
      // Text before the first clear is a screen of its own, and so is text
      // after a pause that no clear follows.
      {"intro\r\n\x01L\r\nA\r\n\x01P", {"intro\r\n", "\r\nA\r\n"}},
      {"\x01L\r\nA\r\n\x01P\r\nB\r\n", {"\r\nA\r\n", "B\r\n"}},
      // Line feeds alone end lines too.
      {"\x01L\nA\n\x01P\n\x01L\nB\n\x01P\n", {"\nA\n", "\nB\n"}},
      // Nothing but codes: one empty screen.
      {"\x01L\r\n\x01P\r\n", {"\r\n"}},
  };
  for (const Case& c : cases) EXPECT_EQ(screens_of(c.bytes, synchronet), c.screens) << c.bytes;

  // Without codes the file is one screen.
  const std::string file = "\x01L\r\nA\r\n\x01P\r\n\x01L\r\nB\r\n\x01P";
  EXPECT_EQ(screens_of(file, nullptr), std::vector<std::string>{file});
  EXPECT_EQ(screens_of(file, vx::find_bbs_package("plain")), std::vector<std::string>{file});
  EXPECT_EQ(screens_of(file, vx::find_bbs_package("mystic")), std::vector<std::string>{file});
}

TEST(CallerScreens, AFileNamesItsPackageByItsFirstLineAndAPauseLine) {
  struct Case {
    std::string bytes;
    const char* package;  // nullptr: none
  } cases[] = {
      {"\x01L\r\nA\r\n\x01P", "synchronet"},
      {"|CL\r\nA\r\n|PA\r\n", "mystic"},
      {"\x01L\r\nA\r\n", nullptr},            // no pause line
      {"A\r\n\x01L\r\nB\r\n\x01P", nullptr},  // not its first line
      {"\x01L\r\nA\r\n|PA\r\n", nullptr},     // two packages' codes
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const vx::BbsPackage* found = package_in_bytes(bytes_of(c.bytes));
    EXPECT_EQ(found, c.package ? vx::find_bbs_package(c.package) : nullptr) << c.bytes;
  }
}

TEST(CallerScreens, ARipFileLosesItsCodeLinesAndKeepsEverythingElse) {
  const vx::BbsPackage* synchronet = vx::find_bbs_package("synchronet");
  std::string rip = "\x01L\r\n!|1K|c0F\r\n\x01P\r\n\x01L\r\n!|1K\r\ntext \x01L\r\n\x01P";
  std::vector<std::uint8_t> kept = without_code_lines(bytes_of(rip), synchronet);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "!|1K|c0F\r\n!|1K\r\ntext \x01L\r\n");
  kept = without_code_lines(bytes_of(rip), nullptr);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), rip);
}

}  // namespace
}  // namespace vxpreview
