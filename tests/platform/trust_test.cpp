// Which directories of a path a run as root checks, and which it finds
// another user could change: the links met on the way, the directory of
// the path as written and of the real file, never their parents.
#include "platform/trust.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/root_site.h"

namespace vx {
namespace {

using test::RootSite;

class TrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string reason = test::root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
    // Beside the site's game, bbs and victim directories:
    site.make_directory("safe", 0755);        // root's
    site.make_directory("group", 0775);       // root's, group-writable
    site.make_directory("public", 0777);      // root's, anyone may write
    site.make_directory("sticky", 01777);     // as /tmp
    site.write("bbs/scores", "game data");    // a file in the BBS user's directory
    site.write("safe/shared", "x", 0666);     // a writable file: only directories count
    site.link("safe/to-bbs-file", "../bbs/scores");
    site.link("safe/to-bbs-new", "../bbs/new.ans");  // dangling: a run would create the file
    site.link("bbs/mid", "../victim", test::kBbsUser);
    site.link("safe/via", "../bbs/mid");      // a trusted link to a link in bbs
    site.link("safe/to-victim", "../victim/private");
    site.link("safe/absolute", site.path("bbs/scores"));
    site.link("safe/null", "/dev/null");
    site.link("safe/loop", "loop");
    ASSERT_EQ(::chdir(site.path("").c_str()), 0);
  }
  void TearDown() override { static_cast<void>(::chdir("/")); }

  RootSite site;
};

TEST_F(TrustTest, TheFirstDirectoryOfAPathThatAnotherUserMayWrite) {
  struct Case {
    std::string path;
    std::string untrusted;  // empty: every directory checked is trusted
  };
  const Case cases[] = {
      {"new.ans", ""},
      {"safe/new.ans", ""},
      {"safe/shared", ""},
      {"victim/private", ""},
      {"bbs/new.ans", "bbs"},
      {"bbs/scores", "bbs"},
      {"group/new.ans", "group"},
      {"public/new.ans", "public"},
      {"sticky/new.ans", "sticky"},
      // The link is root's, in root's directory; the real file is not.
      {"safe/to-bbs-file", "bbs"},
      {"safe/to-bbs-new", "bbs"},
      {"safe/absolute", site.path("bbs")},
      // The path as written and the real file are root's; a link on the way
      // is in the BBS user's directory.
      {"safe/via/private", "bbs"},
      {"safe/../bbs/new.ans", "safe/../bbs"},
      {"safe/to-victim", ""},
      // Only the directories named, not their parents (the site is in a
      // world-writable /tmp).
      {site.path("safe/new.ans"), ""},
      // A device: only the directories it is reached through.
      {"safe/null", ""},
      {"safe/missing/dir/new.ans", ""},
      // Too many links: the path itself.
      {"safe/loop", "safe/loop"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(untrusted_directory(c.path.c_str()), c.untrusted) << c.path;
  }
}

TEST_F(TrustTest, AFifoReadForSettingsCountsAsAFileInItsRealDirectory) {
  ASSERT_EQ(::mkfifo("bbs/fifo", 0644), 0);
  site.link("safe/to-bbs-fifo", "../bbs/fifo");
  ASSERT_EQ(::mkfifo("safe/fifo", 0644), 0);
  // Written as a stream, a FIFO is only checked where it is reached from.
  EXPECT_EQ(untrusted_directory("safe/to-bbs-fifo"), "");
  EXPECT_EQ(untrusted_directory("safe/to-bbs-fifo", RealDirectoryOf::files_and_fifos), "bbs");
  EXPECT_EQ(untrusted_directory("safe/fifo", RealDirectoryOf::files_and_fifos), "");
  EXPECT_EQ(untrusted_directory("safe/null", RealDirectoryOf::files_and_fifos), "") << "a device stays as it is";
}

TEST_F(TrustTest, AFileIsTrustedWhenRootAloneMayWriteIt) {
  site.write("safe/mine", "x", 0644);
  site.write("safe/group-writable", "x", 0664);
  site.write("safe/others", "x", 0646);
  site.write("safe/bbs-owned", "x", 0644, test::kBbsUser);
  EXPECT_TRUE(is_trusted("safe/mine"));
  EXPECT_TRUE(is_trusted("safe/missing")) << "a file that does not exist is not checked";
  EXPECT_TRUE(is_trusted("."));
  EXPECT_FALSE(is_trusted("safe/group-writable"));
  EXPECT_FALSE(is_trusted("safe/others"));
  EXPECT_FALSE(is_trusted("safe/bbs-owned"));
  EXPECT_FALSE(is_trusted("bbs"));
  EXPECT_FALSE(is_trusted("sticky"));
  EXPECT_TRUE(root_rules_apply());
}

}  // namespace
}  // namespace vx
