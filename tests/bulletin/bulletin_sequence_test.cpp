/*
 * Runs create_bulletins() over score files held in memory and checks what reaches the text, ANSI
 * and RIP outputs, the order in which the score files are used and the messages for missing ones.
 * The fixture holds the configuration, the files and a string behind each output; a test sets
 * these up, calls run() and compares the strings. run_split() does the same with nine streams, one
 * for each screen of each format, and its results must join up to the whole files. The fixture's
 * strings build up over repeated runs, so a test that loops clears the ones it reads.
 */
#include "bulletin/bulletin_sequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bulletin/expected_screens.h"
#include "platform/files/memory_files.h"
#include "scores/score_row.h"
#include "support/test_support.h"

namespace vx {
namespace {

using namespace vx::test;

// Goes through the stored bytes and the decoder, as a score file does, so the expected row has the
// values that survive storage. The string has to stay alive while the decoder reads through a
// pointer into it.
ScoreRow row_of(const RecordBytes& r) {
  std::string b = r.bytes();
  return make_score_row(decode_score_record(reinterpret_cast<const unsigned char*>(b.data())));
}

std::string text_row(const ScoreRow& row) { return std::string(row.view()) + " \n"; }

// The text rows of numbered_records(count): "Player 1" to "Player N".
std::string player_rows(int count) {
  std::string rows;
  for (int i = 1; i <= count; ++i) {
    RecordBytes r;
    r.name = "Player " + std::to_string(i);
    r.games_played = static_cast<std::uint32_t>(i);
    rows += text_row(row_of(r));
  }
  return rows;
}

// Runs the sequence over in-memory score files into the enabled outputs.
class SequenceTest : public ::testing::Test {
 protected:
  // NONE leaves out the header and footer altogether, so a test that sets neither sees bare
  // screens. The colours are set because some tests compare ANSI rows with their escapes.
  SequenceTest() {
    config.colours.entries = {40, 1, 36, 0, 36, 1, 33, 0, 33, 1, 37, 1, 32, 0, 37, 1, 35};
    set(config.screen_header, "NONE");
    set(config.screen_footer, "NONE");
  }
  static void set(char* setting, const std::string& value) { std::strcpy(setting, value.c_str()); }

  // A format that is switched off gets no stream at all, rather than one whose text is thrown
  // away. A stream that is given takes the three screens in turn. Without the flushes the targets
  // could lack what the streams still buffer. Nothing is cleared, so a second run appends.
  void run(bool text = true, bool ansi = true, bool rip = true) {
    ScreenOutputs outputs;
    if (text) outputs.text = &text_out;
    if (ansi) outputs.ansi = &ansi_out;
    if (rip) outputs.rip = &rip_out;
    ScoreReader reader(files, standard_output);
    create_bulletins(config, outputs, reader);
    text_out.flush();
    ansi_out.flush();
    rip_out.flush();
  }

  // The lists differ in length, three rows and two, so a mix-up of the two files shows. The single
  // records stay in the fixture for tests to build their expected rows from.
  void add_scores() {
    alltime.name = "Captain Crunch";
    alltime.games_played = 412;
    last_month.name = "Night Owl";
    last_month.games_played = 61;
    files.files[kAllTimeFile] = alltime.bytes();
    files.files[kLastMonthFile] = last_month.bytes();
    files.files[kTopTenFile] = numbered_records(3);
    files.files[kSingleGameFile] = numbered_records(2);
  }

  Configuration config;
  MemoryFiles files;
  StringTarget standard_output;
  StringTarget text_target, ansi_target, rip_target;
  TextOutputStream text_out{&text_target}, ansi_out{&ansi_target}, rip_out{&rip_target};
  RecordBytes alltime, last_month;
};

TEST_F(SequenceTest, TextScreenFileHoldsTheThreeScreensInOrder) {
  add_scores();
  set(config.screen_header, "HEADER");
  set(config.screen_footer, "FOOTER");
  run();
  const std::string players = player_rows(3), two_players = player_rows(2);
  // The first screen has two boxes, all-time and last month, under one header and above one credit
  // box; the lists have a screen each. The final FOOTER has no line end, while the earlier ones
  // do.
  std::string expected = "HEADER\n" + text_heading_box(HeadingKind::alltime) + text_row(row_of(alltime)) +
                         text_heading_box(HeadingKind::last_month) + text_row(row_of(last_month)) + kTextCreditBox +
                         "FOOTER\n" + "HEADER\n" + text_heading_box(HeadingKind::top_ten) + players + kTextCreditBox +
                         "FOOTER\n" + "HEADER\n" + text_heading_box(HeadingKind::single_game) + two_players +
                         kTextCreditBox + "FOOTER";
  EXPECT_EQ(text_target.data, crlf(expected));
  EXPECT_EQ(standard_output.data, "");
}

TEST_F(SequenceTest, OnlyTheTextFileEndsWithoutALineEndAfterItsFooter) {
  set(config.screen_footer, "FOOTER");
  run();
  EXPECT_TRUE(text_target.data.ends_with("\xD9\r\nFOOTER"));
  EXPECT_TRUE(ansi_target.data.ends_with(" \x1B[0m\r\nFOOTER\r\n"));
  EXPECT_TRUE(rip_target.data.ends_with("<>\r\nFOOTER\r\n"));
}

TEST_F(SequenceTest, NoneHeaderAndFooterPutTheScreensBackToBack) {
  run();
  EXPECT_TRUE(text_target.data.ends_with(crlf(kTextBottom)));
  EXPECT_TRUE(text_target.data.starts_with(crlf(kTextTop)));
  EXPECT_TRUE(ansi_target.data.ends_with("\xD9 \x1B[0m\r\n"));
  EXPECT_TRUE(rip_target.data.starts_with("!|1K|"));
}

TEST_F(SequenceTest, HeaderTextIsWrittenUnchanged) {
  // Lower-case "none" is written as text and an empty setting gives an empty line, unlike NONE,
  // which writes nothing. The percent signs would be altered if the header were ever used as a
  // printf format.
  for (std::string header : {std::string(""), std::string("none"), std::string("100% \x1B[1mfun\x1B[0m %s %d")}) {
    set(config.screen_header, header);
    text_target.data.clear();
    ansi_target.data.clear();
    rip_target.data.clear();
    run();
    std::string line = header + "\r\n";
    for (const std::string* file : {&text_target.data, &ansi_target.data, &rip_target.data}) {
      EXPECT_TRUE(file->starts_with(line)) << '"' << header << '"';
      std::size_t count = 0;
      // The header at the very start has no line end before it and is not counted, so three
      // screens give two hits. Stepping by one lets matches overlap, as they could with an empty
      // header, where the pattern is two line ends in a row.
      for (std::size_t at = 0; (at = file->find("\r\n" + line, at)) != std::string::npos; ++at) ++count;
      EXPECT_EQ(count, 2u) << "two more screens";
    }
  }
}

// A missing single record is replaced by the fallback row, while a missing list leaves its box
// without rows, so the credit box follows the heading directly. The messages come in reading
// order, VEXO.MB4 first, although the all-time box is the first on the screen.
TEST_F(SequenceTest, MissingScoreFilesAreReportedInOrderAndGiveFallbackAndEmptyLists) {
  run();
  EXPECT_EQ(standard_output.data,
            "\nError Opening Score Data File VEXO.MB4\n"
            "\nError Opening Score Data File VALLTIME.DAT\n"
            "\nError Opening Score Data File VEXO.SCR\n"
            "\nError Opening Score Data File GAMEHIGH.DAT\n");
  std::string fallback = text_row(make_score_row(fallback_record()));
  std::string expected = text_heading_box(HeadingKind::alltime) + fallback + text_heading_box(HeadingKind::last_month) +
                         fallback + kTextCreditBox + text_heading_box(HeadingKind::top_ten) + kTextCreditBox +
                         text_heading_box(HeadingKind::single_game) + kTextCreditBox;
  EXPECT_EQ(text_target.data, crlf(expected));
  // The RIP list screens: the column headings, then the credit button.
  EXPECT_NE(rip_target.data.find("Date   <>\r\n!|1B0000020074030D000F080000000F07000000|1U0U7CGY7S"),
            std::string::npos);
}

// One file is closed before the next is opened. The two list files are rewound because the RIP
// output reads them a second time; the single-record files need no rewind.
TEST_F(SequenceTest, ScoreFilesAreOpenedReadAndClosedInTheirOrder) {
  add_scores();
  run();
  EXPECT_EQ(files.log,
            (std::vector<std::string>{"open VEXO.MB4", "close VEXO.MB4", "open VALLTIME.DAT", "close VALLTIME.DAT",
                                      "open VEXO.SCR", "rewind VEXO.SCR", "close VEXO.SCR", "open GAMEHIGH.DAT",
                                      "rewind GAMEHIGH.DAT", "close GAMEHIGH.DAT"}));
}

// Reading does not depend on the outputs, so the message for the missing file still appears. That
// file is logged as opened but not as closed, and GAMEHIGH.DAT has no rewind, since no RIP pass
// follows.
TEST_F(SequenceTest, WithNoScreenFileTheScoreFilesAreStillRead) {
  add_scores();
  files.files.erase(kTopTenFile);
  run(false, false, false);
  EXPECT_EQ(files.log,
            (std::vector<std::string>{"open VEXO.MB4", "close VEXO.MB4", "open VALLTIME.DAT", "close VALLTIME.DAT",
                                      "open VEXO.SCR", "open GAMEHIGH.DAT", "close GAMEHIGH.DAT"}));
  EXPECT_EQ(standard_output.data, "\nError Opening Score Data File VEXO.SCR\n");
  EXPECT_EQ(text_target.data + ansi_target.data + rip_target.data, "");
}

TEST_F(SequenceTest, FifteenRecordsGiveTenRowsInEveryFile) {
  add_scores();
  files.files[kTopTenFile] = numbered_records(15);
  run();
  auto count = [](const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; ++at) ++n;
    return n;
  };
  EXPECT_EQ(count(text_target.data, "Player "), 10u + 2u);
  EXPECT_EQ(count(ansi_target.data, "Player "), 10u + 2u);
  EXPECT_EQ(count(rip_target.data, "Player "), 10u + 2u);
  // The counts do not tell which ten were shown; this rules out the eleventh record.
  EXPECT_EQ(count(text_target.data, "Player 11"), 0u);
  EXPECT_NE(rip_target.data.find("!|1U0K6GH86W0000<>"), std::string::npos);
}

TEST_F(SequenceTest, TheRipPassReadsTheListFileAgain) {
  add_scores();
  // Swaps the file's content at the rewind, the moment between the reading that the text output
  // shows and the one for RIP. The names in each output then tell which reading they came from.
  files.on_rewind = [this](const std::string& name) {
    if (name == kTopTenFile) {
      RecordBytes changed;
      changed.name = "Changed Meanwhile";
      files.files[kTopTenFile] = changed.bytes();
    }
  };
  run();
  EXPECT_EQ(text_target.data.find("Changed Meanwhile"), std::string::npos);
  // Player 3 is in the top ten list alone; the single game list stops at Player 2, so a hit cannot
  // come from there.
  EXPECT_NE(text_target.data.find("Player 3"), std::string::npos);
  EXPECT_NE(rip_target.data.find("Changed Meanwhile"), std::string::npos);
  EXPECT_EQ(rip_target.data.find("Player 3"), std::string::npos);
}

TEST_F(SequenceTest, EveryRipLineBeginsWithBangButHeaderAndFooter) {
  add_scores();
  set(config.screen_header, "HEAD");
  set(config.screen_footer, "FOOT");
  run();
  const std::string& rip = rip_target.data;
  // The loop below sees only lines that end in CR LF, so an unfinished last line would escape it
  // without this.
  ASSERT_TRUE(rip.ends_with("\r\n"));
  std::size_t lines = 0, headers = 0, footers = 0;
  for (std::size_t start = 0, end; (end = rip.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = rip.substr(start, end - start);
    ++lines;
    if (line == "HEAD") {
      ++headers;
    } else if (line == "FOOT") {
      ++footers;
    } else {
      EXPECT_EQ(line[0], '!') << line;
      // Lines are split at the CR LF pair, so a lone line feed or carriage return would be left
      // inside one.
      EXPECT_EQ(line.find('\n'), std::string::npos);
      EXPECT_EQ(line.find('\r'), std::string::npos);
    }
  }
  EXPECT_EQ(headers, 3u);
  EXPECT_EQ(footers, 3u);
  // 11 lines of the high score screen less its one join, 5 of each list head
  // less its join, the rows (3 and 2) and two tails, with header and footer.
  EXPECT_EQ(lines, 6u + 10u + (4u + 3u + 1u) + (4u + 2u + 1u));
}

// Each name as the all-time best, through all three writers: the text and
// ANSI rows show it after the control-byte and display-code rules; the RIP
// label also makes "<>", the backslash of "\|" and the '$' of "$WORD$"
// inert, then quotes '\', '|' and '!'. The pads are always those of the
// name as stored.
TEST_F(SequenceTest, HostileAndHarmlessNamesInEveryWriter) {
  struct Case {
    std::string name;
    std::string shown;  // in the text and ANSI rows
    std::string label;  // in the RIP label, as the file holds it
  };
  // Brings the seven characters before it to 34, so the left pad is (35 - 34) / 2 = 0 and the
  // name's '$' is the first character of the row. There the rows show it as '?', which they do not
  // do for the padded $COFF$.
  const std::string x27(27, 'x');
  // A name of 36 bytes made of separators alone. Broken up by spaces it becomes 54 bytes, so the
  // label grows well past the stored name.
  const std::string pairs18 = [] {
    std::string s;
    for (int i = 0; i < 18; ++i) s += "<>";
    return s;
  }();
  const std::string spaced18 = [] {
    std::string s;
    for (int i = 0; i < 18; ++i) s += "< >";
    return s;
  }();
  const Case cases[] = {
      // A bar right after a backslash.
      {"Evil\\|*", "Evil\\|*", "Evil?\\|*"},
      {"x\\\\|y", "x\\\\|y", "x\\\\?\\|y"},
      {"\\\\|", "\\\\|", "\\\\?\\|"},
      // Text variables, the closing '$' opening the next one.
      {"$DATE$ $TIME$", "$DATE$ $TIME$", "?DATE$ ?TIME$"},
      {"$COFF$", "$COFF$", "?COFF$"},
      {"$A$B$", "$A$B$", "?A?B$"},
      {"$$A$", "$$A$", "$?A$"},
      {"$_$", "$_$", "?_$"},
      {"a$b$", "a$b$", "a?b$"},
      // Button text separators.
      {"a<>b", "a<>b", "a< >b"},
      {"<<>>", "<<>>", "<< >>"},
      {"<><>", "<><>", "< >< >"},
      {"a<>>b<", "a<>>b<", "a< >>b<"},
      {pairs18, pairs18, spaced18},
      // With the display codes, judged after them.
      {"\\|UN", "\\?UN", "\\\\?UN"},
      {"|$DATE$", "?$DATE$", "??DATE$"},
      {"@$X$@", "?$X$?", "??X$?"},
      {"!\\|!", "!\\?!", "\\!\\\\?\\!"},
      {"$AB$CD$" + x27, "?AB$CD$" + x27, "?AB?CD$" + x27},
      {"|<>|", "|<>|", "\\|< >\\|"},
      {"\x1B<>\x1B$\x07$", "?<>?$?$", "?< >?$?$"},
      {"$A\x07"
       "B$",
       "$A?B$", "$A?B$"},
      {"~#HA", "?#HA", "?#HA"},
      {"~#MCG|", "?#MCG|", "?#MCG\\|"},
      // Harmless: single dollars, "$$", backslashes before anything but a bar.
      {"US$ 5", "US$ 5", "US$ 5"},
      {"$$", "$$", "$$"},
      {"$5", "$5", "$5"},
      {"$a b$", "$a b$", "$a b$"},
      {"$\x82$", "$\x82$", "$\x82$"},
      {"C:\\DOS", "C:\\DOS", "C:\\\\DOS"},
      {"a\\", "a\\", "a\\\\"},
      {"x|y", "x|y", "x\\|y"},
      {"a< >b", "a< >b", "a< >b"},
      {"<a>", "<a>", "<a>"},
      {"!Zer0Cool!", "!Zer0Cool!", "\\!Zer0Cool\\!"},
      {"~tilde~", "~tilde~", "~tilde~"},
  };
  for (const Case& c : cases) {
    // The rows replace characters one for one. The label below is put together by the stored
    // name's length, so a case that broke this would compare the wrong bytes.
    ASSERT_EQ(c.shown.size(), c.name.size()) << c.name;
    alltime = RecordBytes();
    alltime.name = c.name;
    alltime.games_played = 7;
    alltime.games_won = 3;
    alltime.total_points = 9870;
    alltime.date_part_1 = 12;
    alltime.date_part_2 = 18;
    alltime.date_year = 1996;
    files.files[kAllTimeFile] = alltime.bytes();
    for (StringTarget* t : {&text_target, &ansi_target, &rip_target}) t->data.clear();
    run();

    std::string row = expected_row(c.shown, 7, 3, 9870, 12, 18, 1996);
    EXPECT_NE(text_target.data.find("\r\n" + row + " \r\n"), std::string::npos) << c.name;
    EXPECT_NE(ansi_target.data.find("\r\n\x1B[0;0;37;40m" + row + " \x1B[0m\r\n"), std::string::npos) << c.name;
    // Half of what is free in 35 columns, rounded down: a<>b has 4 characters and gets 31 / 2 = 15
    // spaces. The comparison with 35 keeps the unsigned subtraction from wrapping for a name of
    // 36.
    std::size_t left = c.name.size() < 35 ? (35 - c.name.size()) / 2 : 0;
    // Puts the label form in place of the shown name and keeps the pads, so the line grows with
    // each added character: a< >b makes it one longer than the text row.
    std::string label = row.substr(0, left) + c.label + row.substr(left + c.name.size());
    EXPECT_NE(
        rip_target.data.find("\r\n!|1B00000200740307000F080000000F07000000|1U0K2GH82W0000<>" + label + "  <>\r\n"),
        std::string::npos)
        << c.name;
  }
}

// Each screen to a stream of its own: what the three files of every format
// hold, in the bulletins' order.
struct SplitScreens {
  // Index 0 is the high score screen, 1 the top ten list, 2 the single game list.
  std::string text[3], ansi[3], rip[3];
};

// The streams are laid out by format, three screens each: ANSI from 0, text from 3, RIP from 6, so
// format * 3 + screen finds one. A target is read only after its stream is flushed, and copied
// into the result because it ends with this function.
SplitScreens run_split(const Configuration& config, MemoryFiles& files) {
  StringTarget targets[9];
  TextOutputStream streams[9];
  for (int i = 0; i < 9; ++i) streams[i].attach(&targets[i]);
  ScreenOutputs outputs;
  outputs.ansi = ScreenStreams(&streams[0], &streams[1], &streams[2]);
  outputs.text = ScreenStreams(&streams[3], &streams[4], &streams[5]);
  outputs.rip = ScreenStreams(&streams[6], &streams[7], &streams[8]);
  StringTarget standard_output;
  ScoreReader reader(files, standard_output);
  create_bulletins(config, outputs, reader);
  SplitScreens split;
  for (int screen = 0; screen < 3; ++screen) {
    for (int format = 0; format < 3; ++format) {
      EXPECT_EQ(streams[format * 3 + screen].flush(), 0);
    }
    split.ansi[screen] = targets[screen].data;
    split.text[screen] = targets[3 + screen].data;
    split.rip[screen] = targets[6 + screen].data;
  }
  return split;
}

TEST_F(SequenceTest, SplitScreensHoldOneScreenEachWithHeaderAndFooter) {
  add_scores();
  set(config.screen_header, "HEADER");
  set(config.screen_footer, "FOOTER");
  SplitScreens split = run_split(config, files);
  const std::string players = player_rows(3), two_players = player_rows(2);
  EXPECT_EQ(split.text[0], crlf("HEADER\n" + text_heading_box(HeadingKind::alltime) + text_row(row_of(alltime)) +
                                text_heading_box(HeadingKind::last_month) + text_row(row_of(last_month)) +
                                kTextCreditBox + "FOOTER\n"));
  EXPECT_EQ(split.text[1],
            crlf("HEADER\n" + text_heading_box(HeadingKind::top_ten) + players + kTextCreditBox + "FOOTER\n"));
  // Only the last text file ends without a line end, as the whole file does.
  EXPECT_EQ(split.text[2],
            crlf("HEADER\n" + text_heading_box(HeadingKind::single_game) + two_players + kTextCreditBox + "FOOTER"));
  for (int screen = 0; screen < 3; ++screen) {
    SCOPED_TRACE(screen);
    EXPECT_TRUE(split.ansi[screen].starts_with("HEADER\r\n\x1B[")) << split.ansi[screen].substr(0, 20);
    EXPECT_TRUE(split.ansi[screen].ends_with("\xD9 \x1B[0m\r\nFOOTER\r\n"));
    // Every RIP screen is a scene of its own, begun by clearing the mouse
    // fields.
    EXPECT_TRUE(split.rip[screen].starts_with("HEADER\r\n!|1K|w00")) << split.rip[screen].substr(0, 20);
    EXPECT_TRUE(split.rip[screen].ends_with("<>\r\nFOOTER\r\n"));
    // HEADER and its line end take 8 bytes, so the opening !|1K stands at 8 and a search from 10
    // can find only a second one.
    EXPECT_EQ(split.rip[screen].find("!|1K", 10), std::string::npos) << "one scene per file";
  }
  // The checks in the loop are the same for every screen; the titles show that each stream got its
  // own.
  EXPECT_NE(split.ansi[0].find("Alltime High Score"), std::string::npos);
  EXPECT_NE(split.ansi[1].find("Top Ten Scores for Vexo"), std::string::npos);
  EXPECT_NE(split.ansi[2].find("A Single Vexo Card Game"), std::string::npos);
}

// The three split files joined are the whole file, byte for byte, in every
// format: the case of each edge that the tests above pin on whole files.
TEST_F(SequenceTest, SplitScreensJoinedAreTheWholeFile) {
  struct Case {
    const char* name;
    std::function<void()> setup;
  };
  const Case cases[] = {
      {"header and footer",
       [this] {
         add_scores();
         set(config.screen_header, "HEADER");
         set(config.screen_footer, "FOOTER");
       }},
      {"no header or footer", [this] { add_scores(); }},
      {"footer only",
       [this] {
         add_scores();
         set(config.screen_footer, "FOOTER");
       }},
      {"empty header, 'none' footer",
       [this] {
         add_scores();
         set(config.screen_header, "");
         set(config.screen_footer, "none");
       }},
      {"header with escapes and percent signs",
       [this] {
         add_scores();
         set(config.screen_header, "100% \x1B[1mfun\x1B[0m %s %d");
       }},
      {"no score files", [] {}},
      {"fifteen records",
       [this] {
         add_scores();
         files.files[kTopTenFile] = numbered_records(15);
         files.files[kSingleGameFile] = numbered_records(15);
       }},
      {"empty lists",
       [this] {
         add_scores();
         files.files[kTopTenFile] = "";
         files.files[kSingleGameFile] = "";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so settings and files go back to the start first; otherwise a
    // footer or list from one case would carry over into the next.
    config = Configuration();
    config.colours.entries = {40, 1, 36, 0, 36, 1, 33, 0, 33, 1, 37, 1, 32, 0, 37, 1, 35};
    set(config.screen_header, "NONE");
    set(config.screen_footer, "NONE");
    files = MemoryFiles();
    c.setup();
    text_target.data.clear();
    ansi_target.data.clear();
    rip_target.data.clear();
    run();
    // Reads the same files under the same settings as run() did, so a difference can only come
    // from how the output is divided.
    SplitScreens split = run_split(config, files);
    EXPECT_EQ(split.text[0] + split.text[1] + split.text[2], text_target.data);
    EXPECT_EQ(split.ansi[0] + split.ansi[1] + split.ansi[2], ansi_target.data);
    EXPECT_EQ(split.rip[0] + split.rip[1] + split.rip[2], rip_target.data);
    for (int screen = 0; screen < 3; ++screen) {
      // The joined comparison would also hold if one stream had taken everything.
      EXPECT_FALSE(split.text[screen].empty() || split.ansi[screen].empty() || split.rip[screen].empty()) << screen;
    }
  }
}

TEST(Sequence, TheLargestScreenFilesFitTheirBuffersWhole) {
  // Every setting and row at its longest: 256-character header and footer,
  // and full lists of 36-byte names that the RIP file quotes throughout.
  Configuration config;
  config.colours.entries = {40, 1, 36, 0, 36, 1, 33, 0, 33, 1, 37, 1, 32, 0, 37, 1, 35};
  std::memset(config.screen_header, 'H', kMaxSettingLength);
  std::memset(config.screen_footer, 'F', kMaxSettingLength);
  MemoryFiles files;
  std::string list;
  // Twelve records, more than the ten rows a list shows. Each backslash is doubled in the RIP
  // label, 36 becoming 72, and the numbers are the widest of their types: ten digits for
  // 4294967295, six characters for -32768.
  for (int i = 0; i < 12; ++i) {
    RecordBytes r;
    r.name = std::string(36, '\\');
    r.games_played = 4294967295u;
    r.total_points = 4294967295u;
    r.games_won = -32768;
    r.date_part_1 = -128;
    r.date_part_2 = -128;
    r.date_year = -32768;
    list += r.bytes();
  }
  for (const char* name : {kAllTimeFile, kLastMonthFile}) files.files[name] = list.substr(0, 196);
  files.files[kTopTenFile] = list;
  files.files[kSingleGameFile] = list;
  StringTarget standard_output;
  ScoreReader reader(files, standard_output);
  TextOutputStream text, ansi, rip;  // no target: everything stays in the buffer
  ScreenOutputs outputs;
  outputs.text = &text;
  outputs.ansi = &ansi;
  outputs.rip = &rip;
  create_bulletins(config, outputs, reader);
  for (TextOutputStream* stream : {&text, &ansi, &rip}) {
    // There was no target to pass anything on to, so no error here means that the buffer took it
    // all.
    EXPECT_EQ(stream->error(), 0);
    StringTarget written;
    stream->attach(&written);
    EXPECT_EQ(stream->flush(), 0);
    // Three screens have a header and a footer each, six settings of 256 characters or 1536 in
    // all; the boxes and rows must bring the file above that.
    EXPECT_GT(written.data.size(), 6u * kMaxSettingLength);
    EXPECT_EQ(written.writes, 1) << "the whole file in one write";
  }
}

}  // namespace
}  // namespace vx
