/*
 * Checks RIP screen output byte for byte. A table of 17 colour numbers goes through
 * convert_rip_colours, and the result is handed to a RipScreenWriter whose stream ends in a
 * string. The expected commands are put together from the shared titles, column labels and credit
 * text, with coordinates and colours as two-digit base 36 numbers. Score text is taken from the
 * row's own view, so these tests fix the commands around a row and not its column format.
 */
#include "bulletin/rip_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/expected_screens.h"
#include "platform/files/memory_files.h"
#include "support/test_support.h"

namespace vx {
namespace {

using namespace vx::test;

// values must not be longer than entries, as the loop takes its bound from values alone.
ColourTable table(std::vector<int> values) {
  ColourTable t;
  for (std::size_t i = 0; i < values.size(); ++i) t.entries[i] = static_cast<std::int16_t>(values[i]);
  return t;
}

// The first number is the background (40 gives 0); eight pairs of intensity and foreground follow.
// ANSI and RIP have the red and blue bits swapped, and intensity adds 8: the pair 1, 36 gives 3 +
// 8 = 0x0B. The eight roles all come out different, so a writer that mixes up two of them fails
// the screen tests.
const std::vector<int> kExample = {40, 1, 36, 0, 36, 1, 33, 0, 33, 1, 37, 1, 32, 0, 37, 1, 35};

// The nine entries the writer reads: background, then the eight roles.
std::vector<int> read_entries(const RipColourTable& rip) {
  std::vector<int> v;
  for (std::size_t p = 0; p <= 16; p += 2) v.push_back(rip.entries[p]);
  return v;
}

TEST(ConvertRipColours, ScansByValues) {
  struct Case {
    const char* what;
    std::vector<int> colours;
    std::vector<int> expected;  // background, then roles 1 to 8
  };
  // Changes go by index into the example, where odd indexes hold intensities: {5, 2} alters the
  // intensity of role 3, so its 0x0E becomes 0 and the other roles stay.
  auto with = [](std::vector<std::pair<std::size_t, int>> changes) {
    std::vector<int> v = kExample;
    for (auto [i, value] : changes) v[i] = value;
    return v;
  };
  const Case cases[] = {
      {"worked example", kExample, {0x00, 0x0B, 0x03, 0x0E, 0x06, 0x0F, 0x0A, 0x07, 0x0D}},
      {"background 44", with({{0, 44}}), {0x01, 0x0B, 0x03, 0x0E, 0x06, 0x0F, 0x0A, 0x07, 0x0D}},
      {"foreground 38", with({{4, 38}}), {0x00, 0x0B, 0x00, 0x0E, 0x06, 0x0F, 0x0A, 0x07, 0x0D}},
      {"intensity 2", with({{5, 2}}), {0x00, 0x0B, 0x03, 0x00, 0x06, 0x0F, 0x0A, 0x07, 0x0D}},
      {"background 0", with({{0, 0}}), {0x00, 0x00, 0x03, 0x0E, 0x06, 0x0F, 0x0A, 0x07, 0x0D}},
      {"background 1", with({{0, 1}}), {0x00, 0x00, 0x03, 0x0E, 0x06, 0x0F, 0x0A, 0x07, 0x0D}},
      {"pair 8 as 5 and 1", with({{15, 5}, {16, 1}}), {0x00, 0x0B, 0x03, 0x0E, 0x06, 0x0F, 0x0A, 0x07, 0x00}},
      {"all normal colours", {47, 0, 30, 0, 31, 0, 32, 0, 33, 0, 34, 0, 35, 0, 36, 0, 37}, {7, 0, 4, 2, 6, 1, 5, 3, 7}},
      {"all bright colours",
       {40, 1, 30, 1, 31, 1, 32, 1, 33, 1, 34, 1, 35, 1, 36, 1, 37},
       {0, 8, 12, 10, 14, 9, 13, 11, 15}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_entries(convert_rip_colours(table(c.colours))), c.expected) << c.what;
  }
}

// Index 16 is the last value, so no foreground can follow the 1 found there. The loop looks at the
// odd entries too, which read_entries skips.
TEST(ConvertRipColours, AnIntensityInTheLastEntryEndsTheScan) {
  std::vector<int> v(17, 0);
  v[16] = 1;
  RipColourTable rip = convert_rip_colours(table(v));
  for (std::uint16_t e : rip.entries) EXPECT_EQ(e, 0);
}

// Both arguments are two-digit colours. Below 16 a base 36 digit looks the same as a hexadecimal
// one, so role 5's 0x0F appears as 0F.
std::string style(const std::string& label, const std::string& surface) {
  return "!|1B000002007403" + label + "000F08" + surface + "00000F07000000";
}

// Both labels are 75 characters wide, 39 + 22 + 14 and 10 + 62 + 3, which keeps the headings above
// their columns.
const std::string kColumnLabel1 = sp(39) + kColumns1 + sp(14);
const std::string kColumnLabel2 = sp(10) + kColumns2 + sp(3);

class RipWriterTest : public ::testing::Test {
 protected:
  // Clearing the target makes the next call return only what was written since, so a test can
  // check several writes in turn.
  std::string written() {
    out.flush();
    std::string s = target.data;
    target.data.clear();
    return s;
  }
  // Members are built in the order declared: out takes target's address, and writer takes out and
  // colours, so writer has to come last.
  StringTarget target;
  TextOutputStream out{&target};
  RipColourTable colours = convert_rip_colours(table(kExample));
  RipScreenWriter writer{out, colours};
};

ScoreRow row_named(const std::string& name) {
  RecordBytes r;
  r.name = name;
  r.games_played = 12;
  r.date_year = 1996;
  std::string b = r.bytes();
  return make_score_row(decode_score_record(reinterpret_cast<const unsigned char*>(b.data())));
}

// The eleven pieces make ten lines, because the first column label button ends without a line end
// and the second follows it directly.
TEST_F(RipWriterTest, HighScoreScreenHasItsElevenOutputs) {
  ScoreRow alltime = row_named("Captain Crunch");
  ScoreRow last_month = make_score_row(fallback_record());
  writer.write_high_score_screen(alltime, last_month);
  std::string expected;
  expected += "!|1K|w0010271610|W00|=00000001|S0100|B0A08HI6W|Y00000100\n";
  expected +=
      "!|c0B|L0K0G0K28|L0K0GH80G|c03|LH80GH828|LH8280K28|c0B|L0K340K4W|L0K34H834|c03|LH834H84W|LH84W0K4W"
      "|c0E|L0K5S0K6O|L0K5SH85S|c06|LH85SH86O|LH86O0K6O\n";
  expected += style("07", "00") + "|1U0K2GH82W0000<>" + std::string(alltime.view()) + "  <>\n";
  expected += style("07", "00") + "|1U0K54H85K0000<>" + std::string(last_month.view()) + "  <>\n";
  expected += style("0F", "00") + "|1U0U0OGY140000<>Alltime High Score for Vexo Card Game v1.10<>\n";
  // No style command comes before this button: it keeps the 0F style set for the title above. The
  // second pair of column labels relies on the 0A style in the same way.
  expected += "!|1U0U3CGY3S0000<>Last Month's High Score for Vexo Card Game v1.10<>\n";
  expected += style("0A", "00") + "|1U0U14GY1K0000<>" + kColumnLabel1 + "<>";
  expected += "|1U0U1KGY200000<>" + kColumnLabel2 + "<>\n";
  expected += "!|1U0U3SGY480000<>" + kColumnLabel1 + "<>\n";
  expected += "!|1U0U48GY4O0000<>" + kColumnLabel2 + "<>\n";
  expected += style("0D", "00") + "|1U0U60GY6G0000<>" + kCredit + "<>\n";
  EXPECT_EQ(written(), crlf(expected));
}

TEST_F(RipWriterTest, ListScreenHeadsDifferOnlyInTheirTitle) {
  for (auto [screen, title] :
       {std::pair{ListScreen::top_ten, kTopTenTitle}, {ListScreen::single_game, kSingleGameTitle}}) {
    writer.write_list_screen_head(screen);
    std::string expected;
    expected += "!|1K|w0012271610|W00|=00000001|S0100|B0A08HI88|Y00000100\n";
    expected += "!|c0B|L0K0G0K28|L0K0GH80G|c03|LH80GH828|LH8280K28|c0E|L0K740K80|L0K74H874|c06|LH874H880|LH8800K80\n";
    expected += style("0F", "00") + "|1U0U0OGY140000<>" + title + "<>\n";
    expected += style("0A", "00") + "|1U0U14GY1K0000<>" + kColumnLabel1 + "<>";
    expected += "|1U0U1KGY200000<>" + kColumnLabel2 + "<>\n";
    EXPECT_EQ(written(), crlf(expected));
  }
}

TEST_F(RipWriterTest, ListRowsUseTheirPrefixes) {
  // The digits after 1U are left, top, right and bottom. Row 0 spans 2G to 2W, that is 88 to 104,
  // and each later row starts 16 lower, so row 9 starts at 88 + 9 * 16 = 232, written 6G. Index 0
  // is null because that row also carries the style, which the other nine rely on.
  const char* prefixes[10] = {nullptr,
                              "!|1U0K2WH83C0000",
                              "!|1U0K3CH83S0000",
                              "!|1U0K3SH8480000",
                              "!|1U0K48H84O0000",
                              "!|1U0K4OH8540000",
                              "!|1U0K54H85K0000",
                              "!|1U0K5KH8600000",
                              "!|1U0K60H86G0000",
                              "!|1U0K6GH86W0000"};
  ScoreRow row = row_named("Kat");
  for (int i = 0; i < 10; ++i) {
    writer.write_list_row(i, row);
    std::string prefix = i == 0 ? style("07", "00") + "|1U0K2GH82W0000" : std::string(prefixes[i]);
    EXPECT_EQ(written(), prefix + "<>" + std::string(row.view()) + "  <>\r\n") << i;
  }
}

TEST_F(RipWriterTest, TailIsTheCreditButton) {
  writer.write_list_screen_tail();
  EXPECT_EQ(written(), style("0D", "00") + "|1U0U7CGY7S0000<>" + kCredit + "<>\r\n");
}

TEST_F(RipWriterTest, LabelQuotesBackslashBarAndBangButPadsFollowTheStoredName) {
  ScoreRow row = row_named("a|b!c\\d");
  ASSERT_EQ(std::string(row.view().substr(0, 15)), sp(14) + "a");
  writer.write_list_row(1, row);
  std::string label = std::string(row.view());
  // The stored name has 7 characters, so 28 spaces are split 14 and 14. Quoting adds three
  // backslashes afterwards; padding the quoted name of 10 would give 12 and 13 instead.
  std::string quoted = sp(14) + "a\\|b\\!c\\\\d" + sp(14) + label.substr(35);
  EXPECT_EQ(written(), "!|1U0K2WH83C0000<>" + quoted + "  <>\r\n");
}

TEST_F(RipWriterTest, BackgroundCodeReachesEveryFillAndSurface) {
  std::vector<int> v = kExample;
  v[0] = 44;
  RipColourTable blue = convert_rip_colours(table(v));
  RipScreenWriter w(out, blue);
  w.write_high_score_screen(row_named("A"), row_named("B"));
  std::string got = written();
  EXPECT_NE(got.find("|S0101|"), std::string::npos);
  std::size_t styles = 0;
  // The searched prefix is 16 characters and the label colour 2, so the fixed colours start at 18
  // and the surface at 24. The five styles are one for each of the two rows, then one each for the
  // titles, the column labels and the credit.
  for (std::size_t at = 0; (at = got.find("!|1B000002007403", at)) != std::string::npos; ++at) {
    EXPECT_EQ(got.substr(at + 18, 6), "000F08");
    EXPECT_EQ(got.substr(at + 24, 2), "01");
    ++styles;
  }
  EXPECT_EQ(styles, 5u);
}

}  // namespace
}  // namespace vx
