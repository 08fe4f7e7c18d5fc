// A run as root racing the BBS user, who swaps a directory of root's on
// the screen path, inside the BBS user's own directory, with a link to a
// root-only directory between the run's checks and its opens: whatever
// the timing, root's private file is never written and its private score
// record never shows in a bulletin. The same for vxpreview's web page,
// read and made through that directory, and for vxscores reading there.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/page_pictures.h"
#include "support/program_run.h"
#include "support/record_bytes.h"
#include "support/root_site.h"
#include "support/test_support.h"

namespace {

using namespace vx::test;

constexpr int kRuns = 200;
constexpr auto kRaceTime = std::chrono::seconds(5);

std::string read_at(int dir, const char* name) {
  int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::string();
  std::string bytes;
  char block[4096];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

// bbs/d is root's 0755 directory in the BBS user's; bbs/swap, the BBS
// user's link to the root-only sys/, is exchanged with it all along. Each
// holds a score file, Plain Player's in bbs/d and Root Secret's (0600) in
// sys; the configuration's screen path is ../bbs/d/target, and the game's
// score file is root's link, in root's directory, into bbs/d.
void lay_out_swap(const RootSite& site) {
  site.make_directory("bbs/d", 0755);
  site.make_directory("sys", 0700);
  site.link("bbs/swap", "../sys", kBbsUser);
  RecordBytes shown, secret;
  shown.name = "Plain Player";
  secret.name = "Root Secret";
  site.write("bbs/d/VEXO.MB4", shown.bytes());
  site.write("sys/VEXO.MB4", secret.bytes(), 0600);
  ConfigLines lines;
  lines.text = "../bbs/d/target";
  site.write("game/VXBULLET.CFG", lines.text_of());
  site.link("game/VEXO.MB4", "../bbs/d/VEXO.MB4");
}

TEST(RootRace, ASwappedDirectoryOnTheWayNeverTurnsARunAgainstRootsFiles) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  lay_out_swap(site);
  site.write("sys/target", RootSite::kSecret, 0600);
  // The directory itself, wherever its name is, for reading its bulletin.
  int real_d = ::open(site.path("bbs/d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(real_d, 0);
  auto victim = site.snapshot("sys");

  NameSwapper swapper(site, "bbs/d", "bbs/swap", std::chrono::duration_cast<std::chrono::milliseconds>(kRaceTime));
  int written = 0, shown_record = 0, refused = 0, runs = 0;
  auto start = std::chrono::steady_clock::now();
  for (; runs < kRuns && std::chrono::steady_clock::now() - start < kRaceTime; ++runs) {
    ::unlinkat(real_d, "target", 0);
    RunResult r = run_program(program_path(), {.arguments = {"VXBULLET.CFG"}, .directory = site.path("game")});
    ASSERT_FALSE(r.hung);
    ASSERT_EQ(site.snapshot("sys"), victim) << "run " << runs << ": " << r.err;
    std::string bulletin = read_at(real_d, "target");
    ASSERT_EQ(bulletin.find("Root Secret"), std::string::npos) << "run " << runs;
    if (r.status == 0) {
      // In bbs/d, showing its score file.
      ++written;
      EXPECT_NE(bulletin.find("Plain Player"), std::string::npos) << "run " << runs;
      ++shown_record;
    } else {
      // The swap seen on the screen path's way, or on the score file's,
      // which ends the run as well: no bulletin without its scores.
      ++refused;
      bool screen = r.err.find("vxbullet: ../bbs/d/target: ") != std::string::npos;
      bool score = r.err.find("vxbullet: VEXO.MB4: ") != std::string::npos;
      EXPECT_TRUE(screen || score) << r.err;
      if (score) {
        EXPECT_EQ(bulletin, "") << "run " << runs << ": the bulletin this run created is removed";
      }
    }
  }
  EXPECT_TRUE(swapper.stop()) << "the BBS user's process swapped the names all along";
  ::close(real_d);
  std::printf("%d runs under the swap: %d wrote the bulletin in bbs/d (%d showing its score file), %d refused\n", runs,
              written, shown_record, refused);
}

TEST(RootRace, ASwappedDirectoryOnTheWayNeverPublishesRootsFiles) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
#ifndef VXPREVIEW_PROGRAM
  GTEST_SKIP() << "vxpreview and its tests are not built here (turned off, or their packages missing)";
#else
  RootSite site;
  // As above; bbs/d and sys/ each hold a screen file named target, and the
  // page is published from it.
  lay_out_swap(site);
  site.write("bbs/d/target", "Public bulletin\r\n");
  site.write("sys/target", "PRIVATE 0600 BYTES\r\n", 0600);
  site.make_directory("www", 0755);
  // The pictures of the two files, as a page holds them, drawn from copies
  // in root's own directory.
  site.make_directory("pictures", 0755);
  site.write("pictures/public", "Public bulletin\r\n");
  site.write("pictures/private", "PRIVATE 0600 BYTES\r\n");
  std::string picture_of[2];
  for (int i = 0; i < 2; ++i) {
    std::string name = i == 0 ? "public" : "private";
    RunResult drawn =
        run_program(VXPREVIEW_PROGRAM, {.arguments = {name, "-o", name + ".png"}, .directory = site.path("pictures")});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    picture_of[i] = base64_of(read_file(site.path("pictures/" + name + ".png")));
  }
  ASSERT_NE(picture_of[0], picture_of[1]);
  int real_d = ::open(site.path("bbs/d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(real_d, 0);
  auto victim = site.snapshot("sys");

  // The page in root's own www/, so that only the reads race; then in a
  // directory that each run makes in bbs/d, so that the making races too.
  struct Place {
    const char* web;  // as vxpreview is given it
    int at;           // the directory that holds it, wherever its name is
    const char* name;
  };
  int www = ::open(site.path("www").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(www, 0);
  for (const Place& place : {Place{"../www", www, "."}, Place{"../bbs/d/www", real_d, "www"}}) {
    SCOPED_TRACE(place.web);
    std::string dir = place.name;
    NameSwapper swapper(site, "bbs/d", "bbs/swap", std::chrono::duration_cast<std::chrono::milliseconds>(kRaceTime));
    int published = 0, refused = 0, runs = 0;
    auto start = std::chrono::steady_clock::now();
    for (; runs < kRuns && std::chrono::steady_clock::now() - start < kRaceTime; ++runs) {
      ::unlinkat(place.at, (dir + "/index.html").c_str(), 0);
      ::unlinkat(place.at, (dir + "/scores.json").c_str(), 0);
      if (dir != ".") ::unlinkat(place.at, place.name, AT_REMOVEDIR);
      RunResult r = run_program(VXPREVIEW_PROGRAM, {.arguments = {"--all", "VXBULLET.CFG", "--web", place.web},
                                                    .directory = site.path("game")});
      ASSERT_FALSE(r.hung);
      ASSERT_EQ(site.snapshot("sys"), victim) << "run " << runs << ": " << r.err;
      std::string page = read_at(place.at, (dir + "/index.html").c_str());
      std::string scores = read_at(place.at, (dir + "/scores.json").c_str());
      std::vector<std::string> pictures = page_pictures(page);
      ASSERT_EQ(std::count(pictures.begin(), pictures.end(), picture_of[1]), 0) << "run " << runs;
      ASSERT_EQ(page.find("Root Secret"), std::string::npos) << "run " << runs;
      ASSERT_EQ(scores.find("Root Secret"), std::string::npos) << "run " << runs;
      if (r.status == 0) {
        ++published;
        EXPECT_EQ(pictures, std::vector<std::string>{picture_of[0]}) << "run " << runs;
        EXPECT_NE(scores.find("Plain Player"), std::string::npos) << "run " << runs;
      } else {
        ++refused;
        EXPECT_NE(r.err.find("directory ../bbs is writable by a user other than root"), std::string::npos) << r.err;
      }
    }
    EXPECT_TRUE(swapper.stop()) << "the BBS user's process swapped the names all along";
    std::printf("%d runs of vxpreview --web %s under the swap: %d published from bbs/d, %d refused\n", runs, place.web,
                published, refused);
  }
  ::close(www);
  ::close(real_d);
#endif
}

// vxscores reads the table's files twice (measure, then print) and each
// read is resolved and judged again: under the swap no form shows root's
// record.
TEST(RootRace, ASwappedDirectoryOnTheWayNeverShowsRootsRecordInVxscores) {
  if (std::string reason = root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
  RootSite site;
  lay_out_swap(site);
  NameSwapper swapper(site, "bbs/d", "bbs/swap", std::chrono::duration_cast<std::chrono::milliseconds>(kRaceTime));
  int shown = 0, refused = 0, runs = 0;
  const std::vector<std::vector<std::string>> forms = {
      {"../bbs/d/VEXO.MB4"}, {"--csv", "../bbs/d/VEXO.MB4"}, {"--json", "../bbs/d/VEXO.MB4"}};
  auto start = std::chrono::steady_clock::now();
  for (; runs < kRuns && std::chrono::steady_clock::now() - start < kRaceTime; ++runs) {
    RunResult r = run_program(VXSCORES_PROGRAM, {.arguments = forms[static_cast<std::size_t>(runs) % forms.size()],
                                                 .directory = site.path("game")});
    ASSERT_FALSE(r.hung);
    ASSERT_EQ(r.out.find("Root Secret"), std::string::npos) << "run " << runs;
    if (r.status == 0) {
      ++shown;
      EXPECT_NE(r.out.find("Plain Player"), std::string::npos) << "run " << runs;
    } else {
      ++refused;
      EXPECT_NE(r.err.find("directory ../bbs is writable by a user other than root"), std::string::npos) << r.err;
    }
  }
  EXPECT_TRUE(swapper.stop()) << "the BBS user's process swapped the names all along";
  std::printf("%d runs of vxscores under the swap: %d shown from bbs/d, %d refused\n", runs, shown, refused);
}

}  // namespace
