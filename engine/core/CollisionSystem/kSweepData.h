#pragma once
// The result of a swept test: the normal at the moment of first contact (from the other
// shape toward the swept one) and the time of that contact as a fraction of the step; time 0
// means the shapes already touch at the start.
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
