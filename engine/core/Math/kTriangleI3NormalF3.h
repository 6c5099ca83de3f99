#pragma once
// A hull triangle: three point indices, then its outward face normal.
#include <cstdint>

#include "engine/core/Math/kVectorPF3.h"

class kTriangleI3NormalF3 {
 public:
  uint16_t i1, i2, i3;
  kVectorPF3 normal;

  kTriangleI3NormalF3() : i1(0), i2(0), i3(0) {}
  kTriangleI3NormalF3(uint16_t a, uint16_t b, uint16_t c, const kVectorPF3& n) : i1(a), i2(b), i3(c), normal(n) {}

  // The normal with a zero fourth lane.
  kVectorF3 getNormal() const { return kVectorF3(normal.x, normal.y, normal.z); }
};
