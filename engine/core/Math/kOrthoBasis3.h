#pragma once
// Rotation-only basis: three axis vectors, the images of the unit axes. Cheaper than a
// matrix for moving points into and out of an oriented shape's frame.
#include <cstdint>

#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"

class kOrthoBasis3 {
 public:
  explicit kOrthoBasis3(kMathIdentityImpl)
      : m_axis{kVectorF3(1.0f, 0.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), kVectorF3(0.0f, 0.0f, 1.0f)} {}
  explicit kOrthoBasis3(kMathUndefinedImpl)
      : m_axis{kVectorF3(kMathUndefined), kVectorF3(kMathUndefined), kVectorF3(kMathUndefined)} {}
  explicit kOrthoBasis3(const kQuatF4& q) : kOrthoBasis3(kMathUndefined) { set(q); }
  kOrthoBasis3(const kVectorF3& a0, const kVectorF3& a1, const kVectorF3& a2) : m_axis{a0, a1, a2} {}

  void set(const kQuatF4& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m_axis[0] = kVectorF3(1.0f - 2.0f * (y * y + z * z), 2.0f * x * y + 2.0f * z * w, 2.0f * x * z - 2.0f * y * w);
    m_axis[1] = kVectorF3(2.0f * x * y - 2.0f * z * w, 1.0f - 2.0f * (x * x + z * z), 2.0f * y * z + 2.0f * x * w);
    m_axis[2] = kVectorF3(2.0f * x * z + 2.0f * y * w, 2.0f * y * z - 2.0f * x * w, 1.0f - 2.0f * (x * x + y * y));
  }

  // Local to world.
  kVectorF3 transform(const kVectorF3& v) const {
    return kVectorF3(v.x * m_axis[0].x + v.y * m_axis[1].x + v.z * m_axis[2].x,
                     v.x * m_axis[0].y + v.y * m_axis[1].y + v.z * m_axis[2].y,
                     v.x * m_axis[0].z + v.y * m_axis[1].z + v.z * m_axis[2].z);
  }
  // World to local.
  kVectorF3 invTransform(const kVectorF3& v) const {
    return kVectorF3(v.dot(m_axis[0]), v.dot(m_axis[1]), v.dot(m_axis[2]));
  }

  // Axis 1 for 1, axis 2 for 2, axis 0 for any other index.
  const kVectorF3& operator[](int32_t i) const { return m_axis[i == 1 ? 1 : (i == 2 ? 2 : 0)]; }

 private:
  kVectorF3 m_axis[3];
};
