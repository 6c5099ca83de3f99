#pragma once
// A texture coordinate.
#include "engine/core/Math/kMath.h"

class kUVCoordF2 {
 public:
  float u, v;

  kUVCoordF2() : u(0.0f), v(0.0f) {}
  kUVCoordF2(float au, float av) : u(au), v(av) {}
  explicit kUVCoordF2(kMathUndefinedImpl) {}
  explicit kUVCoordF2(kMathZeroImpl) : u(0.0f), v(0.0f) {}

  kUVCoordF2 operator*(float s) const { return kUVCoordF2(u * s, v * s); }
  kUVCoordF2& operator*=(float s) {
    u *= s;
    v *= s;
    return *this;
  }
  kUVCoordF2 operator+(const kUVCoordF2& o) const { return kUVCoordF2(u + o.u, v + o.v); }
};
