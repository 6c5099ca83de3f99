#include <gtest/gtest.h>

#include "engine/core/CameraSystem/kViewport.h"

namespace {

TEST(kViewport, FullScreenCoversTheScreenAndTheDepthRange) {
  const kViewport& full = kViewport::FULLSCREEN;
  EXPECT_EQ(full.getLeft(), 0.0f);
  EXPECT_EQ(full.getRight(), 1.0f);
  EXPECT_EQ(full.getTop(), 0.0f);
  EXPECT_EQ(full.getBottom(), 1.0f);
  EXPECT_EQ(full.getMinZ(), 0.0f);
  EXPECT_EQ(full.getMaxZ(), 1.0f);
  const kViewport half(0.5f, 1.0f, 0.0f, 0.5f, 0.1f, 0.9f);
  EXPECT_EQ(half.getLeft(), 0.5f);
  EXPECT_EQ(half.getBottom(), 0.5f);
  EXPECT_EQ(half.getMinZ(), 0.1f);
  EXPECT_FALSE(half == full);
  EXPECT_TRUE(kViewport() == full);
}

}  // namespace

namespace {

TEST(kViewport, SplitScreenPresets) {
  struct Case {
    const char* name;
    const kViewport& viewport;
    float left, right, top, bottom;
  };
  const Case cases[] = {
      {"full", kViewport::FULLSCREEN, 0, 1, 0, 1},
      {"half vertical left", kViewport::HALF_VERTICAL_LEFT, 0, 0.5f, 0, 1},
      {"half vertical right", kViewport::HALF_VERTICAL_RIGHT, 0.5f, 1, 0, 1},
      {"half horizontal top", kViewport::HALF_HORIZONTAL_TOP, 0, 1, 0, 0.5f},
      {"half horizontal bottom", kViewport::HALF_HORIZONTAL_BOTTOM, 0, 1, 0.5f, 1},
      {"quad top left", kViewport::QUAD_TOP_LEFT, 0, 0.5f, 0, 0.5f},
      {"quad top right", kViewport::QUAD_TOP_RIGHT, 0.5f, 1, 0, 0.5f},
      {"quad bottom left", kViewport::QUAD_BOTTOM_LEFT, 0, 0.5f, 0.5f, 1},
      {"quad bottom right", kViewport::QUAD_BOTTOM_RIGHT, 0.5f, 1, 0.5f, 1},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.viewport == kViewport(c.left, c.right, c.top, c.bottom, 0.0f, 1.0f)) << c.name;
  }
}

}  // namespace
