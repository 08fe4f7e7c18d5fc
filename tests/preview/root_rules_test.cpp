// vxpreview as root in a set-up that the BBS user (uid 65534) can change:
// it reads no configuration, screen file or score file and writes no
// output that another user could have redirected, and says why.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "preview/preview_app.h"
#include "support/page_pictures.h"
#include "support/root_site.h"

namespace vxpreview {
namespace {

using vx::test::kBbsUser;
using vx::test::RootSite;

// The first line names the screen file and is 12 characters long, so `kConfig + 12` is the rest of
// these settings, from the newline after "vxbullet.msg" on. The cases that put another path in
// front of it depend on that length.
constexpr char kConfig[] =
    "vxbullet.msg\nNONE\nNONE\n40\n1\n36\n0\n36\n1\n33\n0\n33\n1\n37\n1\n32\n0\n37\n1\n35\nNONE\nNONE\n";

struct Outcome {
  int status;
  std::string err;
};

// vxpreview with `args`, in the site's game directory.
Outcome run_in_game(const RootSite& site, std::vector<std::string> args) {
  // The program name goes in before the pointers are taken, because an insertion may move the
  // strings and leave argv pointing at the old ones.
  args.insert(args.begin(), "vxpreview");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  // Paths in the arguments, such as ../www, are relative to the game directory. The working
  // directory belongs to the whole process, so it is set back to / after the run and no later test
  // starts inside this site.
  EXPECT_EQ(::chdir(site.path("game").c_str()), 0);
  int status = run_preview(static_cast<int>(argv.size()), argv.data(), out, err);
  EXPECT_EQ(::chdir("/"), 0);
  return {status, err.str()};
}

// One change to an otherwise publishable site, the arguments of the run and the whole error text
// it must give. `attack` only labels a failing case.
struct Refusal {
  const char* attack;
  std::function<void(const RootSite&)> plant;
  std::vector<std::string> arguments;
  std::string expected_err;
};

// Each case plants one change in a site of its own and must end with status 1, the exact message
// and an unchanged site. The run at the end uses the same files with nothing planted, which shows
// that the refusals come from the planted change and not from a set-up that could never be
// published.
TEST(PreviewAsRoot, RefusesWhatAnotherUserCouldHaveChanged) {
  if (std::string reason = vx::test::root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  const std::vector<std::string> web = {"--all", "VXBULLET.CFG", "--web", "../www"};
  const Refusal cases[] = {
      {"--web into the BBS user's directory, where index.html links to a root-only file",
       [](const RootSite& s) {
         // With mode 0755 only the owner may write, so changing the owner is enough to make www
         // the BBS user's. The expected message names scores.json and not the planted index.html:
         // it is the directory that is judged.
         EXPECT_EQ(::lchown(s.path("www").c_str(), kBbsUser, kBbsUser), 0);
         s.link("www/index.html", "../victim/private", kBbsUser);
       },
       web,
       "vxpreview: ../www/scores.json: directory ../www is writable by a user other than root; not written as "
       "root\n"},
      {"a configuration line the BBS user wrote, naming a private file",
       [](const RootSite& s) {
         // The mode is the harmless-looking 0644, but the owner may write, and the owner is the
         // BBS user. The refusal must therefore come from the file itself, as the game directory
         // is still root's.
         s.write("game/VXBULLET.CFG", std::string("../victim/private") + (kConfig + 12), 0644, kBbsUser);
       },
       web, "vxpreview: VXBULLET.CFG: writable by a user other than root; not read as root\n"},
      {"the game directory is the BBS user's",
       [](const RootSite& s) { EXPECT_EQ(::lchown(s.path("game").c_str(), kBbsUser, kBbsUser), 0); }, web,
       "vxpreview: the current directory is writable by a user other than root; vxpreview as root reads nothing "
       "here\n"},
      {"a screen path through a link the BBS user planted",
       [](const RootSite& s) {
         // This configuration is written without naming the BBS user as owner, so it is read, and
         // the refusal falls on the screen path that it names.
         s.write("game/VXBULLET.CFG", std::string("../bbs/bulletin") + (kConfig + 12));
         s.link("bbs/bulletin", "../victim/private", kBbsUser);
       },
       web, "vxpreview: ../bbs/bulletin: directory ../bbs is writable by a user other than root; not read as root\n"},
      {"a score file linked through the BBS user's directory",
       [](const RootSite& s) {
         // The score file is reached in two steps, game/VEXO.MB4 to ../bbs/VEXO.MB4 to
         // ../victim/private. The message gives the name that was asked for but blames ../bbs, a
         // directory passed on the way.
         s.link("bbs/VEXO.MB4", "../victim/private", kBbsUser);
         s.link("game/VEXO.MB4", "../bbs/VEXO.MB4");
       },
       web, "vxpreview: VEXO.MB4: directory ../bbs is writable by a user other than root; not read as root\n"},
      {"--web through a link the BBS user planted to a root directory, where it would be made",
       [](const RootSite& s) { s.link("bbs/to-victim", "../victim", kBbsUser); },
       {"--all", "VXBULLET.CFG", "--web", "../bbs/to-victim/new"},
       "vxpreview: ../bbs/to-victim/new/scores.json: directory ../bbs is writable by a user other than root; not "
       "written as root\n"},
      {"pictures through the same link",
       [](const RootSite& s) { s.link("bbs/to-victim", "../victim", kBbsUser); },
       {"--all", "VXBULLET.CFG", "-d", "../bbs/to-victim/new"},
       "vxpreview: ../bbs/to-victim/new/vxbullet.msg.png: directory ../bbs is writable by a user other than root; "
       "not written as root\n"},
      {"pictures into a directory to be made inside the BBS user's",
       [](const RootSite&) {},
       {"--all", "VXBULLET.CFG", "-d", "../bbs/new/deeper"},
       "vxpreview: ../bbs/new/deeper/vxbullet.msg.png: directory ../bbs is writable by a user other than root; "
       "not written as root\n"},
      {"the web page into a directory to be made inside the BBS user's",
       [](const RootSite&) {},
       {"--all", "VXBULLET.CFG", "--web", "../bbs/new"},
       "vxpreview: ../bbs/new/scores.json: directory ../bbs is writable by a user other than root; not written as "
       "root\n"},
      {"a screen file that is the BBS user's FIFO in root's directory",
       [](const RootSite& s) {
         // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang
         // the test instead of failing it.
         EXPECT_EQ(::mkfifo(s.path("game/fifo.msg").c_str(), 0644), 0);
         EXPECT_EQ(::lchown(s.path("game/fifo.msg").c_str(), kBbsUser, kBbsUser), 0);
       },
       {"fifo.msg", "-o", "../www/fifo.png"},
       "vxpreview: fifo.msg: writable by a user other than root; not read as root\n"},
      {"one picture written into the BBS user's directory",
       [](const RootSite&) {},
       {"vxbullet.msg", "-o", "../bbs/bulletin.html"},
       "vxpreview: ../bbs/bulletin.html: directory ../bbs is writable by a user other than root; not written as "
       "root\n"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.attack);
    RootSite site;
    site.make_directory("www", 0755);
    site.write("game/VXBULLET.CFG", kConfig);
    site.write("game/vxbullet.msg", "Today's bulletin\r\n");
    // The change comes after the common files, since some cases overwrite the configuration or
    // change an owner, and before the snapshot, so that a difference afterwards can only come from
    // the run.
    c.plant(site);
    auto before = site.snapshot("");
    Outcome r = run_in_game(site, c.arguments);
    EXPECT_EQ(r.err, c.expected_err);
    EXPECT_EQ(r.status, 1);
    // This also catches a run that prints the right refusal but has already made a directory, such
    // as ../bbs/new.
    EXPECT_EQ(site.snapshot(""), before);
  }

  // Root's own set-up is published.
  RootSite site;
  site.make_directory("www", 0755);
  site.write("game/VXBULLET.CFG", kConfig);
  site.write("game/vxbullet.msg", "Today's bulletin\r\n");
  Outcome r = run_in_game(site, web);
  EXPECT_EQ(r.status, 0) << r.err;
  // The page shows the picture of that bulletin.
  site.make_directory("pictures", 0755);
  // The same text is drawn on its own as a PNG file, and the page must hold exactly that one
  // picture, byte for byte. The run is asserted because the comparison needs the PNG file.
  site.write("pictures/today.msg", "Today's bulletin\r\n");
  ASSERT_EQ(run_in_game(site, {"../pictures/today.msg", "-o", "../pictures/today.png"}).status, 0);
  std::string page = vx::test::read_file(site.path("www/index.html"));
  EXPECT_EQ(vx::test::page_pictures(page),
            std::vector<std::string>{vx::test::base64_of(vx::test::read_file(site.path("pictures/today.png")))});
}

TEST(PreviewAsRoot, AConfigurationPipeInTheBbsUsersDirectoryIsNotRead) {
  if (std::string reason = vx::test::root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  site.make_directory("www", 0755);
  // The link lies in the game directory and its target does not exist until the feeder is set up.
  // The expected message names cfg-link as it was given, but the directory it leads into.
  site.link("game/cfg-link", "../bbs/fifo");
  // Settings that would publish a root-only file.
  vx::test::FifoFeeder feeder(site, "bbs/fifo", std::string("../victim/private") + (kConfig + 12));
  auto before = site.snapshot("");
  Outcome r = run_in_game(site, {"--all", "cfg-link", "--web", "../www"});
  EXPECT_EQ(r.err, "vxpreview: cfg-link: directory ../bbs is writable by a user other than root; not read as root\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(site.snapshot(""), before);
}

}  // namespace
}  // namespace vxpreview
