// vxpreview against the screens a RIPscrip v1.54 terminal drew from the same
// files: hand-written ones, the three scenes of the examples' bulletin, and
// two scenes whose row labels are wider than the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "preview/fonts.h"
#include "preview/png_io.h"
#include "preview/rip_renderer.h"

namespace vxpreview {
namespace {

const std::string kReferenceDir = VXPREVIEW_REFERENCE_DIR;

// The terminal keeps y 336 to 349 for its status bar unless the file draws
// there.
constexpr int kStatusBarTop = 336;

struct Drawn {
  RgbImage ours, terminal;
};

// The reference file NAME.rip drawn by vxpreview, one scene, beside the
// terminal's picture NAME.ripterm.png.
Drawn draw_reference(const std::string& name) {
  std::string base = kReferenceDir + "/" + name;
  std::ifstream in(base + ".rip", std::ios::binary);
  EXPECT_TRUE(in) << base << ".rip";
  std::vector<std::uint8_t> rip{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Drawn d;
  vx::Status read = read_png(base + ".ripterm.png", d.terminal);
  EXPECT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(d.terminal.width, Canvas::kWidth);
  EXPECT_EQ(d.terminal.height, Canvas::kHeight);
  RipRendering drawn = render_rip(rip, rip_font());
  EXPECT_EQ(drawn.screens.size(), 1u) << name;
  EXPECT_TRUE(drawn.unknown_commands.empty()) << name;
  EXPECT_TRUE(drawn.problems.empty()) << name;
  if (!drawn.screens.empty()) d.ours = to_rgb(drawn.screens[0]);
  return d;
}

struct Reference {
  const char* name;
  // The file draws a bar over the whole screen, so the status bar rows are
  // its own too.
  bool draws_status_rows;
  // The terminal's text cursor, 8x8 at the left of this row of pixels; -1
  // when it is not shown.
  int cursor_top;
};

TEST(AgainstATerminal, EveryPixelAboveTheStatusBarMatchesButTheCursor) {
  // The cursor rows are those of the pictures: the second and third scene
  // end two text rows lower than the first.
  const Reference references[] = {{"bars-and-lines", true, -1},  {"buttons-and-lines", true, -1},
                                  {"all-glyphs", false, 288},    {"examples-1", false, 288},
                                  {"examples-2", false, 304},    {"examples-3", false, 304},
                                  {"wide-labels-1", false, 288}, {"wide-labels-2", false, 304}};
  for (const Reference& ref : references) {
    Drawn d = draw_reference(ref.name);
    if (d.ours.width != Canvas::kWidth || d.terminal.width != Canvas::kWidth) continue;
    int rows = ref.draws_status_rows ? Canvas::kHeight : kStatusBarTop;
    long same = 0, total = 0;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        bool cursor = ref.cursor_top >= 0 && x < 8 && y >= ref.cursor_top && y < ref.cursor_top + 8;
        if (cursor) continue;
        ++total;
        if (d.ours.at(x, y) == d.terminal.at(x, y)) {
          ++same;
        } else if (total - same <= 3) {
          std::printf("%s: differs at %d,%d\n", ref.name, x, y);
        }
      }
    }
    double percent = 100.0 * static_cast<double>(same) / static_cast<double>(total);
    RecordProperty(ref.name, std::to_string(percent));
    std::printf("%s: %.3f %% of %ld pixels match\n", ref.name, percent, total);
    EXPECT_EQ(same, total) << ref.name << ": " << percent << " % of the pixels match";
  }
}

// all-glyphs.rip labels seven plain buttons with the printable characters
// 0x20 to 0xFF, 32 a button, each button 600x16 pixels from x 20, the first
// from y 20 and each one 24 pixels below the one before. Its label is centred:
// it starts at x 20 + (600 - 8 * 32) / 2 = 192, y 20 + 24 * row + 4.
TEST(AgainstATerminal, EveryPrintableCharacterDrawsTheTerminalsCell) {
  Drawn d = draw_reference("all-glyphs");
  ASSERT_EQ(d.ours.width, Canvas::kWidth);
  ASSERT_EQ(d.terminal.width, Canvas::kWidth);
  int matching = 0;
  std::string differing;
  for (int c = 0x20; c <= 0xFF; ++c) {
    int row = (c - 0x20) / 32, x0 = 192 + 8 * ((c - 0x20) % 32), y0 = 20 + 24 * row + 4;
    bool same = true, lit = false;
    for (int y = y0; y < y0 + 8; ++y) {
      for (int x = x0; x < x0 + 8; ++x) {
        same = same && d.ours.at(x, y) == d.terminal.at(x, y);
        lit = lit || d.terminal.at(x, y) != Rgb{0, 0, 0};
      }
    }
    // The space and the no-break space 0xFF are the cells left black.
    EXPECT_EQ(lit, c != ' ' && c != 0xFF) << "cell of character " << c << " is misplaced";
    if (same) {
      ++matching;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, " %02X", c);
      differing += hex;
    }
  }
  EXPECT_EQ(matching, 224) << "characters drawn otherwise than by the terminal:" << differing;
}

}  // namespace
}  // namespace vxpreview
