/*
 * Feeds configuration text held in memory through the reader and checks which setting each line
 * ends up in. A typical test takes sample(), changes a field or the raw bytes, hands the text to
 * read_bytes and looks at the filled Configuration and the ConfigReading that came back. Settings
 * are known only by their position, so tests often give one line a distinctive value and check its
 * neighbours too, where a shift by one would show. The rules for NONE and for colour numbers are
 * also checked directly, without a configuration around them.
 */
#include "config/config_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vx {
namespace {

struct Read {
  int settings;
  ConfigReading reading;
  Configuration config;
};

// The length is passed along with the pointer, so NUL bytes inside the string reach the reader as
// data instead of ending the input. The tests on NUL bytes depend on this.
Read read_bytes(const std::string& bytes) {
  SpanSource source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  TextReader reader(source);
  Read r;
  r.reading = read_configuration(reader, r.config);
  r.settings = r.reading.settings;
  return r;
}

// Sets no colours, so those keep the defaults of ConfigLines. The numbers 40, 36 and 35 expected
// in the first test come from there.
test::ConfigLines sample() {
  test::ConfigLines c;
  c.ansi = "out.ans";
  c.text = "out.msg";
  c.rip = "out.rip";
  c.header = "The header";
  c.footer = "The footer";
  return c;
}

// The 22 positions are three paths, the background colour, eight pairs of intensity and
// foreground, the header and the footer: 3 + 1 + 16 + 2.
TEST(ConfigReader, ReadsTheTwentyTwoSettingsByPosition) {
  Read r = read_bytes(sample().text_of());
  EXPECT_EQ(r.settings, 22);
  EXPECT_STREQ(r.config.ansi_path, "out.ans");
  EXPECT_STREQ(r.config.text_path, "out.msg");
  EXPECT_STREQ(r.config.rip_path, "out.rip");
  EXPECT_EQ(r.config.colours.background_code(), 40);
  EXPECT_EQ(r.config.colours.pair(ColourRole::heading_box_top_left).intensity, 1);
  EXPECT_EQ(r.config.colours.pair(ColourRole::heading_box_top_left).foreground, 36);
  EXPECT_EQ(r.config.colours.pair(ColourRole::credit_text).intensity, 1);
  EXPECT_EQ(r.config.colours.pair(ColourRole::credit_text).foreground, 35);
  EXPECT_STREQ(r.config.screen_header, "The header");
  EXPECT_STREQ(r.config.screen_footer, "The footer");
}

TEST(ConfigReader, CommentsAnywhereAreNotCounted) {
  std::string plain = sample().text_of();
  std::string commented = ";first\n";
  std::size_t start = 0;
  // Copies each line with its line end and puts two comments after it, one of them a bare
  // semicolon. Characters after the last line end would be dropped, so the loop relies on
  // text_of() ending in one.
  for (std::size_t end; (end = plain.find('\n', start)) != std::string::npos; start = end + 1) {
    commented += plain.substr(start, end - start + 1) + ";between\n;\n";
  }
  Read r = read_bytes(commented + "; after the last\n");
  EXPECT_EQ(r.settings, 22);
  EXPECT_STREQ(r.config.ansi_path, "out.ans");
  EXPECT_STREQ(r.config.screen_footer, "The footer");
}

TEST(ConfigReader, OnlyTheFirstCharacterMakesAComment) {
  test::ConfigLines c = sample();
  c.ansi = " ;not a comment";
  Read r = read_bytes(c.text_of());
  EXPECT_STREQ(r.config.ansi_path, " ;not a comment");
}

TEST(ConfigReader, AHeaderCannotBeginWithASemicolon) {
  test::ConfigLines c = sample();
  c.header = ";looks like a header";
  Read r = read_bytes(c.text_of());
  // The header line is skipped as a comment, so the footer moves up into position 21 and nothing
  // is left for position 22. That is why one setting is missing from the count.
  EXPECT_STREQ(r.config.screen_header, "The footer");
  EXPECT_EQ(r.settings, 21);
}

TEST(ConfigReader, CrLfAndLfLineEndsGiveTheSameSettings) {
  Read lf = read_bytes(sample().text_of());
  Read crlf = read_bytes(test::crlf(sample().text_of()));
  EXPECT_EQ(crlf.settings, 22);
  EXPECT_STREQ(crlf.config.ansi_path, lf.config.ansi_path);
  EXPECT_STREQ(crlf.config.screen_footer, lf.config.screen_footer);
  EXPECT_EQ(crlf.config.colours.entries, lf.config.colours.entries);
}

TEST(ConfigReader, TextKeepsSpacesAtBothEnds) {
  test::ConfigLines c = sample();
  c.header = "  centred?  ";
  EXPECT_STREQ(read_bytes(c.text_of()).config.screen_header, "  centred?  ");
}

// Lines at and over the 256-character limit: what each setting holds, and
// which line --check is told a cut took characters from (cut) or moved the
// settings after it (split). A field left out is not looked at.
TEST(ConfigReader, LinesAtAndOverTheLimit) {
  // For cut and split, 0 is an expectation of its own, namely that no such line is reported, while
  // -1 skips the check.
  struct Case {
    const char* what;
    std::string before;  // bytes before the configuration
    std::string ansi;    // line 1
    std::string footer;  // line 22
    std::optional<std::string> ansi_path, text_path, rip_path;
    int cut = -1, split = -1;
  };
  const std::string a255(255, 'a'), b256(256, 'b'), c256(256, 'c'), x256(256, 'x');
  // A setting takes at most 256 characters and whatever is left of the line is read as a new line.
  // With 256 c's and a d, the path takes the c's, the d becomes the text path and out.msg slides
  // into the RIP path. In the comment case the semicolon and 255 of the 260 dashes are skipped,
  // and the five dashes left over become the first path.
  const Case cases[] = {
      {"255 characters are read whole", "", a255, "The footer", a255, "out.msg", "out.rip", 0, 0},
      {"256: the line end is an empty setting of its own", "", b256, "The footer", b256, "", "out.msg", 1, 1},
      {"257: the 257th is the next setting", "", c256 + "d", "The footer", c256, "d", "out.msg", -1, 1},
      {"a cut comment loses nothing but moves every setting",
       ";" + std::string(260, '-') + "\n",
       "out.ans",
       "The footer",
       "-----",
       {},
       {},
       0,
       1},
      {"the last setting cut: its rest is never read", "", "out.ans", std::string(300, 'f'), "out.ans", {}, {}, 22, 0},
      {"the rest of a cut line that begins with ; is a comment", "", x256 + ";tail", "The footer", x256, "out.msg",
       "out.rip", 1, 0},
      {"a NUL counts toward the limit", "", "a" + std::string(255, '\0') + "next", "The footer", "a", "next", {}},
      {"a byte order mark does not count toward the first line's limit", "\xEF\xBB\xBF", std::string(256, 'a'),
       "The footer", std::string(256, 'a'), "", "out.msg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ConfigLines lines = sample();
    lines.ansi = c.ansi;
    lines.footer = c.footer;
    Read r = read_bytes(c.before + lines.text_of());
    if (c.ansi_path) {
      EXPECT_EQ(std::string(r.config.ansi_path), *c.ansi_path);
    }
    if (c.text_path) {
      EXPECT_EQ(std::string(r.config.text_path), *c.text_path);
    }
    if (c.rip_path) {
      EXPECT_EQ(std::string(r.config.rip_path), *c.rip_path);
    }
    if (c.cut >= 0) {
      EXPECT_EQ(r.reading.cut_line, c.cut);
    }
    if (c.split >= 0) {
      EXPECT_EQ(r.reading.split_line, c.split);
    }
  }
}

TEST(ConfigReader, LastSettingWithoutLineEndKeepsAllItsCharacters) {
  std::string bytes = sample().text_of();
  // Removes the final line end, so the footer is ended by the end of the input alone.
  bytes.pop_back();
  Read r = read_bytes(bytes);
  EXPECT_EQ(r.settings, 22);
  EXPECT_STREQ(r.config.screen_footer, "The footer");
}

TEST(ConfigReader, CtrlZEndsTheFile) {
  std::string bytes = sample().text_of();
  std::size_t cut = bytes.find("The footer");
  // The mark goes in just before the first character of the footer, so 21 lines are complete and
  // the last setting has nothing to read.
  Read r = read_bytes(bytes.substr(0, cut) + "\x1A" + bytes.substr(cut));
  EXPECT_EQ(r.settings, 21);
}

TEST(ConfigReader, LinesAfterTheLastSettingAreNeverRead) {
  Read r = read_bytes(sample().text_of() + "extra\nNONE\n\x01\x02garbage");
  EXPECT_EQ(r.settings, 22);
  EXPECT_STREQ(r.config.screen_footer, "The footer");
}

TEST(ConfigReader, EndingEarlyCountsTheSettingsFound) {
  std::string bytes = sample().text_of();
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') ends.push_back(i);
  }
  EXPECT_EQ(read_bytes("").settings, 0);
  EXPECT_EQ(read_bytes(";only comments\n").settings, 0);
  // ends[n - 1] is the index of the line end of line n, so each prefix holds exactly n whole
  // lines. The full 22 are left to the other tests.
  for (std::size_t n = 1; n < 22; ++n) {
    EXPECT_EQ(read_bytes(bytes.substr(0, ends[n - 1] + 1)).settings, static_cast<int>(n));
  }
}

TEST(ConfigReader, NulByteEndsTheValue) {
  test::ConfigLines c = sample();
  // The explicit lengths are needed because a string built from a plain literal would stop at the
  // first NUL.
  c.header = std::string("NONE\0more text", 14);
  c.ansi = std::string("\0rest", 5);
  Read r = read_bytes(c.text_of());
  EXPECT_EQ(r.settings, 22);
  EXPECT_TRUE(is_none(r.config.screen_header));
  EXPECT_STREQ(r.config.ansi_path, "");
  EXPECT_STREQ(r.config.screen_footer, "The footer");
}

TEST(ConfigReader, OnlyExactUpperCaseNoneIsNone) {
  struct Case {
    const char* text;
    bool none;
  };
  for (Case c : {Case{"NONE", true}, Case{"none", false}, Case{"None", false}, Case{"NONE ", false},
                 Case{" NONE", false}, Case{"", false}, Case{"NONEX", false}}) {
    EXPECT_EQ(is_none(c.text), c.none) << '"' << c.text << '"';
  }
}

TEST(ParseColourNumber, FollowsTheConversionRules) {
  struct Case {
    const char* line;
    int value;
  };
  // Blanks are skipped, one sign is allowed, and digits count up to the first other character; no
  // digits give 0. The result keeps the low 16 bits as a signed number: 65577 - 65536 = 41, and
  // 100000 - 131072 = -31072. The twenty nines end in sixteen one bits whether they are wrapped or
  // clamped to the largest signed value, hence -1.
  const Case cases[] = {
      {"37", 37},
      {"  44  blue", 44},
      {"+1", 1},
      {"-1", -1},
      {"1x", 1},
      {"x1", 0},
      {"", 0},
      {"- 5", 0},
      {"\t\v\f 7", 7},
      {"0", 0},
      {"+", 0},
      {"--1", 0},
      {"32767", 32767},
      {"32768", -32768},
      {"65536", 0},
      {"65577", 41},
      {"-32769", 32767},
      {"100000", -31072},
      {"99999999999999999999", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_colour_number(c.line), c.value) << '"' << c.line << '"';
}

TEST(ConfigReader, ColourLinesAreStoredWithoutValidation) {
  test::ConfigLines c = sample();
  c.colours[0] = "100";
  c.colours[1] = "-3";
  c.colours[16] = "70000";
  Read r = read_bytes(c.text_of());
  EXPECT_EQ(r.config.colours.entries[0], 100);
  EXPECT_EQ(r.config.colours.entries[1], -3);
  // 70000 - 65536 = 4464: the number is reduced to 16 bits but not checked against the valid
  // colours.
  EXPECT_EQ(r.config.colours.entries[16], 4464);
}

TEST(ConfigReader, EachSettingKnowsItsLine) {
  test::ConfigLines c = sample();
  c.ansi = std::string(300, 'a');  // cut: its rest is the second setting, on the same line
  Read r = read_bytes(";comment\n" + test::crlf(c.text_of()));
  EXPECT_EQ(r.reading.lines[0], 2);
  EXPECT_EQ(r.reading.lines[1], 2);
  EXPECT_EQ(r.reading.lines[2], 3);
  EXPECT_EQ(r.reading.lines[21], 22);
}

TEST(ConfigReader, AUtf8ByteOrderMarkIsNotPartOfTheFirstLine) {
  test::ConfigLines c = sample();
  c.ansi = "b\xC3\xA4r.ans";  // paths stay bytes
  // The literal is broken before the e because a hex escape swallows every hex digit that follows
  // it.
  c.header =
      "\xE2\x94\x8C\xE2\x94\x80 Stra\xC3\x9F"
      "e \xCF\x86 \xCE\xB2 \xE2\x82\xAC";  // ┌─ Straße φ β €
  c.footer = "\xC2\xA0\xC3";               // U+00A0, then a lone lead byte
  Read r = read_bytes("\xEF\xBB\xBF" + c.text_of());
  EXPECT_EQ(r.settings, 22);
  EXPECT_EQ(r.reading.encoding, ConfigEncoding::utf8);
  EXPECT_STREQ(r.config.ansi_path, "b\xC3\xA4r.ans");
  EXPECT_STREQ(r.config.text_path, "out.msg");
  EXPECT_EQ(r.config.colours.background_code(), 40);
  // Header and footer are turned into code page 437, with a question mark for a character or
  // broken sequence that gets no equivalent. The path above keeps its UTF-8 bytes, since it has to
  // name the same file.
  EXPECT_STREQ(r.config.screen_header,
               "\xDA\xC4 Stra\xE1"
               "e \xED ? ?");
  EXPECT_STREQ(r.config.screen_footer, "\xFF?");

  // Without the mark the same bytes are code page 437 and stay as they are.
  Read plain = read_bytes(c.text_of());
  EXPECT_EQ(plain.reading.encoding, ConfigEncoding::bytes);
  EXPECT_EQ(std::string(plain.config.screen_header), c.header);
  // A mark anywhere else is bytes too.
  c.ansi = "\xEF\xBB\xBFout.ans";
  EXPECT_STREQ(read_bytes(";\n" + c.text_of()).config.ansi_path, "\xEF\xBB\xBFout.ans");
}

TEST(ConfigReader, Utf16IsRefusedBeforeAnyLine) {
  for (std::string mark : {std::string("\xFF\xFE"), std::string("\xFE\xFF")}) {
    Read r = read_bytes(mark + sample().text_of());
    EXPECT_EQ(r.reading.encoding, ConfigEncoding::utf16);
    EXPECT_EQ(r.settings, 0);
    EXPECT_STREQ(r.config.ansi_path, "");
  }
  // One byte of a mark is an ordinary first byte.
  EXPECT_EQ(read_bytes("\xFF" + sample().text_of()).reading.encoding, ConfigEncoding::bytes);
}

}  // namespace
}  // namespace vx
