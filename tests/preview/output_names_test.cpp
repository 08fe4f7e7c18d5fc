#include "preview/output_kinds.h"
#include "preview/output_names.h"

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
  } cases[] = {{"a.html", "HTML"}, {"a.HTM", "HTML"}, {"a.svg", "SVG"}, {"a.png", "PNG"},
               {"a.gif", "PNG"},   {"html", "PNG"},   {"a.svg.png", "PNG"}};
  for (const Case& c : cases) EXPECT_STREQ(output_kind(c.out).name, c.kind) << c.out;
}

}  // namespace
}  // namespace vxpreview
