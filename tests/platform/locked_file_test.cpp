/*
 * Exercises LockedFile against real files, devices and locks held by other processes. Most tests
 * make a temporary directory, turn a path into a place with test::placed, open it as a screen,
 * score or configuration file, and then look at the status, the content or the locks another
 * process can still get. A screen file goes through open, empty, write and close in that order,
 * since the open alone keeps the old content. Open screen files are known across LockedFile
 * objects, so one object's open can make another's fail until the first is closed.
 */
#include "platform/files/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/trust_policy.h"
#include "support/file_place_of.h"
#include "support/held_lock.h"
#include "support/test_support.h"

namespace vx {
namespace {

using test::HeldLock;
using test::read_file;
using test::TempDir;
using test::write_file;

// Uses one object for two rounds, which also shows that it can be opened again after a close.
TEST(LockedFile, ScreenFileIsCreatedAndEmptiedOnlyWhenAsked) {
  TempDir dir;
  LockedFile file;
  ASSERT_TRUE(file.open_screen(test::placed(dir.file("new.txt"))));
  EXPECT_TRUE(test::file_exists(dir.file("new.txt")));
  EXPECT_EQ(file.write_all("old", 3), 0);
  // The file was created by this object and keep_created was not called, yet the next open finds
  // "old" in it: an explicit, successful close leaves a created file in place.
  EXPECT_TRUE(file.close().ok());

  ASSERT_TRUE(file.open_screen(test::placed(dir.file("new.txt"))));
  EXPECT_EQ(read_file(dir.file("new.txt")), "old") << "the open alone keeps the content";
  ASSERT_TRUE(file.empty());
  EXPECT_EQ(read_file(dir.file("new.txt")), "");
  EXPECT_EQ(file.write_all("abc", 3), 0);
  EXPECT_TRUE(file.close().ok());
  EXPECT_EQ(read_file(dir.file("new.txt")), "abc");
}

// A screen file that the open created goes with the object unless it was
// kept, as a failed run removes it; one that was there stays.
TEST(LockedFile, ACreatedScreenFileNeverKeptGoesWithTheObject) {
  TempDir dir;
  {
    // The inner scope ends the object's life before the check that follows, because the removal
    // happens in the destructor.
    LockedFile file;
    ASSERT_TRUE(file.open_screen(test::placed(dir.file("dropped.txt"))));
    EXPECT_TRUE(file.created());
  }
  EXPECT_FALSE(test::file_exists(dir.file("dropped.txt")));
  {
    LockedFile file;
    ASSERT_TRUE(file.open_screen(test::placed(dir.file("kept.txt"))));
    EXPECT_EQ(file.write_all("new", 3), 0);
    // Called without a close, so the destructor ends this object, and it has to leave both the
    // file and what was written to it.
    file.keep_created();
  }
  EXPECT_EQ(read_file(dir.file("kept.txt")), "new");
  write_file(dir.file("old.txt"), "old");
  {
    LockedFile file;
    ASSERT_TRUE(file.open_screen(test::placed(dir.file("old.txt"))));
    EXPECT_FALSE(file.created());
  }
  EXPECT_EQ(read_file(dir.file("old.txt")), "old");
}

#ifndef _WIN32
// A screen file that the open created is removed from the directory it
// was made in, which the file keeps with its place, never by the path:
// once that directory was renamed and another put in its place, the one
// at the path is not touched.
TEST(LockedFile, ACreatedScreenFileIsRemovedFromTheDirectoryItWasMadeIn) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("d"));
  {
    LockedFile file;
    ASSERT_TRUE(file.open_screen(test::placed(dir.file("d/new.txt"))));
    // The directory is renamed while the file is open. A removal by path would now delete the
    // other file in the new d and leave moved/new.txt behind; the two checks after the scope tell
    // these outcomes apart.
    std::filesystem::rename(dir.file("d"), dir.file("moved"));
    std::filesystem::create_directory(dir.file("d"));
    write_file(dir.file("d/new.txt"), "another file");
  }
  EXPECT_FALSE(test::file_exists(dir.file("moved/new.txt")));
  EXPECT_EQ(read_file(dir.file("d/new.txt")), "another file");
}
#endif

TEST(LockedFile, ScreenFileHeldByAnotherIsRefusedAndKeepsItsContent) {
  TempDir dir;
  write_file(dir.file("held.txt"), "keep me");
  // A shared lock is enough to refuse a screen file, because writing needs the file to itself. The
  // old text must survive, so nothing may be emptied before the lock is granted.
  for (int operation : {LOCK_SH, LOCK_EX}) {
    HeldLock lock(dir.file("held.txt"), operation);
    ASSERT_TRUE(lock.locked());
    LockedFile file;
    Status opened = file.open_screen(test::placed(dir.file("held.txt")));
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(opened.message(), kLockedByAnotherProgram);
    EXPECT_EQ(read_file(dir.file("held.txt")), "keep me");
  }
}

// Record locks as DOS emulators and BBS programs take them, each held by
// another process: the whole file, the byte at 2^32 only, the six bytes
// from 2^32; classic and open-file-description locks; read and write.
struct RecordLockCase {
  short type;
  // In bytes, as fcntl takes them: a length of 0 reaches to the end of the file however far it
  // grows, so 0 and 0 cover the whole file.
  long long start, length;
  test::HeldRecordLock::Kind kind;
};

// Gives 12 cases: two kinds of lock, two types and three ranges.
std::vector<RecordLockCase> record_lock_cases() {
  std::vector<RecordLockCase> cases;
  for (auto kind : {test::HeldRecordLock::classic, test::HeldRecordLock::open_file_description}) {
    for (short type : {static_cast<short>(F_RDLCK), static_cast<short>(F_WRLCK)}) {
      cases.push_back({type, 0, 0, kind});
      // The offset is 4294967296, far past the end of the 7-byte test file; record locks may lie
      // there. The LL suffix is needed, as shifting a 32-bit int by 32 is undefined.
      cases.push_back({type, 1LL << 32, 1, kind});
      cases.push_back({type, 1LL << 32, 6, kind});
    }
  }
  return cases;
}

// Names a case in failure messages, for example "write lock at 4294967296+6 (OFD)".
std::string describe(const RecordLockCase& c) {
  return std::string(c.type == F_RDLCK ? "read" : "write") + " lock at " + std::to_string(c.start) + "+" +
         std::to_string(c.length) + (c.kind == test::HeldRecordLock::classic ? " (classic)" : " (OFD)");
}

TEST(LockedFile, RecordLocksOfOtherProgramsAreSeen) {
  TempDir dir;
  write_file(dir.file("f"), "keep me");
  for (const RecordLockCase& c : record_lock_cases()) {
    // Another process has to hold the lock, since a process's own classic record locks never
    // conflict with what it asks for itself.
    test::HeldRecordLock held(dir.file("f"), c.type, c.start, c.length, c.kind);
    ASSERT_TRUE(held.locked()) << describe(c);
    bool write_lock = c.type == F_WRLCK;
    LockedFile screen;
    Status opened = screen.open_screen(test::placed(dir.file("f")));
    EXPECT_EQ(opened.message(), kLockedByAnotherProgram) << "screen file, " << describe(c);
    LockedFile alltime;
    // Refused beside a read lock too, although the next test shows that this mode itself leaves
    // only a read lock, which alone would not conflict.
    EXPECT_EQ(alltime.open_score(test::placed(dir.file("f")), ShareMode::deny_read_write).message(),
              kLockedByAnotherProgram)
        << "deny read and write, " << describe(c);
    LockedFile shared;
    // The mode that denies nothing gets along with another program's read lock and gives way only
    // to a write lock.
    EXPECT_EQ(shared.open_score(test::placed(dir.file("f")), ShareMode::deny_none).ok(), !write_lock)
        << "deny none, " << describe(c);
    EXPECT_EQ(read_file(dir.file("f")), "keep me");
  }
}

// The reverse of the test above: this process holds the file and another one tries for a lock.
// What the other can still get tells which kind is held.
TEST(LockedFile, OtherProgramsSeeTheRecordLocksThisOneHolds) {
  TempDir dir;
  write_file(dir.file("screen"), "");
  write_file(dir.file("VALLTIME.DAT"), "x");
  write_file(dir.file("VEXO.SCR"), "x");
  using Held = test::HeldRecordLock;
  for (Held::Kind kind : {Held::classic, Held::open_file_description}) {
    {
      LockedFile screen;
      ASSERT_TRUE(screen.open_screen(test::placed(dir.file("screen"))));
      // Even a read lock is refused, which only a write lock can cause. The probe asks for the
      // single byte at 2^32, so the lock must reach there although the file is empty.
      EXPECT_FALSE(Held(dir.file("screen"), F_RDLCK, 1LL << 32, 1, kind).locked()) << "a write lock";
    }
    EXPECT_TRUE(Held(dir.file("screen"), F_WRLCK, 0, 0, kind).locked()) << "released at the close";
    LockedFile alltime;
    ASSERT_TRUE(alltime.open_score(test::placed(dir.file("VALLTIME.DAT")), ShareMode::deny_read_write));
    // Read together with the next line: a write lock is refused and a read lock granted, so what
    // is held is a read lock.
    EXPECT_FALSE(Held(dir.file("VALLTIME.DAT"), F_WRLCK, 0, 0, kind).locked()) << "a read lock";
    EXPECT_TRUE(Held(dir.file("VALLTIME.DAT"), F_RDLCK, 0, 0, kind).locked());
    LockedFile shared;
    ASSERT_TRUE(shared.open_score(test::placed(dir.file("VEXO.SCR")), ShareMode::deny_none));
    EXPECT_TRUE(Held(dir.file("VEXO.SCR"), F_WRLCK, 0, 0, kind).locked()) << "no record lock at all";
  }
}

TEST(LockedFile, SameScreenFileTwiceIsRefusedTheSecondTime) {
  TempDir dir;
  LockedFile first;
  LockedFile second;
  ASSERT_TRUE(first.open_screen(test::placed(dir.file("twice.txt"))));
  // The message differs from the one for a lock held elsewhere, so the user learns that the same
  // file was named twice.
  EXPECT_EQ(second.open_screen(test::placed(dir.file("twice.txt"))).message(), kAlreadyOpenAsScreenFile);
  // Also through a second name, and as a score file.
  ASSERT_EQ(link(dir.file("twice.txt").c_str(), dir.file("alias.txt").c_str()), 0);
  // A hard link has another path but the same file behind it, so comparing names would not catch
  // it.
  EXPECT_EQ(second.open_screen(test::placed(dir.file("alias.txt"))).message(), kAlreadyOpenAsScreenFile);
  EXPECT_EQ(second.open_score(test::placed(dir.file("alias.txt")), ShareMode::deny_none).message(),
            kAlreadyOpenAsScreenFile);
  // Free again once the first is closed.
  EXPECT_TRUE(first.close().ok());
  EXPECT_TRUE(second.open_screen(test::placed(dir.file("alias.txt"))));
}

TEST(LockedFile, EveryOneOfTheMostScreenFilesARunHoldsIsKnownByIdentity) {
  // Three formats split into three files each: the last one opened is
  // refused a second time like the first.
  TempDir dir;
  // All of them stay open to the end of the test, which fills the number of screen files that are
  // remembered to its limit.
  LockedFile screens[kMaxScreenFiles];
  for (int i = 0; i < kMaxScreenFiles; ++i) {
    ASSERT_TRUE(screens[i].open_screen(test::placed(dir.file("screen" + std::to_string(i))))) << i;
  }
  // The first and the last are the edges: a list one entry short would still know number 0 and
  // miss kMaxScreenFiles - 1.
  for (int i : {0, kMaxScreenFiles - 1}) {
    std::string name = dir.file("screen" + std::to_string(i));
    LockedFile again;
    EXPECT_EQ(again.open_screen(test::placed(name)).message(), kAlreadyOpenAsScreenFile) << i;
    EXPECT_EQ(again.open_score(test::placed(name), ShareMode::deny_none).message(), kAlreadyOpenAsScreenFile) << i;
  }
}

TEST(LockedFile, ScreenPathsThatCannotBeFiles) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("sub"));
  LockedFile file;
  EXPECT_EQ(file.open_screen(test::placed(dir.file("sub"))).error(), EISDIR) << "a directory";
  EXPECT_EQ(file.open_screen(test::placed(dir.file("missing/x.txt"))).error(), ENOENT) << "a missing directory";
  // ENXIO is what a non-blocking open for writing gives when no process reads the FIFO; a blocking
  // open would wait for a reader.
  EXPECT_EQ(file.open_screen(test::placed(dir.file("fifo"))).error(), ENXIO) << "a FIFO with no reader must not hang";
  EXPECT_EQ(file.open_screen(test::placed("")).error(), ENOENT) << "an empty path";
}

TEST(LockedFile, DevicesAreWrittenAsStreamsWithoutALock) {
  LockedFile first;
  LockedFile second;
  ASSERT_TRUE(first.open_screen(test::placed("/dev/null")));
  // A regular file would be refused at this second open as already open; a character device is
  // left out of both the identity check and the locking.
  ASSERT_TRUE(second.open_screen(test::placed("/dev/null")));
  EXPECT_EQ(first.write_all("x", 1), 0);
}

TEST(LockedFile, ScoreFileSharedLockAllowsOtherReadersButNotAWriterLock) {
  TempDir dir;
  write_file(dir.file("VEXO.SCR"), "data");
  {
    HeldLock reader(dir.file("VEXO.SCR"), LOCK_SH);
    ASSERT_TRUE(reader.locked());
    LockedFile shared;
    EXPECT_TRUE(shared.open_score(test::placed(dir.file("VEXO.SCR")), ShareMode::deny_none));
    LockedFile exclusive;
    EXPECT_FALSE(exclusive.open_score(test::placed(dir.file("VEXO.SCR")), ShareMode::deny_read_write));
  }
  // The reader's scope has to end first, because an exclusive lock cannot be had while a shared
  // one is held.
  HeldLock writer(dir.file("VEXO.SCR"), LOCK_EX);
  ASSERT_TRUE(writer.locked());
  LockedFile shared;
  EXPECT_FALSE(shared.open_score(test::placed(dir.file("VEXO.SCR")), ShareMode::deny_none));
}

TEST(LockedFile, ScoreFileMustBeARegularFile) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  LockedFile file;
  EXPECT_FALSE(file.open_score(test::placed(dir.path()), ShareMode::deny_none));
  EXPECT_FALSE(file.open_score(test::placed(dir.file("fifo")), ShareMode::deny_none));
  // A character device that never ends would give a reader endless zeros, so the kind of file is
  // checked at the open.
  EXPECT_FALSE(file.open_score(test::placed("/dev/zero"), ShareMode::deny_none));
  EXPECT_FALSE(file.open_score(test::placed(dir.file("missing")), ShareMode::deny_none));
}

TEST(LockedFile, ScoreFileReadsAndRewinds) {
  TempDir dir;
  write_file(dir.file("s"), "abcdef");
  LockedFile file;
  ASSERT_TRUE(file.open_score(test::placed(dir.file("s")), ShareMode::deny_none));
  unsigned char buffer[4];
  EXPECT_EQ(file.read(buffer, 4), 4);
  // Six bytes through a buffer of four come as 4, then 2, then 0: a short count is the rest of the
  // file, and 0 is its end.
  EXPECT_EQ(file.read(buffer, 4), 2);
  EXPECT_EQ(file.read(buffer, 4), 0);
  file.rewind();
  EXPECT_EQ(file.read(buffer, 4), 4);
  EXPECT_EQ(buffer[0], 'a');
}

TEST(LockedFile, ConfigurationMayBeAnythingReadableButADirectory) {
  TempDir dir;
  write_file(dir.file("cfg"), "x");
  std::filesystem::create_directory(dir.file("sub"));
  LockedFile file;
  constexpr FileRole kConfig = FileRole::configuration;
  EXPECT_TRUE(file.open_config(test::placed(dir.file("cfg"), kConfig)));
  // A device is accepted here, unlike for a score file. The object still has the first file open
  // and takes the new one without a close in between.
  EXPECT_TRUE(file.open_config(test::placed("/dev/null", kConfig)));
  EXPECT_EQ(file.open_config(test::placed(dir.file("sub"), kConfig)).error(), EISDIR);
  EXPECT_EQ(file.open_config(test::placed(dir.file("missing"), kConfig)).error(), ENOENT);
}

}  // namespace
}  // namespace vx
