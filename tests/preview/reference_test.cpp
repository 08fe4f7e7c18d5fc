// vxpreview against the screens a RIPscrip v1.54 terminal drew from the same
// hand-written files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "preview/console_font.h"
#include "preview/png_io.h"
#include "preview/rip_renderer.h"

namespace vxpreview {
namespace {

const std::string kReferenceDir = VXPREVIEW_REFERENCE_DIR;

// The terminal keeps y 336 to 349 for its status bar unless the file draws
// there.
constexpr int kStatusBarTop = 336;

struct Reference {
  const char* name;
  // Both files begin with a bar over the whole screen, so the status bar
  // rows are theirs too.
  bool draws_status_rows;
};

TEST(AgainstATerminal, AtLeast99PercentOfThePixelsMatch) {
  Glyphs glyphs;
  vx::Status loaded = load_console_glyphs("", glyphs);
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  for (const Reference& ref : {Reference{"bars-and-lines", true}, Reference{"buttons-and-lines", true}}) {
    std::string base = kReferenceDir + "/" + ref.name;
    std::ifstream in(base + ".rip", std::ios::binary);
    ASSERT_TRUE(in) << base << ".rip";
    std::vector<std::uint8_t> rip{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    RgbImage terminal;
    vx::Status read = read_png(base + ".ripterm.png", terminal);
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_EQ(terminal.width, Canvas::kWidth);
    ASSERT_EQ(terminal.height, Canvas::kHeight);

    RipRendering drawn = render_rip(rip, glyphs);
    ASSERT_EQ(drawn.screens.size(), 1u) << ref.name;
    EXPECT_TRUE(drawn.unknown_commands.empty()) << ref.name;
    EXPECT_TRUE(drawn.problems.empty()) << ref.name;
    RgbImage ours = to_rgb(drawn.screens[0]);

    int rows = ref.draws_status_rows ? Canvas::kHeight : kStatusBarTop;
    long same = 0, total = 0;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        ++total;
        if (ours.at(x, y) == terminal.at(x, y)) ++same;
      }
    }
    double percent = 100.0 * static_cast<double>(same) / static_cast<double>(total);
    RecordProperty(ref.name, std::to_string(percent));
    std::printf("%s: %.3f %% of %ld pixels match\n", ref.name, percent, total);
    EXPECT_GE(percent, 99.0) << ref.name;
  }
}

}  // namespace
}  // namespace vxpreview
