#pragma once
// A similarity transform: p -> s * (R * p) + t.
#include "kit/main/NiMatrix3.h"

class NiStream;

class NiTransform {
 public:
  NiMatrix3 m_kRotation;
  NiPoint3 m_kTranslation;
  f32 m_fScale;

  void MakeIdentity();
  // Exact comparison: 0 and -0 are equal, a NaN component always differs.
  bool operator!=(const NiTransform& t) const;
  bool operator==(const NiTransform& t) const { return !(*this != t); }
  // The composition this(child(p)): the rule by which scene objects find world transforms.
  NiTransform operator*(const NiTransform& child) const;
  NiPoint3 operator*(const NiPoint3& p) const { return m_kTranslation + (m_kRotation * p) * m_fScale; }
  // The inverse for an orthonormal rotation (neither the rotation nor the scale is checked).
  void Invert(NiTransform& out) const;

  // The floats in stream order, each swapped as one component.
  void LoadBinary(NiStream& stream);
  void SaveBinary(NiStream& stream) const;

  static const NiTransform IDENTITY;
};
