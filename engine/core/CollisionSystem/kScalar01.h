#pragma once
// A float meant to lie in [0, 1] (the maximum time of a sweep); stored as given.
#include "engine/core/Math/kMath.h"

class kScalar01 {
 public:
  kScalar01(float value) : m_value(value) {}
  explicit kScalar01(kMathZeroImpl) : m_value(0.0f) {}
  operator float() const { return m_value; }

 private:
  float m_value;
};
