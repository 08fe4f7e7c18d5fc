// Which directories of a path a run as root checks, and which it finds
// another user could change: the links met on the way, the directory of
// the path as written and of the real file, never their parents; and what
// a path names when it is no regular file.
#include "platform/files/trust_policy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/files/locked_file.h"
#include "platform/files/replace_file.h"
#include "platform/files/whole_file.h"
#include "support/file_place_of.h"
#include "support/root_site.h"

namespace vx {
namespace {

using test::RootSite;

// The first of `path`'s directories that the policy refuses, the path
// itself when what it names is refused, or empty.
std::string untrusted(const std::string& path, FileRole role = FileRole::data) {
  FilePlace place;
  return TrustPolicy::here().place(place, path.c_str(), role).ok() ? std::string() : std::string(place.untrusted());
}

class TrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string reason = test::root_tests_skip_reason(); !reason.empty()) GTEST_SKIP() << reason;
    // Beside the site's game, bbs and victim directories:
    site.make_directory("safe", 0755);      // root's
    site.make_directory("group", 0775);     // root's, group-writable
    site.make_directory("public", 0777);    // root's, anyone may write
    site.make_directory("sticky", 01777);   // as /tmp
    site.write("bbs/scores", "game data");  // a file in the BBS user's directory
    site.write("safe/shared", "x", 0666);   // a writable file: only directories count
    site.link("safe/to-bbs-file", "../bbs/scores");
    site.link("safe/to-bbs-new", "../bbs/new.ans");  // dangling: a run would create the file
    site.link("bbs/mid", "../victim", test::kBbsUser);
    site.link("safe/via", "../bbs/mid");  // a trusted link to a link in bbs
    site.link("safe/to-victim", "../victim/private");
    site.link("safe/absolute", site.path("bbs/scores"));
    site.link("safe/null", "/dev/null");
    site.link("safe/loop", "loop");
    ASSERT_EQ(::chdir(site.path("").c_str()), 0);
  }
  void TearDown() override { EXPECT_EQ(::chdir("/"), 0); }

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
      // Too many links: no directory's fault (the open says why).
      {"safe/loop", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(untrusted(c.path), c.untrusted) << c.path;
  }
}

// A FIFO, device or directory at a path's end is judged in its real
// directory like a file, and must be root's itself, whatever its mode:
// another user's FIFO or terminal would take root's bulletin or hand it
// that user's settings.
TEST_F(TrustTest, WhatIsNoRegularFileMustBeRootsInATrustedDirectory) {
  ASSERT_EQ(::mkfifo("bbs/fifo", 0644), 0);
  site.link("safe/to-bbs-fifo", "../bbs/fifo");
  ASSERT_EQ(::mkfifo("safe/fifo", 0666), 0);
  ASSERT_EQ(::mkfifo("safe/users-fifo", 0600), 0);
  ASSERT_EQ(::lchown("safe/users-fifo", test::kBbsUser, test::kBbsUser), 0);
  site.make_directory("safe/users-dir", 0755, test::kBbsUser);
  // A character device of root's (the numbers of /dev/null) in the BBS
  // user's directory, as a hard link would put it there.
  ASSERT_EQ(::mknod("bbs/null", S_IFCHR | 0666, makedev(1, 3)), 0);
  site.link("safe/to-bbs-null", "../bbs/null");
  for (FileRole role : {FileRole::data, FileRole::configuration}) {
    SCOPED_TRACE(role == FileRole::data ? "data" : "configuration");
    EXPECT_EQ(untrusted("safe/to-bbs-fifo", role), "bbs");
    EXPECT_EQ(untrusted("safe/fifo", role), "") << "root's, whatever its mode";
    EXPECT_EQ(untrusted("safe/users-fifo", role), "safe/users-fifo");
    EXPECT_EQ(untrusted("safe/users-dir", role), "safe/users-dir");
    EXPECT_EQ(untrusted("safe/to-bbs-null", role), "bbs");
    EXPECT_EQ(untrusted("safe/null", role), "") << "root's device in root's directory";
  }
  // The standard input of a process is judged by who made it: a pipe of
  // root's is root's.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::string end = "/dev/fd/" + std::to_string(pipe_ends[0]);
  EXPECT_EQ(untrusted(end, FileRole::configuration), "");
  ASSERT_EQ(::fchown(pipe_ends[0], test::kBbsUser, test::kBbsUser), 0);
  EXPECT_EQ(untrusted(end, FileRole::configuration), end) << "a pipe that another user made";
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// What a path resolved once reaches: the name opened, in the directory
// whose descriptor the walk kept, so that the open is the file judged.
TEST_F(TrustTest, AResolvedPathOpensTheFileItJudgedFromItsDirectory) {
  site.make_directory("safe/sub", 0755);
  site.write("safe/sub/file", "in sub");
  site.link("safe/mid", "sub");                      // a link in the middle of a path
  site.link("safe/abs-mid", site.path("safe/sub"));  // an absolute one
  site.link("safe/dangling", "sub/new");
  site.link("safe/chain", "mid/file");
  struct Case {
    std::string path;
    const char* name;     // the last name, in the directory kept
    std::string content;  // what open() reads; empty: the open fails
    int error;            // the open's errno then
  };
  const Case cases[] = {
      {"safe/mid/file", "file", "in sub", 0}, {"safe/abs-mid/file", "file", "in sub", 0},
      {"safe/chain", "file", "in sub", 0},    {"safe/mid/../sub/./file", "file", "in sub", 0},
      {"safe/dangling", "new", "", ENOENT},   {"safe/mid/missing/file", "", "", ENOENT},
      {"safe/sub/file/x", "", "", ENOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FilePlace place;
    ASSERT_TRUE(TrustPolicy::here().place(place, c.path.c_str()));
    EXPECT_STREQ(place.name(), c.name);
    int fd = place.open(O_RDONLY);
    if (c.content.empty()) {
      EXPECT_LT(fd, 0);
      EXPECT_EQ(errno, c.error);
      continue;
    }
    ASSERT_GE(fd, 0);
    char bytes[32] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes - 1), static_cast<ssize_t>(c.content.size()));
    EXPECT_EQ(bytes, c.content);
    ::close(fd);
  }
  // A path that cannot be resolved blames no directory; nothing opens, and
  // the open and the look give the system's reason.
  const std::pair<std::string, int> unresolved[] = {
      {"safe/loop", ELOOP},
      {"safe/loop/x", ELOOP},
      {"safe/" + std::string(5000, 'n'), ENAMETOOLONG},
      {"safe/" + std::string(300, 'n') + "/x", ENAMETOOLONG},
  };
  for (const auto& [path, error] : unresolved) {
    SCOPED_TRACE(path.substr(0, 40));
    FilePlace place;
    EXPECT_TRUE(TrustPolicy::here().place(place, path.c_str()));
    errno = 0;
    EXPECT_LT(place.open(O_WRONLY | O_CREAT, 0644), 0);
    EXPECT_EQ(errno, error);
    struct stat info;
    errno = 0;
    EXPECT_NE(place.stat(info), 0);
    EXPECT_EQ(errno, error);
    EXPECT_FALSE(place.refused());
  }
}

TEST_F(TrustTest, TheDirectoryJudgedIsTheOneUsedWhateverIsRenamedAfter) {
  site.make_directory("bbs/d", 0755);  // root's, in the BBS user's directory
  site.make_directory("sys", 0700);
  site.write("sys/target", RootSite::kSecret, 0600);
  site.link("bbs/swap", "../sys", test::kBbsUser);
  FilePlace place;
  ASSERT_TRUE(TrustPolicy::here().place(place, "bbs/d/target"));
  // The BBS user swaps the names once the path is judged.
  ASSERT_EQ(::rename(site.path("bbs/d").c_str(), site.path("bbs/old").c_str()), 0);
  ASSERT_EQ(::rename(site.path("bbs/swap").c_str(), site.path("bbs/d").c_str()), 0);
  int fd = place.open(O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_TRUE(test::file_exists(site.path("bbs/old/target"))) << "made in the directory judged";
  EXPECT_EQ(test::read_file(site.path("sys/target")), RootSite::kSecret);
  // Judged again now, the link in the BBS user's directory is refused.
  EXPECT_EQ(untrusted("bbs/d/target"), "bbs");
}

TEST_F(TrustTest, AProcLinkToAnOpenFileIsFollowedByTheKernelFromItsJudgedDirectory) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::string path = "/dev/fd/" + std::to_string(pipe_ends[1]);
  FilePlace place;
  EXPECT_TRUE(TrustPolicy::here().place(place, path.c_str()));
  EXPECT_TRUE(place.kernel_follows()) << "the link names \"pipe:[...]\", no path";
  int fd = place.open(O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "x", 1), 1);
  char byte = 0;
  EXPECT_EQ(::read(pipe_ends[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'x');
  ::close(fd);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// A descriptor that names a file (`sudo vxbullet /dev/stdin < FILE`, root's
// shell having opened it): the file's real directory is judged as when
// FILE is given by name; a file no longer at its name is refused.
TEST_F(TrustTest, AProcLinkToAFileIsJudgedByTheFilesRealDirectory) {
  // A root-only file that the BBS user linked into that user's directory.
  ASSERT_EQ(::link(site.path("victim/private").c_str(), site.path("bbs/cfg").c_str()), 0);
  site.write("safe/cfg", "x", 0600);
  site.write("safe/gone", "x", 0600);
  struct Case {
    const char* file;
    std::string untrusted;
  };
  const Case cases[] = {
      {"bbs/cfg", site.path("bbs")},
      {"safe/cfg", ""},
      {"safe/gone", "/dev/fd/"},  // removed once opened: the descriptor's number follows
      {"victim/private", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int fd = ::open(c.file, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    if (std::string(c.file) == "safe/gone") {
      ASSERT_EQ(::unlink(c.file), 0);
    }
    std::string path = "/dev/fd/" + std::to_string(fd);
    std::string expected = c.untrusted == "/dev/fd/" ? path : c.untrusted;
    EXPECT_EQ(untrusted(path), expected);
    EXPECT_EQ(untrusted(path, FileRole::configuration), expected);
    ::close(fd);
  }
}

// A FIFO of root's judged at resolution, then swapped for the BBS user's
// before the open: the open judges what it opened again and refuses it,
// whatever opens it.
TEST_F(TrustTest, AFifoSwappedInAfterTheJudgementIsRefusedAtTheOpen) {
  ASSERT_EQ(::mkfifo("safe/fifo", 0644), 0);
  {
    FilePlace place;
    ASSERT_TRUE(TrustPolicy::here().place(place, "safe/fifo"));
    ASSERT_EQ(::unlink("safe/fifo"), 0);
    test::FifoFeeder feeder(site, "safe/fifo", "the BBS user's settings");
    std::string bytes;
    WholeFileRules rules;
    rules.any_kind = true;
    Status read = read_whole_file(place, bytes, rules);
    EXPECT_EQ(read.what(), kWritableByOthers);
    EXPECT_EQ(bytes, "");
  }
  ASSERT_EQ(::unlink("safe/fifo"), 0);
  ASSERT_EQ(::mkfifo("safe/fifo", 0644), 0);
  FilePlace place = test::placed("safe/fifo", FileRole::configuration);
  ASSERT_EQ(::unlink("safe/fifo"), 0);
  test::FifoFeeder feeder(site, "safe/fifo", "the BBS user's settings");
  LockedFile config;
  EXPECT_EQ(config.open_config(std::move(place)).what(), kWritableByOthers);
}

// Directories made as mkdir -p makes them, each name looked up as a path
// is resolved: nothing is made once a directory another user may write is
// met on the way, and a file in the way is named as one.
TEST_F(TrustTest, DirectoriesAreMadeOnlyAlongAJudgedWay) {
  site.write("safe/file", "x");
  struct Case {
    std::string path;
    std::string untrusted;
    int error;
    std::string made;  // a directory there afterwards; empty: none checked
    std::string not_made;
  };
  const Case cases[] = {
      {"safe/a/b/c", "", 0, "safe/a/b/c", ""},
      {"safe/a/b/c/", "", 0, "safe/a/b/c", ""},  // there already
      {"safe", "", 0, "safe", ""},
      // Nothing is made in a directory that another user may write.
      {"bbs/new", "bbs", 0, "", "bbs/new"},
      {"bbs/new/deeper", "bbs", 0, "", "bbs/new"},
      {"bbs", "bbs", 0, "", ""},
      // A link in the BBS user's directory: refused before anything is made.
      {"bbs/mid/new", "bbs", 0, "", "victim/new"},
      {"safe/via/x/y", "bbs", 0, "", "victim/x"},
      {"safe/file", "", ENOTDIR, "", ""},
      {"safe/file/below", "", ENOTDIR, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FilePlace place;
    Status made = TrustPolicy::here().make_directories(place, c.path.c_str());
    EXPECT_EQ(made.what() == kWritableByOthers ? std::string(place.untrusted()) : std::string(), c.untrusted);
    EXPECT_EQ(made.error(), c.error);
    if (!c.made.empty()) {
      struct stat info;
      ASSERT_EQ(::lstat(c.made.c_str(), &info), 0);
      EXPECT_TRUE(S_ISDIR(info.st_mode));
      EXPECT_EQ(info.st_uid, 0u);
    }
    if (!c.not_made.empty()) {
      EXPECT_FALSE(test::file_exists(site.path(c.not_made)));
    }
  }
}

// A configuration that is a regular file must be root's alone; another
// data file only in trusted directories.
TEST_F(TrustTest, AConfigurationIsTrustedWhenRootAloneMayWriteIt) {
  site.write("safe/mine", "x", 0644);
  site.write("safe/group-writable", "x", 0664);
  site.write("safe/others", "x", 0646);
  site.write("safe/bbs-owned", "x", 0644, test::kBbsUser);
  EXPECT_EQ(untrusted("safe/mine", FileRole::configuration), "");
  EXPECT_EQ(untrusted("safe/missing", FileRole::configuration), "") << "a file that does not exist is not checked";
  for (const char* name : {"safe/group-writable", "safe/others", "safe/bbs-owned"}) {
    EXPECT_EQ(untrusted(name, FileRole::configuration), name);
    EXPECT_EQ(untrusted(name), "") << name << ": a data file's own mode is not judged";
  }
  EXPECT_TRUE(TrustPolicy::here().applies());
  EXPECT_TRUE(TrustPolicy::here().trusts_current_directory());
  ASSERT_EQ(::chdir("sticky"), 0);
  EXPECT_FALSE(TrustPolicy::here().trusts_current_directory());
}

}  // namespace
}  // namespace vx
