#pragma once
// An oriented box: a centre, three unit axes and the half extents along them.
#include "engine/core/Math/kOrthoBasis3.h"
#include "engine/core/Math/kVectorF3.h"

class kOBB {
 public:
  kOBB() : m_axes(kMathIdentity) {}
  kOBB(const kVectorF3& centre, const kOrthoBasis3& axes, const kVectorF3& halfExtents)
      : m_centre(centre), m_axes(axes), m_halfExtents(halfExtents) {}

  const kVectorF3& getCentre() const { return m_centre; }
  const kOrthoBasis3& getAxes() const { return m_axes; }
  const kVectorF3& getHalfExtents() const { return m_halfExtents; }

 private:
  kVectorF3 m_centre;
  kOrthoBasis3 m_axes;
  kVectorF3 m_halfExtents;
};
