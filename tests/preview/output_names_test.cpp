#include "preview/output_names.h"
#include "preview/output_kinds.h"

#include <gtest/gtest.h>

namespace vxpreview {
namespace {

TEST(PictureNames, SeveralScenesAreNumberedFromOne) {
  EXPECT_EQ(screen_picture_name("out.png", 0, 1), "out.png");
  EXPECT_EQ(screen_picture_name("out.png", 0, 3), "out-1.png");
  EXPECT_EQ(screen_picture_name("out.png", 2, 3), "out-3.png");
  EXPECT_EQ(screen_picture_name("out", 1, 2), "out-2.png");
  EXPECT_EQ(screen_picture_name("out.SVG", 0, 2), "out-1.SVG");
}

TEST(OutputKinds, TheEndingChoosesTheKindInAnyCaseAndAPictureOtherwise) {
  struct Case {
    const char* out;
    const char* kind;
    std::size_t ending;  // the length of the kind's ending that OUT has
  } cases[] = {
      {"a.png", "PNG", 4},
      {"a.PNG", "PNG", 4},
      {"a.Png", "PNG", 4},
      {"a.svg", "SVG", 4},
      {"a.SVG", "SVG", 4},
      {"a.html", "HTML", 5},
      {"a.HTML", "HTML", 5},
      {"a.htm", "HTML", 4},
      {"a.HTM", "HTML", 4},
      {".svg", "SVG", 4},  // a name that is only the ending
      {"a.svg.png", "PNG", 4},
      {"a.png.svg", "SVG", 4},
      {"a.html.htm", "HTML", 4},
      // No ending of any kind: a picture, with no ending of its own.
      {"out", "PNG", 0},
      {"", "PNG", 0},
      {"out.", "PNG", 0},
      {"a.gif", "PNG", 0},
      {"html", "PNG", 0},
      {"asvg", "PNG", 0},
      {"a.htmlx", "PNG", 0},
      {"a.ht", "PNG", 0},
      {"a.svg ", "PNG", 0},
      {"pages.html/out", "PNG", 0},
  };
  for (const Case& c : cases) {
    const OutputKind& kind = output_kind(c.out);
    EXPECT_STREQ(kind.name, c.kind) << '"' << c.out << '"';
    EXPECT_EQ(ending_length(kind, c.out), c.ending) << '"' << c.out << '"';
  }
}

}  // namespace
}  // namespace vxpreview
