#include "preview/output_names.h"

#include <gtest/gtest.h>

namespace vxpreview {
namespace {

TEST(PictureNames, SeveralScenesAreNumberedFromOne) {
  EXPECT_EQ(screen_picture_name("out.png", 0, 1), "out.png");
  EXPECT_EQ(screen_picture_name("out.png", 0, 3), "out-1.png");
  EXPECT_EQ(screen_picture_name("out.png", 2, 3), "out-3.png");
  EXPECT_EQ(screen_picture_name("out", 1, 2), "out-2.png");
}

}  // namespace
}  // namespace vxpreview
