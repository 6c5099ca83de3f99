#pragma once
// Three packed floats without a fourth lane, for stored point arrays (hull vertices).
#include "engine/core/Math/kVectorF3.h"

class kVectorPF3 {
 public:
  float x, y, z;

  kVectorPF3() : x(0.0f), y(0.0f), z(0.0f) {}
  kVectorPF3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  explicit kVectorPF3(const kVectorF3& v) : x(v.x), y(v.y), z(v.z) {}

  operator kVectorF3() const { return kVectorF3(x, y, z); }
};
static_assert(sizeof(kVectorPF3) == 12, "kVectorPF3 is three packed floats");
