#pragma once
// Axis-aligned box given by its minimum and maximum corners.
#include <cstdint>

#include "engine/core/Math/kVectorF3.h"

class kAABB {
 public:
  kAABB() {}
  explicit kAABB(kMathUndefinedImpl) : m_min(kMathUndefined), m_max(kMathUndefined) {}
  kAABB(const kVectorF3& minimum, const kVectorF3& maximum) : m_min(minimum), m_max(maximum) {}

  static kAABB getZero() { return kAABB(); }
  // The empty box that any point expands.
  static kAABB getInverted() {
    return kAABB(kVectorF3(kMath::K_FLOAT_MAX), kVectorF3(-kMath::K_FLOAT_MAX));
  }

  const kVectorF3& getMin() const { return m_min; }
  const kVectorF3& getMax() const { return m_max; }
  void setMin(const kVectorF3& v) { m_min = v; }
  void setMax(const kVectorF3& v) { m_max = v; }

  void expandByPoint(const kVectorF3& p) {
    m_min = m_min.minimum(p);
    m_max = m_max.maximum(p);
  }
  // Bit 0 set takes x from the minimum corner, clear from the maximum; bits 1 and 2
  // likewise for y and z. So corner 0 is the maximum and corner 7 the minimum.
  kVectorF3 getCornerPoint(int32_t i) const {
    return kVectorF3((i & 1) ? m_min.x : m_max.x, (i & 2) ? m_min.y : m_max.y, (i & 4) ? m_min.z : m_max.z);
  }

 private:
  kVectorF3 m_min;
  kVectorF3 m_max;
};
