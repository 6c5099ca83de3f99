#pragma once
// Four-component float vector.
#include <cstdint>

#include "engine/core/Math/kVectorF3.h"

class alignas(16) kVectorF4 {
 public:
  float x, y, z, w;

  kVectorF4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
  kVectorF4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
  kVectorF4(const kVectorF3& v, float aw) : x(v.x), y(v.y), z(v.z), w(aw) {}
  explicit kVectorF4(kMathUndefinedImpl) {}

  // "vec4(%f %f %f %f)"; fromString stores only when all four numbers were read.
  void toString(char* buffer, uint32_t size) const;
  bool fromString(const char* text);
};
