#pragma once
// Comparisons of kit maths values for tests.
#include <gtest/gtest.h>

#include "kit/main/NiPoint3.h"

inline void NiTestExpectNear(const NiPoint3& a, const NiPoint3& b, f32 tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}
