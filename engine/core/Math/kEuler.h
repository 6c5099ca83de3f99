#pragma once
// Angles about x, y and z (radians) and the order in which they apply (0 to 5:
// XYZ, XZY, YXZ, YZX, ZXY, ZYX; the first letter acts first on a point).
#include <cstdint>

#include "engine/core/Math/kMath.h"

template <class THandedness>
class kEuler {
 public:
  float x, y, z;
  int32_t order;

  kEuler() : x(0.0f), y(0.0f), z(0.0f), order(0) {}
  kEuler(float ax, float ay, float az, int32_t o) : x(ax), y(ay), z(az), order(o) {}
};
