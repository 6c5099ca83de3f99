#pragma once
// Two-component float vector.
#include "engine/core/Math/kMath.h"

class kVectorF2 {
 public:
  float x, y;

  kVectorF2() : x(0.0f), y(0.0f) {}
  kVectorF2(float ax, float ay) : x(ax), y(ay) {}
  explicit kVectorF2(kMathUndefinedImpl) {}
  explicit kVectorF2(kMathZeroImpl) : x(0.0f), y(0.0f) {}

  kVectorF2 operator*(float s) const { return kVectorF2(x * s, y * s); }
  kVectorF2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
};
