/*
 * Checks how score files are read, one record at a time for the single files and in repeatable
 * passes for the lists. Most tests fill an in-memory file set, let a ScoreReader work on it, and
 * then look at the records, the text it printed and the log of opens and closes. Missing, empty
 * and cut files give the fallback record or fewer rows, while a file that exists but cannot be
 * read stops the reader for good. A list is opened, passed over, rewound for a second pass and
 * closed, in that order. The last test repeats the lock rules with real files.
 */
#include "scores/score_files.h"

#ifndef _WIN32
#include <sys/file.h>
#include <unistd.h>

#include "support/held_lock.h"
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/memory_files.h"
#include "support/test_support.h"

namespace vx {
namespace {

using test::RecordBytes;

// `reader` is built from `files` and `out` and must stay declared after them: members are
// initialised in the order of their declaration and destroyed in reverse.
struct Fixture {
  MemoryFiles files;
  StringTarget out;
  ScoreReader reader{files, out};

  // Every record name one pass over the list gives.
  std::vector<std::string> pass(ScoreList list) {
    std::vector<std::string> names;
    // The count is tested before the read, so a full pass stops without trying an eleventh record.
    // A read that returns false ends the pass earlier.
    for (int i = 0; i < ScoreReader::kMaxListRows && reader.read_next_score(list); ++i) {
      // The name is copied into a string of its own, since the next read replaces the current
      // record.
      names.emplace_back(reader.current_score().user_name);
    }
    return names;
  }
};

// The fixture starts with no files, so the open itself fails. That prints a line but does not stop
// later reads, as the "missing" case further down shows.
TEST(ScoreFiles, MissingSingleFileGivesTheFallbackAndOneErrorLine) {
  Fixture f;
  ScoreRecord r = f.reader.read_single_score(kLastMonthFile);
  EXPECT_STREQ(r.user_name, "NoOneYet");
  EXPECT_EQ(f.out.data, "\nError Opening Score Data File VEXO.MB4\n");
}

TEST(ScoreFiles, SingleFileUsesOnlyItsFirstRecord) {
  Fixture f;
  RecordBytes first;
  first.name = "First";
  RecordBytes second;
  second.name = "Second";
  f.files.files[kAllTimeFile] = first.bytes() + second.bytes();
  EXPECT_STREQ(f.reader.read_single_score(kAllTimeFile).user_name, "First");
  EXPECT_EQ(f.out.data, "");
  // One open and one close: the file is closed again although its second record was never used.
  EXPECT_EQ(f.files.log, (std::vector<std::string>{"open VALLTIME.DAT", "close VALLTIME.DAT"}));
}

// Here the open succeeds and only the read comes up short, which is why no error line is printed.
TEST(ScoreFiles, EmptySingleFileGivesTheFallbackWithoutAnErrorLine) {
  Fixture f;
  f.files.files[kAllTimeFile] = "";
  EXPECT_STREQ(f.reader.read_single_score(kAllTimeFile).user_name, "NoOneYet");
  EXPECT_EQ(f.out.data, "");
}

TEST(ScoreFiles, ASingleFileCutShortGivesTheFallbackWithoutAnErrorLine) {
  RecordBytes r;
  r.name = "Short";
  r.games_played = 77;
  const std::string whole = r.bytes();
  // These are the lengths 0 to 195, each too short for a record of 196 bytes. The longer ones
  // already hold the complete name, and still nothing of it may show.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    Fixture f;
    f.files.files[kLastMonthFile] = whole.substr(0, length);
    EXPECT_STREQ(f.reader.read_single_score(kLastMonthFile).user_name, "NoOneYet") << length << " bytes";
    EXPECT_EQ(f.out.data, "");
  }
  // With its last byte the same record is accepted, so the fallbacks above were due to the cut
  // alone.
  Fixture f;
  f.files.files[kLastMonthFile] = whole;
  EXPECT_EQ(f.reader.read_single_score(kLastMonthFile).games_played, 77u);
}

TEST(ScoreFiles, ARecordThatArrivesInPiecesIsWhole) {
  RecordBytes r;
  r.name = "Pieces";
  r.games_played = 4242;
  // For one record of 196 bytes, pieces of 1 and 7 divide it evenly, into 196 and 28 reads, while
  // 195 leaves a single byte for a second read. A reader that took the first short read for the
  // end of the file would fail on all three.
  for (std::size_t piece : {1u, 7u, 195u}) {
    SCOPED_TRACE(piece);
    Fixture f;
    f.files.read_piece = piece;
    f.files.files[kAllTimeFile] = r.bytes();
    f.files.files[kTopTenFile] = test::numbered_records(2);
    ScoreRecord single = f.reader.read_single_score(kAllTimeFile);
    EXPECT_STREQ(single.user_name, "Pieces");
    EXPECT_EQ(single.games_played, 4242u);
    EXPECT_EQ(f.pass(f.reader.open_score_list(kTopTenFile)), (std::vector<std::string>{"Player 1", "Player 2"}));
  }
}

TEST(ScoreFiles, AListCutAtEveryLengthGivesItsWholeRecordsInBothPasses) {
  const std::string three = test::numbered_records(3);
  const std::vector<std::string> names = {"Player 1", "Player 2", "Player 3"};
  for (std::size_t piece : {0u, 50u}) {
    // The lengths run from 0 to 588, so they take in the cuts at a record's edge as well as those
    // one byte to either side. Pieces of 50 do not line up with the records: 196 is three pieces
    // and 46 bytes.
    for (std::size_t length = 0; length <= three.size(); ++length) {
      SCOPED_TRACE(testing::Message() << length << " bytes, pieces of " << piece);
      Fixture f;
      f.files.read_piece = piece;
      f.files.files[kSingleGameFile] = three.substr(0, length);
      // The division drops a partial record: 195 bytes give no name, 196 give one, 400 give two
      // and 588 give all three.
      const std::vector<std::string> whole(names.begin(), names.begin() + static_cast<long>(length / 196));
      ScoreList list = f.reader.open_score_list(kSingleGameFile);
      EXPECT_EQ(f.pass(list), whole);
      // The first pass may have ended inside a partial record. The rewind must clear that state
      // too, or the second pass would start out of step.
      f.reader.rewind_score_list(list);
      EXPECT_EQ(f.pass(list), whole);
      EXPECT_EQ(f.out.data, "");
    }
  }
}

// The stop comes from the count in pass(), so Player 11 and Player 12 are never asked for.
TEST(ScoreFiles, ListPassStopsAfterTenRecords) {
  Fixture f;
  f.files.files[kTopTenFile] = test::numbered_records(12);
  ScoreList list = f.reader.open_score_list(kTopTenFile);
  std::vector<std::string> names = f.pass(list);
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), "Player 1");
  EXPECT_EQ(names.back(), "Player 10");
}

TEST(ScoreFiles, EmptyListGivesNoRowsAndNoMessage) {
  Fixture f;
  f.files.files[kTopTenFile] = "";
  EXPECT_TRUE(f.pass(f.reader.open_score_list(kTopTenFile)).empty());
  EXPECT_EQ(f.out.data, "");
}

TEST(ScoreFiles, ARecordCutShortEndsTheListInEveryPass) {
  Fixture f;
  RecordBytes fourth;
  fourth.name = "Fourth";
  // The file is 3 * 196 + 100 = 688 bytes long. The 100 bytes include the name "Fourth", which
  // must not appear as a row.
  f.files.files[kTopTenFile] = test::numbered_records(3) + fourth.bytes().substr(0, 100);
  ScoreList list = f.reader.open_score_list(kTopTenFile);
  const std::vector<std::string> three = {"Player 1", "Player 2", "Player 3"};
  EXPECT_EQ(f.pass(list), three);
  f.reader.rewind_score_list(list);
  EXPECT_EQ(f.pass(list), three);
}

TEST(ScoreFiles, NoRowHoldsBytesOfTwoRecords) {
  // The second list's only record is cut short right after its name: the
  // list buffer still holds the first list's record, which must not show
  // under the new name.
  Fixture f;
  RecordBytes top;
  top.name = "Top";
  top.games_played = 5;
  f.files.files[kTopTenFile] = top.bytes();
  RecordBytes single;
  single.name = "Single";
  f.files.files[kSingleGameFile] = single.bytes().substr(0, 40);
  ScoreList a = f.reader.open_score_list(kTopTenFile);
  // This pass is what the test rests on: it leaves Top's record in the list buffer before the
  // short record is read.
  EXPECT_EQ(f.pass(a), std::vector<std::string>{"Top"});
  f.reader.close_score_list(a);
  ScoreList b = f.reader.open_score_list(kSingleGameFile);
  EXPECT_TRUE(f.pass(b).empty());
}

TEST(ScoreFiles, RewindStartsASecondPassFromTheTop) {
  Fixture f;
  f.files.files[kSingleGameFile] = test::numbered_records(3);
  ScoreList list = f.reader.open_score_list(kSingleGameFile);
  EXPECT_EQ(f.pass(list).size(), 3u);
  f.reader.rewind_score_list(list);
  EXPECT_EQ(f.pass(list), (std::vector<std::string>{"Player 1", "Player 2", "Player 3"}));
}

// Reading, rewinding and closing a list that failed to open are all allowed and have no effect.
// The log has no close, because nothing was ever opened.
TEST(ScoreFiles, FailedListPrintsOnceAndThenDoesNothing) {
  Fixture f;
  ScoreList list = f.reader.open_score_list(kSingleGameFile);
  EXPECT_TRUE(list.failed());
  EXPECT_FALSE(f.reader.read_next_score(list));
  f.reader.rewind_score_list(list);
  f.reader.close_score_list(list);
  EXPECT_EQ(f.out.data, "\nError Opening Score Data File GAMEHIGH.DAT\n");
  EXPECT_EQ(f.files.log, (std::vector<std::string>{"open GAMEHIGH.DAT"}));
}

// A file that is there but cannot be opened, locked or read stops every
// later open and read, and says which and why; a missing file, a file cut
// short or empty is read as before.
TEST(ScoreFiles, AFileThatIsThereButCannotBeReadStopsTheReads) {
  RecordBytes record;
  record.name = "Player";
  struct Case {
    const char* how;
    std::function<void(MemoryFiles&)> set_up;
    const char* failed;  // nullptr: the reads go on
    // The expected errno value, or 0 where the failure has none, as with a file held by another
    // program.
    int error;
    // An empty reason is not compared.
    const char* reason;
  };
  const Case cases[] = {
      {"missing", [](MemoryFiles& f) { f.files.erase(kLastMonthFile); }, nullptr, 0, ""},
      {"cut short", [](MemoryFiles& f) { f.files[kLastMonthFile].resize(100); }, nullptr, 0, ""},
      {"empty", [](MemoryFiles& f) { f.files[kLastMonthFile].clear(); }, nullptr, 0, ""},
      {"no permission", [](MemoryFiles& f) { f.open_errors[kLastMonthFile] = EACCES; }, kLastMonthFile, EACCES, ""},
      {"a link loop", [](MemoryFiles& f) { f.open_errors[kLastMonthFile] = ELOOP; }, kLastMonthFile, ELOOP, ""},
      {"held by the game", [](MemoryFiles& f) { f.held.push_back(kLastMonthFile); }, kLastMonthFile, 0,
       kLockedByAnotherProgram},
      {"a failing read", [](MemoryFiles& f) { f.failing_reads.push_back(kLastMonthFile); }, kLastMonthFile, EIO, ""},
      {"a failing read of a list", [](MemoryFiles& f) { f.failing_reads.push_back(kTopTenFile); }, kTopTenFile, EIO,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Fixture f;
    // Every score file starts out good, so each case spoils only the one file that its set_up
    // touches.
    for (const char* name : kScoreFileNames) f.files.files[name] = record.bytes();
    c.set_up(f.files);
    // The order matters: a failure in the first file must stop the list and the all-time file, and
    // a failure in the list must stop the all-time file after it.
    f.reader.read_single_score(kLastMonthFile);
    ScoreList list = f.reader.open_score_list(kTopTenFile);
    std::vector<std::string> rows = f.pass(list);
    f.reader.close_score_list(list);
    f.reader.read_single_score(kAllTimeFile);
    if (c.failed == nullptr) {
      EXPECT_FALSE(f.reader.failed());
      EXPECT_EQ(rows, std::vector<std::string>{"Player"});
      continue;
    }
    ASSERT_TRUE(f.reader.failed());
    EXPECT_STREQ(f.reader.failed_name(), c.failed);
    EXPECT_EQ(f.reader.failure().error(), c.error);
    if (c.reason[0] != '\0') {
      EXPECT_EQ(f.reader.failure().what(), c.reason);
    }
    // This holds for both kinds of failure, since the list is either never read or is itself the
    // file whose read fails.
    EXPECT_TRUE(rows.empty());
    // Nothing is opened after the failure.
    EXPECT_TRUE(f.files.log.back().ends_with(c.failed)) << f.files.log.back();
  }
}

#ifndef _WIN32
// On disk: the all-time file is opened exclusively, so the game holding it
// (even for reading) makes it unavailable after the retries; the others
// are shared.
TEST(ScoreFiles, AllTimeFileHeldByTheGameGivesItsErrorLineAndStopsTheReads) {
  test::TempDir dir;
  RecordBytes r;
  r.name = "Held";
  test::write_file(dir.file(kAllTimeFile), r.bytes());
  test::write_file(dir.file(kLastMonthFile), r.bytes());
  // A flock belongs to the open file and not to the process, so the lock held here conflicts with
  // the reader's own even though both are in one process.
  test::HeldLock alltime(dir.file(kAllTimeFile), LOCK_SH);
  test::HeldLock last_month(dir.file(kLastMonthFile), LOCK_SH);
  ASSERT_TRUE(alltime.locked() && last_month.locked());

  // The score file names have no directory part, so DiskFiles finds them only from inside the
  // temporary directory.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  DiskFiles files;
  StringTarget out;
  ScoreReader reader(files, out);
  EXPECT_STREQ(reader.read_single_score(kLastMonthFile).user_name, "Held") << "shared with the game";
  EXPECT_FALSE(reader.failed());
  EXPECT_STREQ(reader.read_single_score(kAllTimeFile).user_name, "NoOneYet");
  EXPECT_TRUE(reader.failed());
  EXPECT_STREQ(reader.failed_name(), kAllTimeFile);
  EXPECT_EQ(reader.failure().what(), kLockedByAnotherProgram);
  EXPECT_EQ(out.data, "\nError Opening Score Data File VALLTIME.DAT\n");
  // Leaves the temporary directory before `dir` goes out of scope.
  ASSERT_EQ(chdir("/"), 0);
}
#endif

}  // namespace
}  // namespace vx
