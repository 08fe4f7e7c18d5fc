// The examples' screen files, as vxbullet writes them, drawn by vxpreview
// and checked against the geometry and colours they are meant to have.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <ansilove.h>
#include <sys/mman.h>

#include "preview/ansi_render.h"
#include "preview/fonts.h"
#include "preview/png_io.h"
#include "preview/rip_renderer.h"
#include "preview/screen_format.h"
#include "preview_test_support.h"

namespace vxpreview {
namespace {

using testing::Box;
using testing::pixels_of;

std::vector<std::uint8_t> slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colours of the examples' configuration as RIPscrip palette indices:
// background 44 (blue, in the variant with a blue background); edges 1;36
// and 0;36, credit edges 1;33 and 0;33, titles 1;37, column headings 1;32,
// rows 0;37.
constexpr std::uint8_t kBlue = 1, kLightCyan = 11, kCyan = 3, kYellow = 14, kBrown = 6;
constexpr std::uint8_t kWhite = 15, kLightGrey = 7;

struct Frame {
  const char* what;
  int x0, y0, x1, y1;
  std::uint8_t top_left, bottom_right;
};

class HighScoreScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    auto rip = slurp(std::string(VXPREVIEW_EXAMPLES_BLUE_DIR) + "/vxbullet.rip");
    RipRendering drawn = render_rip(rip, rip_font());
    ASSERT_EQ(drawn.screens.size(), 3u);
    EXPECT_TRUE(drawn.unknown_commands.empty());
    EXPECT_TRUE(drawn.problems.empty());
    screen_ = drawn.screens[0];
  }
  Canvas screen_;
};

TEST_F(HighScoreScreen, BackgroundBarSpansItsCornersInTheBackgroundColour) {
  const Canvas& s = screen_;
  for (auto [x, y] : {std::pair{10, 8}, {630, 8}, {10, 248}, {630, 248}, {320, 100}})
    EXPECT_EQ(s.at(x, y), kBlue) << x << "," << y;
  for (auto [x, y] : {std::pair{9, 8}, {631, 8}, {10, 7}, {10, 249}, {630, 249}, {631, 248}})
    EXPECT_NE(s.at(x, y), kBlue) << x << "," << y;
}

TEST_F(HighScoreScreen, FrameLinesSitOnTheCornersInTheColoursOfTheirRoles) {
  // Left edge top to bottom and top edge left to right in the top-left
  // colour, then right edge and bottom edge in the bottom-right colour, so
  // the three other corners take the bottom-right colour.
  const Frame frames[] = {{"all-time heading box", 20, 16, 620, 80, kLightCyan, kCyan},
                          {"last month's heading box", 20, 112, 620, 176, kLightCyan, kCyan},
                          {"credit box", 20, 208, 620, 240, kYellow, kBrown}};
  for (const Frame& f : frames) {
    const Canvas& s = screen_;
    for (int y = f.y0; y < f.y1; ++y) ASSERT_EQ(s.at(f.x0, y), f.top_left) << f.what << " left, y " << y;
    for (int x = f.x0; x < f.x1; ++x) ASSERT_EQ(s.at(x, f.y0), f.top_left) << f.what << " top, x " << x;
    for (int y = f.y0; y <= f.y1; ++y) ASSERT_EQ(s.at(f.x1, y), f.bottom_right) << f.what << " right, y " << y;
    for (int x = f.x0; x <= f.x1; ++x) ASSERT_EQ(s.at(x, f.y1), f.bottom_right) << f.what << " bottom, x " << x;
    // One pixel thick: the pixels just inside are background or text.
    EXPECT_EQ(s.at(f.x0 + 1, f.y0 + 1), kBlue) << f.what;
    EXPECT_EQ(s.at(f.x1 - 1, f.y1 - 1), kBlue) << f.what;
  }
}

TEST_F(HighScoreScreen, RowButtonsSpanTheirCornersWithTheRowCentredInThem) {
  // Buttons (20,88)-(620,104) and (20,184)-(620,200); a button covers its
  // first corner up to the pixel before the second. An 80-character row
  // (640 pixels) centred on the 600-pixel button fills the screen's width;
  // its 8 rows are centred in the 16 of the button: y 92 to 99.
  for (int top : {88, 184}) {
    const Canvas& s = screen_;
    Box row = pixels_of(s, kLightGrey, 0, top, 639, top + 15);
    EXPECT_GE(row.y0, top + 4) << top;
    EXPECT_LE(row.y1, top + 11) << top;
    EXPECT_GT(row.count, 100) << top;
    for (int y = top; y < top + 16; ++y)
      for (int x = 20; x < 620; ++x) {
        std::uint8_t c = s.at(x, y);
        ASSERT_TRUE(c == kBlue || c == kLightGrey) << x << "," << y;
      }
  }
}

TEST_F(HighScoreScreen, TitleIsCentredInItsButton) {
  // "Alltime High Score for Vexo Card Game v1.10": 43 characters, 344
  // pixels, centred in (30,24)-(610,40): cells x 148 to 491, y 28 to 35.
  Box title = pixels_of(screen_, kWhite, 30, 24, 609, 39);
  EXPECT_GE(title.x0, 148);
  EXPECT_LE(title.x1, 491);
  EXPECT_GE(title.y0, 28);
  EXPECT_LE(title.y1, 35);
  EXPECT_LE(title.x0, 148 + 2);
  EXPECT_GE(title.x1, 491 - 2);
}

// vxpreview's picture of a text or ANSI file.
RgbImage picture_of(const std::vector<std::uint8_t>& bytes) {
  TextPicture picture = draw_text_screen(interpret_ansi(bytes, kMaxTextRows));
  return to_rgb(TextPicture::kWidth, picture.height, picture.pixels);
}

// libansilove's picture of the same file: 80 columns, the code page 437
// font 8 pixels wide, iCE colours off.
RgbImage ansilove_picture_of(std::vector<std::uint8_t> bytes) {
  ansilove_ctx ctx{};
  ansilove_options options{};
  RgbImage image;
  if (ansilove_init(&ctx, &options) != 0) {
    ADD_FAILURE() << "cannot start libansilove";
    return image;
  }
  options.columns = 80;
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 8;
  options.icecolors = false;
  // The library unmaps its buffer when it cleans up unless told it is not
  // mapped.
  ctx.buffer = bytes.data();
  ctx.length = bytes.size();
  ctx.maplen = 0;
  if (ansilove_ansi(&ctx, &options) != 0 || ctx.png.buffer == nullptr) {
    ADD_FAILURE() << "libansilove cannot draw it";
  } else {
    vx::Status decoded =
        decode_png(std::span<const std::uint8_t>(ctx.png.buffer, static_cast<std::size_t>(ctx.png.length)), image);
    EXPECT_TRUE(decoded.ok()) << decoded.message();
  }
  ctx.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
  ansilove_clean(&ctx);
  return image;
}

// The pictures of the examples' text and ANSI files, and of a file with
// every character, bright and reversed colours, tabs and a wrapped line,
// are libansilove's pixel for pixel.
TEST(TextAndAnsiPictures, AreThePixelsOfAnotherAnsiRenderer) {
  std::string all;
  for (int c = 1; c < 256; ++c)
    if (c != '\n' && c != '\r' && c != '\t' && c != 26 && c != 27) all += static_cast<char>(c);
  all += "\r\n\x1B[1;33;44mbright\x1B[7m reversed\x1B[0m\tafter a tab\x1B[31;42m";
  all += std::string(100, '#') + "\x1B[2;70Hmoved\r\n";
  std::vector<std::vector<std::uint8_t>> files = {slurp(std::string(VXPREVIEW_EXAMPLES_RUN_DIR) + "/vxbullet.ans"),
                                                  slurp(std::string(VXPREVIEW_EXAMPLES_RUN_DIR) + "/vxbullet.msg"),
                                                  slurp(std::string(VXPREVIEW_EXAMPLES_BLUE_DIR) + "/vxbullet.ans"),
                                                  std::vector<std::uint8_t>(all.begin(), all.end())};
  int n = 0;
  for (const auto& bytes : files) {
    ++n;
    RgbImage ours = picture_of(bytes), theirs = ansilove_picture_of(bytes);
    ASSERT_EQ(ours.width, theirs.width) << "file " << n;
    ASSERT_EQ(ours.height, theirs.height) << "file " << n;
    long differing = 0;
    for (int y = 0; y < ours.height; ++y)
      for (int x = 0; x < ours.width; ++x)
        if (!(ours.at(x, y) == theirs.at(x, y)) && ++differing <= 3)
          ADD_FAILURE() << "file " << n << " differs at " << x << "," << y;
    EXPECT_EQ(differing, 0) << "file " << n;
  }
}

TEST(ExampleAnsiScreen, IsEightyColumnsWideWithTheHeadingInItsColours) {
  auto bytes = slurp(std::string(VXPREVIEW_EXAMPLES_RUN_DIR) + "/vxbullet.ans");
  RgbImage image = picture_of(bytes);
  EXPECT_EQ(image.width, 640);  // 80 columns of 8 pixels
  EXPECT_EQ(image.height % 16, 0);

  // Row 0 is the top rule: " " then the corner 0xDA in column 1, in the
  // heading's top-left colour 1;36 (bright cyan). Row 1 is the all-time
  // title line: its title begins in column 2 + 16 with "A", in 1;37.
  struct Cell {
    int column, row;
    Rgb colour;
  } cells[] = {{1, 0, kEgaPalette[kLightCyan]}, {18, 1, kEgaPalette[kWhite]}};
  for (const Cell& c : cells) {
    int lit = 0;
    for (int y = c.row * 16; y < c.row * 16 + 16; ++y)
      for (int x = c.column * 8; x < c.column * 8 + 8; ++x) {
        Rgb p = image.at(x, y);
        if (p == c.colour) ++lit;
        else EXPECT_EQ(p, kEgaPalette[0]) << c.column << "," << c.row;
      }
    EXPECT_GT(lit, 4) << c.column << "," << c.row;
  }
}

TEST(ExampleTextScreen, IsEightyColumnsWideInTheDefaultColour) {
  auto bytes = slurp(std::string(VXPREVIEW_EXAMPLES_RUN_DIR) + "/vxbullet.msg");
  RgbImage image = picture_of(bytes);
  EXPECT_EQ(image.width, 640);
  int lit = 0;
  for (int y = 16; y < 32; ++y)
    for (int x = 18 * 8; x < 19 * 8; ++x) lit += image.at(x, y) == kEgaPalette[kLightGrey];
  EXPECT_GT(lit, 4);
}

}  // namespace
}  // namespace vxpreview
