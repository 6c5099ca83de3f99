#pragma once
// The first hit of a swept shape: the surface normal there and the time of the hit as a
// fraction (0 to 1) of the sweep; time 0 is an overlap at the start.
#include "engine/core/Math/kUnitVectorF3.h"

class kSweepData {
 public:
  kSweepData() : m_time(0.0f) {}

  const kUnitVectorF3& getNormal() const { return m_normal; }
  float getTime() const { return m_time; }
  void setNormal(const kUnitVectorF3& normal) { m_normal = normal; }
  void setTime(float time) { m_time = time; }

 private:
  kUnitVectorF3 m_normal;
  float m_time;
};
