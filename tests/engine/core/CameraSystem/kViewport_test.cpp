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
