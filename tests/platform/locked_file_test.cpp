#include "platform/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/detached_run.h"
#include "support/test_support.h"

namespace vx {
namespace {

using test::read_file;
using test::TempDir;
using test::HeldLock;
using test::write_file;

TEST(LockedFile, ScreenFileIsCreatedAndTruncated) {
  TempDir dir;
  LockedFile file;
  ASSERT_TRUE(file.open_screen(dir.file("new.txt").c_str()));
  EXPECT_EQ(file.write_all("abc", 3), 0);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(read_file(dir.file("new.txt")), "abc");

  ASSERT_TRUE(file.open_screen(dir.file("new.txt").c_str()));
  file.close();
  EXPECT_EQ(read_file(dir.file("new.txt")), "");
}

TEST(LockedFile, ScreenFileHeldByAnotherIsRefusedAndKeepsItsContent) {
  TempDir dir;
  write_file(dir.file("held.txt"), "keep me");
  for (int operation : {LOCK_SH, LOCK_EX}) {
    HeldLock lock(dir.file("held.txt"), operation);
    ASSERT_TRUE(lock.locked());
    LockedFile file;
    EXPECT_FALSE(file.open_screen(dir.file("held.txt").c_str()));
    EXPECT_EQ(read_file(dir.file("held.txt")), "keep me");
  }
}

TEST(LockedFile, SameScreenFileTwiceIsRefusedTheSecondTime) {
  TempDir dir;
  LockedFile first;
  LockedFile second;
  ASSERT_TRUE(first.open_screen(dir.file("twice.txt").c_str()));
  EXPECT_FALSE(second.open_screen(dir.file("twice.txt").c_str()));
  // Also through a second name.
  ASSERT_EQ(link(dir.file("twice.txt").c_str(), dir.file("alias.txt").c_str()), 0);
  EXPECT_FALSE(second.open_screen(dir.file("alias.txt").c_str()));
}

TEST(LockedFile, ScreenPathsThatCannotBeFiles) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  LockedFile file;
  EXPECT_FALSE(file.open_screen(dir.path().c_str())) << "a directory";
  EXPECT_FALSE(file.open_screen(dir.file("missing/x.txt").c_str())) << "a missing directory";
  EXPECT_FALSE(file.open_screen(dir.file("fifo").c_str())) << "a FIFO with no reader must not hang";
  EXPECT_FALSE(file.open_screen("")) << "an empty path";
}

TEST(LockedFile, DevicesAreWrittenAsStreamsWithoutALock) {
  LockedFile first;
  LockedFile second;
  ASSERT_TRUE(first.open_screen("/dev/null"));
  ASSERT_TRUE(second.open_screen("/dev/null"));
  EXPECT_EQ(first.write_all("x", 1), 0);
}

TEST(LockedFile, ScoreFileSharedLockAllowsOtherReadersButNotAWriterLock) {
  TempDir dir;
  write_file(dir.file("VEXO.SCR"), "data");
  {
    HeldLock reader(dir.file("VEXO.SCR"), LOCK_SH);
    ASSERT_TRUE(reader.locked());
    LockedFile shared;
    EXPECT_TRUE(shared.open_score(dir.file("VEXO.SCR").c_str(), ShareMode::deny_none));
    LockedFile exclusive;
    EXPECT_FALSE(exclusive.open_score(dir.file("VEXO.SCR").c_str(), ShareMode::deny_read_write));
  }
  HeldLock writer(dir.file("VEXO.SCR"), LOCK_EX);
  ASSERT_TRUE(writer.locked());
  LockedFile shared;
  EXPECT_FALSE(shared.open_score(dir.file("VEXO.SCR").c_str(), ShareMode::deny_none));
}

TEST(LockedFile, ScoreFileMustBeARegularFile) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  LockedFile file;
  EXPECT_FALSE(file.open_score(dir.path().c_str(), ShareMode::deny_none));
  EXPECT_FALSE(file.open_score(dir.file("fifo").c_str(), ShareMode::deny_none));
  EXPECT_FALSE(file.open_score("/dev/zero", ShareMode::deny_none));
  EXPECT_FALSE(file.open_score(dir.file("missing").c_str(), ShareMode::deny_none));
}

TEST(LockedFile, ScoreFileReadsAndRewinds) {
  TempDir dir;
  write_file(dir.file("s"), "abcdef");
  LockedFile file;
  ASSERT_TRUE(file.open_score(dir.file("s").c_str(), ShareMode::deny_none));
  unsigned char buffer[4];
  EXPECT_EQ(file.read(buffer, 4), 4);
  EXPECT_EQ(file.read(buffer, 4), 2);
  EXPECT_EQ(file.read(buffer, 4), 0);
  file.rewind();
  EXPECT_EQ(file.read(buffer, 4), 4);
  EXPECT_EQ(buffer[0], 'a');
}

TEST(LockedFile, ConfigurationMayBeAnythingReadableButADirectory) {
  TempDir dir;
  write_file(dir.file("cfg"), "x");
  LockedFile file;
  EXPECT_TRUE(file.open_config(dir.file("cfg").c_str()));
  EXPECT_TRUE(file.open_config("/dev/null"));
  EXPECT_FALSE(file.open_config(dir.path().c_str()));
  EXPECT_FALSE(file.open_config(dir.file("missing").c_str()));
}

}  // namespace
}  // namespace vx
