#include "preview/rip_renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "preview/rip_parser.h"
#include "preview_test_support.h"

namespace vxpreview {
namespace {

using testing::block_font;
using testing::box;
using testing::Box;
using testing::bytes_of;
using testing::cell_char;
using testing::code_font;
using testing::draw;
using testing::pixels_of;

TEST(RipPrimitives, BarCornersAreInclusive) {
  // From (10,8) to (20,18) in the solid pattern, green: exactly 11 x 11.
  auto r = draw("!|S0102|B0A080K0I\r\n");
  ASSERT_EQ(r.screens.size(), 1u);
  EXPECT_EQ(pixels_of(r.screens[0], 2), box(10, 8, 20, 18));
}

TEST(RipPrimitives, BarCornersMayComeInAnyOrder) {
  auto r = draw("!|S0104|B0K0I0A08\r\n");
  EXPECT_EQ(pixels_of(r.screens[0], 4), box(10, 8, 20, 18));
}

TEST(RipPrimitives, BarPatternZeroFillsWithColourZero) {
  auto r = draw("!|S0102|B00000K0K|S000E|B05050F0F\r\n");
  EXPECT_EQ(pixels_of(r.screens[0], 0, 0, 0, 20, 20), box(5, 5, 15, 15));
}

TEST(RipPrimitives, ThinLinesHaveBothEndPointsAndOnePixelPerStep) {
  struct Case {
    const char* coords;
    int x0, y0, x1, y1;
  } cases[] = {
      {"0A1E0K1E", 10, 50, 20, 50},                                   // horizontal
      {"0A0A0A0K", 10, 10, 10, 20},                                   // vertical
      {"00000909", 0, 0, 9, 9},                                       // diagonal
      {"1O8CG45K", 60, 300, 580, 200}, {"0K0A0A14", 20, 10, 10, 40},  // steep, right to left
  };
  for (const Case& c : cases) {
    auto r = draw(std::string("!|c0E|L") + c.coords + "\r\n");
    const Canvas& s = r.screens[0];
    int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)) + 1;
    EXPECT_EQ(pixels_of(s, 14).count, steps) << c.coords;
    EXPECT_EQ(s.at(c.x0, c.y0), 14) << c.coords;
    EXPECT_EQ(s.at(c.x1, c.y1), 14) << c.coords;
    auto b = pixels_of(s, 14);
    EXPECT_EQ(b.x0, std::min(c.x0, c.x1)) << c.coords;
    EXPECT_EQ(b.x1, std::max(c.x0, c.x1)) << c.coords;
  }
}

TEST(RipPrimitives, AtExactlyHalfAPixelTheLineKeepsItsRow) {
  // (0,0) to (4,1): the true line is at y 0.5 at x 2. The reference
  // terminal stays on the row there, and steps after it.
  auto r = draw("!|c0E|L00000401\r\n");
  const Canvas& s = r.screens[0];
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}) EXPECT_EQ(s.at(x, y), 14) << x;
  EXPECT_EQ(pixels_of(s, 14).count, 5);
}

TEST(RipPrimitives, LinesTakeTheDrawingColourOfTheLastColourCommand) {
  auto r = draw("!|c0B|L0K0G0K28|c03|LH80GH828\r\n");
  EXPECT_EQ(pixels_of(r.screens[0], 11), box(20, 16, 20, 80));
  EXPECT_EQ(pixels_of(r.screens[0], 3), box(620, 16, 620, 80));
}

TEST(RipPrimitives, ThickLinesAreThreePixelsAcrossCentredOnTheLine) {
  auto r = draw("!|=00000003|c0C|L0A280K28|L1E0A1E0K\r\n");
  EXPECT_EQ(pixels_of(r.screens[0], 12, 0, 0, 40, 100), box(10, 79, 20, 81));
  EXPECT_EQ(pixels_of(r.screens[0], 12, 41, 0, 100, 100), box(49, 10, 51, 20));
}

// A plain button style: label colour 01, surface 0E, bevel size 3 (unused).
const char* kPlainStyle = "!|1B00000200740301000F080E00000F07000000";

TEST(RipButtons, PlainButtonIsASolidSurfaceWithItsLabelCentred) {
  // Corners (10,10) and (50,30): the terminal covers x 10 to 49, y 10 to 29.
  auto r = draw(std::string(kPlainStyle) + "|1U0A0A1E0U0000<>AB<>\r\n", block_font());
  const Canvas& s = r.screens[0];
  Box surface = pixels_of(s, 14);
  Box label = pixels_of(s, 1);
  EXPECT_EQ(label, box(22, 16, 37, 23));  // 16 x 8 pixels, centred in 40 x 20
  EXPECT_EQ(surface.x0, 10);
  EXPECT_EQ(surface.y0, 10);
  EXPECT_EQ(surface.x1, 49);
  EXPECT_EQ(surface.y1, 29);
  EXPECT_EQ(surface.count + label.count, 40 * 20);
}

TEST(RipButtons, QuotedCharactersOfALabelAreDrawnAsThemselves) {
  auto r = draw(std::string(kPlainStyle) + "|1U0A0A2S0U0000<>a\\|b\\!\\\\<>HOST\r\n");
  const Canvas& s = r.screens[0];
  // Five characters, 40 pixels, centred in x 10 to 99: from x 35, y 16.
  std::string shown;
  for (int i = 0; i < 5; ++i) shown += cell_char(s, 35 + 8 * i, 16, 1);
  EXPECT_EQ(shown, "a|b!\\");
}

TEST(RipButtons, ALabelWiderThanTheScreenStartsAtItsLeftEdge) {
  // The button covers x 10 to 99; centred on it, a label of 81 or more
  // characters (648 pixels and up) would start left of x 0. The terminal
  // starts it at x 0, and its characters follow 8 pixels apart.
  for (std::size_t length : {81u, 90u, 100u}) {
    std::string label = "L" + std::string(length - 1, 'm');
    label[79] = 'R';
    auto r = draw(std::string(kPlainStyle) + "|1U0A0A2S0U0000<>" + label + "<>\r\n");
    const Canvas& s = r.screens[0];
    EXPECT_EQ(cell_char(s, 0, 16, 1), 'L') << length;
    EXPECT_EQ(cell_char(s, 8, 16, 1), 'm') << length;
    EXPECT_EQ(cell_char(s, 8 * 79, 16, 1), 'R') << length;
  }
}

TEST(RipButtons, AButtonStyleHoldsForLaterButtonsUntilTheNextStyle) {
  auto r = draw(std::string(kPlainStyle) + "|1U0A0A1E0U0000<><>\r\n!|1U0A0U1E280000<><>\r\n" +
                "!|1B00000200740301000F080200000F07000000|1U0A2S1E360000<><>\r\n");
  const Canvas& s = r.screens[0];
  EXPECT_EQ(pixels_of(s, 14), box(10, 10, 49, 79));
  EXPECT_EQ(pixels_of(s, 2), box(10, 100, 49, 113));
}

TEST(RipTextWindow, ATextLineIsDrawnInTheFirstCellRowOfTheWindow) {
  // Window cells (0,36) to (79,42): its first row is y 288 to 295.
  auto r = draw("!|w0010271610\r\nHi!\r\nnext\r\n");
  const Canvas& s = r.screens[0];
  EXPECT_EQ(cell_char(s, 0, 288, 7), 'H');
  EXPECT_EQ(cell_char(s, 8, 288, 7), 'i');
  EXPECT_EQ(cell_char(s, 16, 288, 7), '!');
  EXPECT_EQ(cell_char(s, 0, 296, 7), 'n');
  EXPECT_EQ(pixels_of(s, 7, 0, 0, 639, 287).count, 0);
}

TEST(RipTextWindow, AnEscapeInsideAnUnfinishedSequenceStartsANewOne) {
  // "ESC[" cut off by the next escape: that one's colour holds, and none of
  // its bytes are drawn as text.
  auto r = draw("!|w0010271610\r\n\x1B[1;\x1B[1;31mX\x1B[0m\r\n");
  const Canvas& s = r.screens[0];
  EXPECT_EQ(cell_char(s, 0, 288, 12), 'X');
  EXPECT_EQ(pixels_of(s, 12, 8, 288, 639, 295).count, 0);
  EXPECT_EQ(pixels_of(s, 7, 8, 288, 639, 295).count, 0);
}

TEST(RipTextWindow, TextBeforeAnyWindowUsesTheWholeScreen) {
  auto r = draw("HEADER\r\n!|1K\r\n");
  EXPECT_EQ(cell_char(r.screens[0], 0, 0, 7), 'H');
}

TEST(RipTextWindow, AWindowOfZerosHidesText) {
  auto r = draw("!|w0000000000\r\nhidden\r\n");
  EXPECT_EQ(pixels_of(r.screens[0], 7).count, 0);
}

TEST(RipTextWindow, TextPastTheLastRowScrollsTheWindowUp) {
  // A two-row window (rows 41 and 42, y 328 to 343). Each line ends with
  // its line end, so after three lines the last one stands in the first
  // row and the bottom row is blank.
  auto r = draw("!|w0015271610\r\nA\r\nB\r\nC\r\n");
  const Canvas& s = r.screens[0];
  EXPECT_EQ(cell_char(s, 0, 328, 7), 'C');
  EXPECT_EQ(pixels_of(s, 7, 0, 336, 639, 343).count, 0);
  EXPECT_EQ(pixels_of(s, 7, 0, 0, 639, 327).count, 0);
}

TEST(RipScenes, EachKillFieldsCommandAfterTheFirstStartsANewPicture) {
  struct Case {
    const char* rip;
    std::size_t pictures;
  } cases[] = {
      {"!|S0102|B00000101\r\n", 1},
      {"!|1K|S0102|B00000101\r\n", 1},
      {"header\r\n!|1K\r\nfooter\r\n!|1K\r\n!|1K\r\n", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(draw(c.rip).screens.size(), c.pictures) << c.rip;
}

TEST(RipScenes, AScreenIsNotClearedBetweenScenes) {
  auto r = draw("!|1K|S0102|B00000101\r\n!|1K|S0104|B05050606\r\n");
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(pixels_of(r.screens[0], 4).count, 0);
  EXPECT_EQ(pixels_of(r.screens[1], 2), box(0, 0, 1, 1));
  EXPECT_EQ(pixels_of(r.screens[1], 4), box(5, 5, 6, 6));
}

TEST(RipScenes, PicturesStopAtTheirCap) {
  std::string rip;
  for (std::size_t i = 0; i < kMaxRipScreens + 10; ++i) rip += "!|1K\r\n";
  auto r = draw(rip);
  EXPECT_EQ(r.screens.size(), kMaxRipScreens);
  ASSERT_FALSE(r.problems.empty());
}

TEST(RipCommands, UnknownCommandsAreNamedOnceAndSkipped) {
  auto r = draw("!|v00002E1M|1M00001122331100000host^M|v00002E1M\r\n!|S0102|B00000101\r\n");
  EXPECT_EQ(r.unknown_commands, (std::vector<std::string>{"v", "1M"}));
  EXPECT_EQ(pixels_of(r.screens[0], 2), box(0, 0, 1, 1));
}

TEST(RipBadInput, CommandsCutShortAreSkippedWithTheirLine) {
  struct Case {
    const char* rip;
    const char* name;
  } cases[] = {
      {"!|S0102|B00000101\r\n!|B0A08H", "B"},    {"!|S0102|B00000101\r\n!|L0A", "L"},
      {"!|S0102|B00000101\r\n!|1B000002", "1B"}, {"!|S0102|B00000101\r\n!|1U0K2GH8", "1U"},
      {"!|S0102|B00000101\r\n!|w00102716", "w"}, {"!|S0102|B00000101\r\n!|c", "c"},
      {"!|S0102|B00000101\r\n!|L0A0A0KZ!", "L"},
  };
  for (const Case& c : cases) {
    auto r = draw(c.rip);
    ASSERT_EQ(r.problems.size(), 1u) << c.rip;
    EXPECT_NE(r.problems[0].find(std::string("line 2: ") + c.name + " "), std::string::npos) << r.problems[0];
    ASSERT_EQ(r.screens.size(), 1u);
    EXPECT_EQ(pixels_of(r.screens[0], 2), box(0, 0, 1, 1)) << c.rip;  // the picture before the cut
  }
}

TEST(RipBadInput, EmptyAndBinaryInputGivePicturesWithoutFailing) {
  EXPECT_EQ(draw("").screens.size(), 1u);
  std::mt19937 random(8);
  for (int round = 0; round < 50; ++round) {
    std::string bytes(2000, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    if (round % 2 == 0) bytes.insert(0, "!|");
    auto r = draw(bytes);
    EXPECT_GE(r.screens.size(), 1u);
  }
}

TEST(RipBadInput, CoordinatesOffTheScreenAreClipped) {
  auto r = draw(
      "!|S0102|BZZZZ0000|c0E|LZZZZ0000|=00000003|L0000ZZ00|1B"
      "ZZZZ0000LC0Z0E000F080200000F07000000|1UZZZZ00000000<>label<>|1B000000LC0Z0E000F080200000F07000000|1U0000ZZZZ0000<>label<>\r\n");
  EXPECT_GT(pixels_of(r.screens[0], 2).count, 0);
}

// The memory a drawing holds, as its shapes keep it.
std::size_t held_bytes(const std::vector<Shape>& drawing) {
  std::size_t bytes = 0;
  for (const Shape& s : drawing)
    bytes += sizeof(Shape) + s.points.size() * sizeof(Shape::Point) + s.raster.size() + s.text.size();
  return bytes;
}

// The largest files drawn, of the commands that keep the most: every
// scene's shapes still redraw its picture, and all of them together hold a
// few screens' worth, not a copy of every pixel drawn.
TEST(RipBounds, TheShapesOfTheLargestFilesStayBoundedAndRedrawTheirPictures) {
  std::string lines, scenes, labels;
  for (std::size_t i = 0; i < kMaxRipCommands; ++i) lines += i % 2 == 0 ? "!|R0000HR9P\r\n" : "!|L0000HR9P\r\n";
  for (int scene = 0; scene < 64; ++scene) {
    scenes += "!|1K\r\n";
    for (int i = 0; i < 77; ++i) scenes += "!|L00" + std::string(1, "0123456789"[i % 10]) + "0HR9P\r\n";
  }
  labels = "!|1B00000200740307000F080000000F07000000\r\n";
  for (int scene = 0; scene < 64; ++scene) {
    labels += "!|1K\r\n";
    for (int i = 0; i < 77; ++i)
      labels += "!|1U" + std::string(1, "0123456789ABCDEFGH"[i % 18]) + "0" + std::string(1, "0123456789"[i % 10]) +
                "0" + "ZZ1A0000<>" + std::string(30, 'L') + "<>\r\n";
  }
  for (const std::string& rip : {lines, scenes, labels}) {
    ASSERT_EQ(rip_refusal(bytes_of(rip)), "");
    RipRendering r = draw(rip);
    ASSERT_EQ(r.drawings.size(), r.screens.size());
    std::size_t held = 0;
    for (std::size_t i = 0; i < r.drawings.size(); ++i) {
      held += held_bytes(r.drawings[i]);
      Canvas redrawn;
      for (const Shape& shape : r.drawings[i]) draw_shape(shape, redrawn, code_font());
      EXPECT_EQ(redrawn.pixels(), r.screens[i].pixels()) << i;
    }
    // 8 MiB for the scenes before the bound, then a snapshot of the
    // screen for each scene after it.
    EXPECT_LE(held, (8u << 20) + r.drawings.size() * 2 * (sizeof(Shape) + Canvas::kWidth * Canvas::kHeight));
  }
}

}  // namespace
}  // namespace vxpreview
