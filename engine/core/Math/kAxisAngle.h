#pragma once
// A rotation axis and an angle in radians, one four-float value. The handedness tag says
// which way the angle turns (kMathRight for quaternions, kMathLeft for matrices).
#include "engine/core/Math/kVectorF3.h"

template <class THandedness>
class kAxisAngle {
 public:
  float x, y, z, angle;

  kAxisAngle() : x(0.0f), y(0.0f), z(1.0f), angle(0.0f) {}
  kAxisAngle(float ax, float ay, float az, float a) : x(ax), y(ay), z(az), angle(a) {}
  kAxisAngle(const kVectorF3& axis, float a) : x(axis.x), y(axis.y), z(axis.z), angle(a) {}

  kVectorF3 getAxis() const { return kVectorF3(x, y, z); }
  float getAngle() const { return angle; }
};
