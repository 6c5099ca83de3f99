#include "engine/core/Math/kFrustum.h"

#include <cmath>

namespace {
float frustumTan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
}  // namespace

kFrustum::kFrustum()
    : m_boundingSphere(kVectorF3(), 0.0f),
      m_viewPoint(),
      m_viewDirection(kVectorF3()),
      m_upVector(kVectorF3()) {
  m_flags &= 0x7F;
}

kFrustum::~kFrustum() {}

void kFrustum::initialise(float nearDistance, float farDistance, float fovOrHeight, float aspect, bool orthographic) {
  m_near = nearDistance;
  m_far = farDistance;
  m_aspect = aspect;
  if (orthographic) {
    m_fov = 0.0f;
    m_halfHeightNear = fovOrHeight / 2.0f;
    m_halfHeightFar = fovOrHeight / 2.0f;
  } else {
    m_fov = fovOrHeight;
    const float tanHalf = frustumTan(m_fov / 2.0f);
    m_halfHeightNear = nearDistance * tanHalf;
    // A zero near plane would collapse the near face to a point.
    if (m_halfHeightNear <= 0.01f) m_halfHeightNear = 0.01f;
    m_halfHeightFar = farDistance * tanHalf;
  }
  m_halfWidthNear = m_halfHeightNear * aspect;
  if (m_halfWidthNear <= 0.01f) m_halfWidthNear = 0.01f;
  m_halfWidthFar = m_halfHeightFar * aspect;
}

void kFrustum::lookAt(const kVectorF3& eye, const kUnitVectorF3& direction, const kUnitVectorF3& up) {
  m_viewPoint = eye;
  m_viewDirection = direction;
  m_upVector = up;
  m_flags &= 0x7F;
  recalculate();
}

kVectorF3 kFrustum::getStrafeVector() const { return m_viewDirection.crossed(m_upVector).normalized(); }

void kFrustum::getDefiningPoints(kVectorF3* points, bool worldSpace) const {
  const kVectorF3& d = m_viewDirection;
  const kVectorF3& u = m_upVector;
  const kVectorF3 r = getStrafeVector();
  const kVectorF3 dn = d * m_near;
  const kVectorF3 df = d * m_far;
  const kVectorF3 rn = r * m_halfWidthNear, un = u * m_halfHeightNear;
  const kVectorF3 rf = r * m_halfWidthFar, uf = u * m_halfHeightFar;
  points[0] = dn - rn + un;
  points[1] = dn - rn - un;
  points[2] = dn + rn - un;
  points[3] = dn + rn + un;
  points[4] = df - rf + uf;
  points[5] = df - rf - uf;
  points[6] = df + rf - uf;
  points[7] = df + rf + uf;
  if (worldSpace)
    for (int i = 0; i < 8; ++i) points[i] += m_viewPoint;
}

void kFrustum::recalculate() {
  kVectorF3 p[8];
  getDefiningPoints(p, true);
  m_planes[PLANE_LEFT].initialiseByPoints(p[0], p[4], p[1]);
  m_planes[PLANE_RIGHT].initialiseByPoints(p[3], p[2], p[6]);
  m_planes[PLANE_TOP].initialiseByPoints(p[4], p[0], p[3]);
  m_planes[PLANE_BOTTOM].initialiseByPoints(p[2], p[1], p[5]);
  m_planes[PLANE_NEAR].initialiseByPoints(p[3], p[0], p[1]);
  m_planes[PLANE_FAR].initialiseByPoints(p[4], p[7], p[5]);

  kVectorF3 sum = p[0];
  for (int i = 1; i < 8; ++i) sum += p[i];
  const kVectorF3 centre = sum / 8.0f;
  float radius = 0.0f;
  for (int i = 0; i < 8; ++i) radius = kMath::maximum(radius, (p[i] - centre).length());
  m_boundingSphere = kSphere(centre, radius);
}
