/*
 * Checks the plain text screens against the shared expected lines, down to the CR LF line ends.
 * The fixture's stream collects output in a string that written() flushes and returns without
 * emptying, so output adds up within a test unless the test clears it.
 */
#include "bulletin/text_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bulletin/expected_screens.h"
#include "platform/files/memory_files.h"
#include "scores/score_row.h"
#include "support/test_support.h"

namespace vx {
namespace {

using namespace vx::test;

class TextWriterTest : public ::testing::Test {
 protected:
  std::string written() {
    out.flush();
    return target.data;
  }
  StringTarget target;
  TextOutputStream out{&target};
  TextScreenWriter writer{out};
};

TEST_F(TextWriterTest, HeadingBoxesHaveTheirFixedTitleSpacing) {
  for (const HeadingTitle& c : kHeadingTitles) {
    // Without this the second box would be compared together with the first.
    target.data.clear();
    writer.write_heading_box(c.kind);
    EXPECT_EQ(written(), crlf(text_heading_box(c.before, c.title, c.after)));
  }
}

// The heading box has five lines and the credit box three. A line is a space, 75 characters
// between two frame characters, and CR LF: 1 + 77 + 2 = 80.
TEST_F(TextWriterTest, EveryBoxLineIs80BytesOnDisk) {
  writer.write_heading_box(HeadingKind::top_ten);
  writer.write_credit_box();
  std::string all = written();
  ASSERT_EQ(all.size(), 8u * 80u);
  for (std::size_t i = 0; i < all.size(); i += 80) EXPECT_EQ(all.substr(i + 78, 2), "\r\n");
}

TEST_F(TextWriterTest, CreditBoxNamesTheGame) {
  writer.write_credit_box();
  EXPECT_EQ(written(), crlf(kTextCreditBox));
}

TEST_F(TextWriterTest, ScoreRowIsTheRowASpaceAndTheLineEnd) {
  writer.write_score_row(make_score_row(fallback_record()));
  // 13 spaces, the name, 14 spaces; the numbers in their columns.
  EXPECT_EQ(written(),
            "             NoOneYet              "
            "           0      0           0  00-00-0000 \r\n");
}

TEST_F(TextWriterTest, LongRowIsWrittenWhole) {
  ScoreRecord r = fallback_record();
  // Fills 36 bytes with no zero among them, one more than the 35 columns a name is centred in.
  std::memset(r.user_name, 'L', 36);
  r.games_won = -32768;
  writer.write_score_row(make_score_row(r));
  // No pads around a name of 36 characters; games won takes 6 columns.
  EXPECT_EQ(written(), std::string(36, 'L') + "           0  -32768           0  00-00-0000 \r\n");
}

TEST_F(TextWriterTest, EmitsNoEscapeAndNoHighByteButFrameCharacters) {
  for (HeadingKind k :
       {HeadingKind::alltime, HeadingKind::last_month, HeadingKind::top_ten, HeadingKind::single_game}) {
    writer.write_heading_box(k);
  }
  writer.write_credit_box();
  const std::string frame = "\xDA\xC4\xBF\xB3\xC0\xD9";
  for (char c : written()) {
    EXPECT_NE(c, '\x1B');
    // The cast is needed where char is signed: a frame byte such as 0xDA would be negative there
    // and skip the check.
    if (static_cast<unsigned char>(c) > 127) {
      EXPECT_NE(frame.find(c), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vx
