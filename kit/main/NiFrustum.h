#pragma once
// The view volume of a camera in camera space: slopes at unit distance for a perspective
// frustum, camera units for an orthographic one.
#include "platform/types.h"

class NiFrustum {
 public:
  NiFrustum() = default;
  // Sets only the orthographic flag.
  explicit NiFrustum(bool ortho) { m_bOrtho = ortho; }
  constexpr NiFrustum(f32 left, f32 right, f32 top, f32 bottom, f32 nearValue, f32 farValue, bool ortho)
      : m_fLeft(left), m_fRight(right), m_fTop(top), m_fBottom(bottom), m_fNear(nearValue), m_fFar(farValue), m_bOrtho(ortho) {}

  f32 m_fLeft;
  f32 m_fRight;
  f32 m_fTop;
  f32 m_fBottom;
  f32 m_fNear;
  f32 m_fFar;
  bool m_bOrtho;
};

// The points p with normal . p = constant.
#include "kit/main/NiPoint3.h"

class NiPlane {
 public:
  NiPlane() = default;
  NiPlane(const NiPoint3& normal, f32 constant) : m_kNormal(normal), m_fConstant(constant) {}
  // The plane through the point.
  NiPlane(const NiPoint3& normal, const NiPoint3& point) : m_kNormal(normal), m_fConstant(normal.Dot(point)) {}

  const NiPoint3& GetNormal() const { return m_kNormal; }
  f32 GetConstant() const { return m_fConstant; }
  void SetNormal(const NiPoint3& normal) { m_kNormal = normal; }
  void SetConstant(f32 constant) { m_fConstant = constant; }
  // Signed distance (in units of the normal's length) of the point from the plane.
  f32 Distance(const NiPoint3& p) const { return m_kNormal.Dot(p) - m_fConstant; }
  bool operator==(const NiPlane& p) const { return m_kNormal == p.m_kNormal && m_fConstant == p.m_fConstant; }
  bool operator!=(const NiPlane& p) const { return !(*this == p); }
  void LoadBinary(NiStream& stream);
  void SaveBinary(NiStream& stream) const;

  NiPoint3 m_kNormal = NiPoint3::UNIT_X;
  f32 m_fConstant = 0.0f;
};
