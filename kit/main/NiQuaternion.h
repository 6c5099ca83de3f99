#pragma once
// A rotation as a unit quaternion, scalar part first.
#include "kit/main/NiMatrix3.h"

class NiQuaternion {
 public:
  f32 m_fW, m_fX, m_fY, m_fZ;

  NiQuaternion() = default;
  constexpr NiQuaternion(f32 w, f32 x, f32 y, f32 z) : m_fW(w), m_fX(x), m_fY(y), m_fZ(z) {}

  void ToRotation(NiMatrix3& rotation) const;

  static const NiQuaternion IDENTITY;
};
