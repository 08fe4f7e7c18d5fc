#include "scores/score_files.h"

#ifndef _WIN32
#include <sys/file.h>
#include <unistd.h>

#include "support/detached_run.h"
#endif

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_files.h"
#include "support/test_support.h"

namespace vx {
namespace {

using test::RecordBytes;

struct Fixture {
  MemoryFiles files;
  StringTarget out;
  ScoreReader reader{files, out};

  // Every record name one pass over the list gives.
  std::vector<std::string> pass(ScoreList list) {
    std::vector<std::string> names;
    for (int i = 0; i < ScoreReader::kMaxListRows && reader.read_next_score(list); ++i) {
      names.emplace_back(reader.current_score().user_name);
    }
    return names;
  }
};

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
  EXPECT_EQ(f.files.log, (std::vector<std::string>{"open VALLTIME.DAT", "close VALLTIME.DAT"}));
}

TEST(ScoreFiles, EmptySingleFileGivesTheFallbackWithoutAnErrorLine) {
  Fixture f;
  f.files.files[kAllTimeFile] = "";
  EXPECT_STREQ(f.reader.read_single_score(kAllTimeFile).user_name, "NoOneYet");
  EXPECT_EQ(f.out.data, "");
}

TEST(ScoreFiles, ShortSingleFileIsZeroFilled) {
  Fixture f;
  RecordBytes r;
  r.name = "Short";
  r.filler = 0x55;
  r.games_played = 77;
  r.total_points = 0x01020304;
  r.games_won = 9;
  f.files.files[kLastMonthFile] = r.bytes().substr(0, 170);
  ScoreRecord got = f.reader.read_single_score(kLastMonthFile);
  EXPECT_STREQ(got.user_name, "Short");
  EXPECT_EQ(got.games_played, 77u);
  EXPECT_EQ(got.total_points, 0x0304u) << "two bytes read, two zero";
  EXPECT_EQ(got.games_won, 0);
}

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

TEST(ScoreFiles, ShortLastRecordTakesItsTailFromTheRecordBefore) {
  Fixture f;
  std::string three;
  for (int i = 1; i <= 3; ++i) {
    RecordBytes r;
    r.name = "R";
    r.name += std::to_string(i);
    r.games_played = static_cast<std::uint32_t>(i);
    r.total_points = static_cast<std::uint32_t>(1000 * i);
    three += r.bytes();
  }
  RecordBytes fourth;
  fourth.name = "Fourth";
  fourth.games_played = 99;
  f.files.files[kTopTenFile] = three + fourth.bytes().substr(0, 100);
  ScoreList list = f.reader.open_score_list(kTopTenFile);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.reader.read_next_score(list));
  ASSERT_TRUE(f.reader.read_next_score(list));
  ScoreRecord r = f.reader.current_score();
  EXPECT_STREQ(r.user_name, "Fourth");
  EXPECT_EQ(r.games_played, 3u) << "bytes 164 on come from the third record";
  EXPECT_EQ(r.total_points, 3000u);
  EXPECT_FALSE(f.reader.read_next_score(list));
}

TEST(ScoreFiles, TheListBufferIsSharedByBothListFiles) {
  Fixture f;
  RecordBytes top;
  top.name = "Top";
  top.games_played = 5;
  f.files.files[kTopTenFile] = top.bytes();
  RecordBytes single;
  single.name = "Single";
  f.files.files[kSingleGameFile] = single.bytes().substr(0, 40);
  ScoreList a = f.reader.open_score_list(kTopTenFile);
  f.pass(a);
  f.reader.close_score_list(a);
  ScoreList b = f.reader.open_score_list(kSingleGameFile);
  ASSERT_TRUE(f.reader.read_next_score(b));
  EXPECT_STREQ(f.reader.current_score().user_name, "Single");
  EXPECT_EQ(f.reader.current_score().games_played, 5u);
}

TEST(ScoreFiles, RewindStartsASecondPassFromTheTop) {
  Fixture f;
  f.files.files[kSingleGameFile] = test::numbered_records(3);
  ScoreList list = f.reader.open_score_list(kSingleGameFile);
  EXPECT_EQ(f.pass(list).size(), 3u);
  f.reader.rewind_score_list(list);
  EXPECT_EQ(f.pass(list), (std::vector<std::string>{"Player 1", "Player 2", "Player 3"}));
}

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

#ifndef _WIN32
// On disk: the all-time file is opened exclusively, so the game holding it
// (even for reading) makes it unavailable after the retries; the others
// are shared.
TEST(ScoreFiles, AllTimeFileHeldByTheGameGivesItsErrorLineAndTheFallback) {
  test::TempDir dir;
  RecordBytes r;
  r.name = "Held";
  test::write_file(dir.file(kAllTimeFile), r.bytes());
  test::write_file(dir.file(kLastMonthFile), r.bytes());
  test::HeldLock alltime(dir.file(kAllTimeFile), LOCK_SH);
  test::HeldLock last_month(dir.file(kLastMonthFile), LOCK_SH);
  ASSERT_TRUE(alltime.locked() && last_month.locked());

  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  DiskFiles files;
  StringTarget out;
  ScoreReader reader(files, out);
  EXPECT_STREQ(reader.read_single_score(kAllTimeFile).user_name, "NoOneYet");
  EXPECT_STREQ(reader.read_single_score(kLastMonthFile).user_name, "Held");
  EXPECT_EQ(out.data, "\nError Opening Score Data File VALLTIME.DAT\n");
  ASSERT_EQ(chdir("/"), 0);
}
#endif

}  // namespace
}  // namespace vx
