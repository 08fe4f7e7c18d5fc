// The list of shapes that the RIPscrip renderer keeps draws exactly the
// picture it made, so the SVG drawing and the PNG picture cannot disagree.
#include "preview/rip_shapes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "preview/rip_renderer.h"
#include "preview_test_support.h"

namespace vxpreview {
namespace {

using testing::block_font;
using testing::bytes_of;
using testing::code_font;

// Redraws every scene from its shapes on a blank screen and counts the
// pixels that differ from the scene's picture.
long differing_pixels(const RipRendering& r, const Glyphs& glyphs, std::size_t scene) {
  Canvas redrawn;
  for (const Shape& s : r.drawings[scene]) draw_shape(s, redrawn, glyphs);
  long differ = 0;
  for (std::size_t i = 0; i < redrawn.pixels().size(); ++i)
    differ += redrawn.pixels()[i] != r.screens[scene].pixels()[i];
  return differ;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string many_lines(int n) {
  std::string s = "!|w0000270A10|S0104|B00000HI9P\r\n";  // an 80x11 window over a blue bar
  for (int i = 0; i < n; ++i) s += "line " + std::to_string(i) + " \x1B[1;33;41mbright\x1B[0m\tend\r\n";
  return s;
}

std::string base36(int value, int width) {
  std::string out(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i, value /= 36)
    out[static_cast<std::size_t>(i)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36];
  return out;
}

std::string many_plots() {
  // More pixels of changing colours than one scene keeps as shapes.
  std::string s = "!|1K";
  for (int i = 0; i < 20000; ++i) {
    s += "|c" + base36(i % 15 + 1, 2) + "|X" + base36(i % 640, 2) + base36((i / 640) * 7 % 350, 2);
    if (i % 50 == 0) s += "\r\n!";
  }
  return s + "\r\n";
}

TEST(RipShapes, RedrawTheirPictureExactly) {
  struct Case {
    const char* what;
    std::string rip;
  } cases[] = {
      {"bars in every pattern",
       "!|S0102|B0000HR9P|S0304|B0A0A5050|S0605|B1010G0G0|S0B0E|B2020HH8H|S000F|B3030404F\r\n"},
      {"lines in styles and thick",
       "!|c0E|L00000401|=01000001|L0A0AHH8H|=00000003|c0C|L0A280K28|L1E0A1E0K|=04F0F003|LG0001000\r\n"},
      {"xor lines over a bar", "!|S0109|B0A0A8080|W01|c0F|L0000HH8H|L0A8080000|=00000003|L00500H50|X0505\r\n"},
      {"bevelled chisel button with shadow, sunken button on the left",
       "!|1B00000200MG030F010F080700000007000000|1U2S2S6S3S0000<>OK<>|"
       "1B0000020PHS000F000F080700080000000000|1U4B4B8B5B0000<>Left<>\r\n"},
      {"text window that scrolls", many_lines(30)},
      {"text in the 7-pixel cells",
       "!|w0000590A11\r\nnarrow \x1B[44mcells\x1B[0m wrap " + std::string(120, 'x') + "\r\n"},
      {"text off the screen", "!|Y00000500|1B00000200740307000F080000000F07000000|1UHRHRHZHZ0000<>far away<>\r\n"},
      {"thousands of pixels", many_plots()},
      {"three scenes", "!|1K|S0101|B0000HR9P|c0E|L00000909\r\n!|1K|S0102|B00000A0A\r\nheader\r\n!|1K|X0505\r\n"},
  };
  for (const Case& c : cases) {
    for (const Glyphs& glyphs : {code_font(), block_font()}) {
      RipRendering r = render_rip(bytes_of(c.rip), glyphs);
      ASSERT_EQ(r.drawings.size(), r.screens.size()) << c.what;
      for (std::size_t i = 0; i < r.screens.size(); ++i)
        EXPECT_EQ(differing_pixels(r, glyphs, i), 0) << c.what << ", scene " << i + 1;
    }
  }
}

TEST(RipShapes, RedrawTheExamplesAndTheReferenceFilesExactly) {
  Glyphs glyphs = code_font();
  for (std::string path : {std::string(VXPREVIEW_EXAMPLES_RUN_DIR) + "/vxbullet.rip",
                           std::string(VXPREVIEW_EXAMPLES_BLUE_DIR) + "/vxbullet.rip",
                           std::string(VXPREVIEW_REFERENCE_DIR) + "/bars-and-lines.rip",
                           std::string(VXPREVIEW_REFERENCE_DIR) + "/buttons-and-lines.rip"}) {
    RipRendering r = render_rip(bytes_of(read_text(path)), glyphs);
    for (std::size_t i = 0; i < r.screens.size(); ++i) EXPECT_EQ(differing_pixels(r, glyphs, i), 0) << path << " " << i;
  }
}

TEST(RipShapes, ABackgroundBarDropsTheShapesOfTheSceneBeforeItCovers) {
  // The second scene's bar covers the whole screen: the first scene's line
  // and label no longer show, so they are not part of its drawing.
  auto r = testing::draw(
      "!|1K|c0E|L0A0A5050|1B00000200740307000F080000000F07000000|1U1010505A0000<>First<>\r\n"
      "!|1K|S0102|B0000HR9P|c0C|L00000505\r\n");
  ASSERT_EQ(r.drawings.size(), 2u);
  for (const Shape& s : r.drawings[1]) {
    EXPECT_FALSE(s.kind == Shape::Kind::glyphs || s.kind == Shape::Kind::label) << s.text;
    EXPECT_FALSE(s.kind == Shape::Kind::pixels && s.colour == 14);
  }
}

TEST(RipShapes, ScrolledTextKeepsItsWordsWhereTheyNowAre) {
  // A window of three 8x8 rows from cell row 2. Each line ends with its
  // line end, so after four lines the window scrolled twice: "CCC" is on
  // its first row (y 16), "DDD" on its second (y 24), "AAA" and "BBB" left.
  auto r = testing::draw("!|w0002270410\r\nAAA\r\nBBB\r\nCCC\r\nDDD\r\n");
  std::vector<std::pair<std::string, int>> words;
  for (const Shape& s : r.drawings[0])
    if (s.kind == Shape::Kind::label || (s.kind == Shape::Kind::glyphs && s.caption))
      words.emplace_back(s.text, s.origin_y);
  std::sort(words.begin(), words.end());
  EXPECT_EQ(words, (std::vector<std::pair<std::string, int>>{{"CCC", 16}, {"DDD", 24}}));
}

}  // namespace
}  // namespace vxpreview
