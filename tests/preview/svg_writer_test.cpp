// The SVG drawing's hidden text: what a screen reader reads and a search
// finds must be what shows at the scene's end, in the order a reader takes
// it in.
#include <gtest/gtest.h>

#include <regex>

#include "preview/svg_writer.h"
#include "preview_test_support.h"

namespace vxpreview {
namespace {

using testing::block_font;
using testing::draw;

std::vector<std::string> texts_of(const std::string& svg) {
  std::vector<std::string> texts;
  static const std::regex text("<text[^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
    texts.push_back((*it)[1]);
  return texts;
}

TEST(SvgText, TheTextsThatShowAtTheEndInReadingOrder) {
  // Labels on the background, as the bulletins draw them: a row drawn
  // before the title above it; a label that a bar hides wholly; one whose
  // left half a bar covers. Neither bar is large enough for the renderer to
  // drop what lies under it.
  const std::string style = "!|1B00000200740307000F080000000F07000000";
  std::string rip = "!|1K|w0000000000|W00|=00000001|S0100\r\n" + style +
                    "|1U0K54H85K0000<>Second<>\r\n"      // (20,184)-(620,200)
                    "!|1U0K2GH82W0000<>Gone<>\r\n"       // (20,88)-(620,104)
                    "!|S010F|B0A2AHI30\r\n"              // (10,82)-(630,108)
                    "!|1U0K3SH8480000<>AAAA BBBB<>\r\n"  // (20,136)-(620,152), x 284 to 355
                    "!|S010F|B003M8W4E\r\n"              // (0,130)-(320,158)
                    "!|1U0U0OGY140000<>First<>\r\n";     // (30,24)-(610,40)
  auto glyphs = block_font();
  auto r = draw(rip, glyphs);
  ASSERT_EQ(r.drawings.size(), 1u);
  EXPECT_EQ(texts_of(svg_of_scene(r.drawings[0], glyphs, SvgOptions{})),
            (std::vector<std::string>{"First", "BBBB", "Second"}));
}

}  // namespace
}  // namespace vxpreview
