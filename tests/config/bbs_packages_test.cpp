#include "config/bbs_packages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace vx {
namespace {

// The codes as each package's own documentation spells them: Synchronet's
// Ctrl-A codes are the byte 1 and a letter.
TEST(BbsPackages, CodesAreTheBytesEachPackageExpands) {
  struct Row {
    const char* name;
    std::string_view header, footer;
  };
  const Row rows[] = {
      {"synchronet",
       std::string_view("\x01"
                        "L",
                        2),
       std::string_view("\x01"
                        "P",
                        2)},
      {"mystic", "|CL", "|PA"},
      {"pcboard", "@CLS@", "@MORE@"},
      {"wwiv", "|[2J", "|@!"},
      {"enigma", "", ""},
      {"daydream", "", ""},
      {"plain", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BbsPackage* package = find_bbs_package(row.name);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->header, row.header);
    EXPECT_EQ(package->footer, row.footer);
    // A package without both codes shows one file per screen.
    EXPECT_EQ(package->split, row.header.empty());
  }
  EXPECT_EQ(std::size(kBbsPackages), std::size(rows));
  EXPECT_EQ(find_bbs_package("Synchronet"), nullptr);
  EXPECT_EQ(find_bbs_package(""), nullptr);
}

TEST(BbsPackages, ACodeNamesItsPackage) {
  EXPECT_STREQ(bbs_package_with_code(std::string_view("\x01"
                                                      "L",
                                                      2))
                   ->name,
               "synchronet");
  EXPECT_STREQ(bbs_package_with_code("|PA")->name, "mystic");
  EXPECT_STREQ(bbs_package_with_code("@MORE@")->name, "pcboard");
  EXPECT_STREQ(bbs_package_with_code("|@!")->name, "wwiv");
  // Only the exact bytes: PCBoard's @PAUSE@ goes on by itself, a code
  // with a blank after it is another line.
  EXPECT_EQ(bbs_package_with_code("@PAUSE@"), nullptr);
  EXPECT_EQ(bbs_package_with_code("|CL "), nullptr);
  EXPECT_EQ(bbs_package_with_code(""), nullptr);
  EXPECT_STREQ(bbs_package_with_codes("|CL", "|PA")->name, "mystic");
  EXPECT_EQ(bbs_package_with_codes("|CL", "|@!"), nullptr);
  EXPECT_EQ(bbs_package_with_codes("", ""), nullptr);
}

// Every row has what --init writes: a name for each screen kind, the
// split marker where runs take --split, and where the row comes from.
TEST(BbsPackages, EveryRowIsComplete) {
  std::set<std::string> names;
  for (const BbsPackage& package : kBbsPackages) {
    SCOPED_TRACE(package.name);
    EXPECT_TRUE(names.insert(package.name).second);
    for (char c : std::string_view(package.name)) EXPECT_TRUE(c >= 'a' && c <= 'z');
    bool any_file = false;
    for (const char* file : package.files) {
      ASSERT_NE(file, nullptr);
      std::string_view name(file);
      if (name == "NONE") continue;
      any_file = true;
      // Split names are numbered at a '#'; without one the number would go
      // before the extension, which a package's own names may not allow.
      EXPECT_EQ(name.find('#') != std::string_view::npos, package.split) << name;
    }
    EXPECT_TRUE(any_file);
    EXPECT_NE(std::string_view(package.where), "");
    EXPECT_NE(std::string_view(package.source), "");
    EXPECT_EQ(std::string_view(package.header_code_name).empty(), package.header.empty());
    EXPECT_EQ(std::string_view(package.footer_code_name).empty(), package.footer.empty());
  }
}

// A Windows sysop is told to put the files in the package's directory, not
// to make links (which take the administrator's rights there), with the
// package's Windows paths; a POSIX sysop keeps the row's text.
TEST(BbsPackages, WhereTheFilesGoSpeaksToTheSystem) {
  const BbsPackage* synchronet = find_bbs_package("synchronet");
  ASSERT_NE(synchronet, nullptr);
  std::string windows = windows_where(synchronet->where);
  EXPECT_EQ(windows.rfind("put (by absolute paths on lines 1 to 3, or a copy after each run) vexo.ans, vexo.msg and "
                          "vexo.rip in its mods\\text\\menu directory (such as C:\\sbbs\\mods\\text\\menu; "
                          "text\\menu before 3.21) and show them with ",
                          0),
            0u)
      << windows;
  const BbsPackage* mystic = find_bbs_package("mystic");
  ASSERT_NE(mystic, nullptr);
  EXPECT_NE(windows_where(mystic->where).find("(such as C:\\mystic\\themes\\default\\text)"), std::string::npos);
  // Text without a link or a path stays as it is.
  EXPECT_EQ(windows_where("name VEXO in BLT.LST as a bulletin"), "name VEXO in BLT.LST as a bulletin");
  for (const BbsPackage& package : kBbsPackages) {
    SCOPED_TRACE(package.name);
    std::string text = windows_where(package.where);
    EXPECT_EQ(text.find("symbolic link"), std::string::npos) << text;
    EXPECT_EQ(text.find('/'), std::string::npos) << text;
#ifdef _WIN32
    EXPECT_EQ(package_where(package), text);
#else
    EXPECT_EQ(package_where(package), package.where);
#endif
  }
}

TEST(BbsPackages, FileNamesThePackagesLookFor) {
  struct Case {
    const char* path;
    ScreenFormat format;
    bool known;
  };
  const Case cases[] = {
      {"bulletin.1.gfx", ScreenFormat::ansi, true},  // DayDream
      {"/bbs/bulletins/BULLETIN.2.GFX", ScreenFormat::ansi, true},
      {"bulletin.1.txt", ScreenFormat::text, true},
      {"bulletin.1.txt", ScreenFormat::ansi, false},  // DayDream's text name
      {"VEXO1G", ScreenFormat::ansi, true},           // PCBoard
      {"vexo1g", ScreenFormat::ansi, true},
      {"VEXO1R", ScreenFormat::rip, true},
      {"VEXO1", ScreenFormat::text, true},
      {"VEXO1R", ScreenFormat::ansi, false},
      {"VEXO1G", ScreenFormat::text, false},  // PCBoard's ANSI name
      {"VEXO1G.TXT", ScreenFormat::ansi, false},
      {"gfiles/vexo.gfx", ScreenFormat::rip, false},
      {"dir.g/VEXO", ScreenFormat::text, true},  // the dot of a directory is no extension
      {"", ScreenFormat::text, false},
      {"dir/", ScreenFormat::text, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_package_file_name(c.path, c.format), c.known) << c.path;
  }
}

}  // namespace
}  // namespace vx
