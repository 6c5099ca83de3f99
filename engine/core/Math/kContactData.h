#pragma once
// Result of a shape-pair overlap test: the normal points from the second shape toward the
// first (moving the first by normal * depth separates them).
#include "engine/core/Math/kUnitVectorF3.h"

class kContactData {
 public:
  kContactData() : m_depth(0.0f) {}
  explicit kContactData(kMathUndefinedImpl) : m_normal(kMathUndefined) {}

  const kUnitVectorF3& getNormal() const { return m_normal; }
  float getDepth() const { return m_depth; }
  void setNormal(const kUnitVectorF3& n) { m_normal = n; }
  void setDepth(float d) { m_depth = d; }
  void negateNormal() { m_normal = m_normal.negated(); }

 private:
  kUnitVectorF3 m_normal;
  float m_depth;
};
