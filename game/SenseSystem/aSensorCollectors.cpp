#include "game/SenseSystem/aSensorCollectors.h"

#include <cmath>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kUnitVectorF3.h"

namespace {
// The unit direction, or zero for a vector too short to have one.
kVectorF3 senseUnitOrZero(const kVectorF3& v) {
  const float squared = v.squaredLength();
  return squared < kMath::K_ZERO_MARGIN ? kVectorF3(0.0f, 0.0f, 0.0f) : v / std::sqrt(squared);
}
}  // namespace

// ---- sphere -----------------------------------------------------------------------------------

void aSphereSensorCollector::onParamsChanged(const aSenseParams& params) {
  aSensorCollector::onParamsChanged(params);
  squaredRadius = params.range * params.range;
}

void aSphereSensorCollector::onTransformChanged(const kTransform& transform) { position = transform.getTranslate(); }

bool aSphereSensorCollector::isInside(const kVectorF3& point) const {
  return (point - position).squaredLength() <= squaredRadius;
}

void aSphereSensorCollector::render() const {
  if (squaredRadius <= 0.0f) return;
  const kRenderer renderer = kRenderer::get();
  if (!renderer.isValid()) return;
  renderer->debugSphere(position, kMath::sqrt(squaredRadius), kColour(0.0f, 0.0f, 1.0f, 0.2f));
}

// ---- segment ----------------------------------------------------------------------------------

void aSegmentSensorCollector::onParamsChanged(const aSenseParams& params) {
  aSensorCollector::onParamsChanged(params);
  squaredRange = params.range * params.range;
  cosHalfFovH = kMath::cos(0.5f * params.fovH * kMath::K_DEG_TO_RAD);
  cosHalfFovV = kMath::cos(0.5f * params.fovV * kMath::K_DEG_TO_RAD);
}

void aSegmentSensorCollector::onTransformChanged(const kTransform& transform) {
  position = transform.getTranslate();
  const kQuatF4& r = transform.getRotate();
  forward = r.rotated(kVectorF3(0.0f, 1.0f, 0.0f));
  horizontalPlane.initialise(kUnitVectorF3(r.rotated(kVectorF3(0.0f, 0.0f, 1.0f))), position);
  verticalPlane.initialise(kUnitVectorF3(r.rotated(kVectorF3(1.0f, 0.0f, 0.0f))), position);
}

bool aSegmentSensorCollector::detects(const kVectorF3& point, float& distance) const {
  const kVectorF3 d = point - position;
  const float squared = d.squaredLength();
  if (squared > squaredRange) return false;
  // Exactly rounded, so that a point on the edge of the angle stays on it.
  const float length = std::sqrt(squared);
  if (kMath::fabsf(cosHalfFovH - cosHalfFovV) <= kMath::K_EPSILON) {
    // A circular cone. The sensor's own position has no direction and is not seen.
    if (length <= 0.0f || !(forward.dot(d / length) > cosHalfFovH)) return false;
    distance = length;
    return true;
  }
  const kVectorF3 hn = static_cast<const kVectorF3&>(horizontalPlane.getNormal());
  const kVectorF3 onHorizontal = point - hn * horizontalPlane.distance(point);
  if (!(forward.dot(senseUnitOrZero(onHorizontal - position)) > cosHalfFovH)) return false;
  distance = length;
  const kVectorF3 vn = static_cast<const kVectorF3&>(verticalPlane.getNormal());
  const kVectorF3 onVertical = point - vn * verticalPlane.distance(point);
  return forward.dot(senseUnitOrZero(onVertical - position)) > cosHalfFovV;
}

void aSegmentSensorCollector::render() const {
  const kRenderer renderer = kRenderer::get();
  if (!renderer.isValid()) return;
  const kColour colour(0.0f, 1.0f, 0.0f, 0.2f);
  const float range = kMath::sqrt(squaredRange);
  const float h = kMath::arcCos(cosHalfFovH);
  const float v = kMath::arcCos(cosHalfFovV);
  const kVectorF3 side = static_cast<const kVectorF3&>(verticalPlane.getNormal());
  const kVectorF3 up = static_cast<const kVectorF3&>(horizontalPlane.getNormal());
  const kVectorF3 edges[4] = {forward * kMath::cos(h) + side * kMath::sin(h), forward * kMath::cos(h) - side * kMath::sin(h),
                              forward * kMath::cos(v) + up * kMath::sin(v), forward * kMath::cos(v) - up * kMath::sin(v)};
  for (const kVectorF3& edge : edges) renderer.debugLine(position, position + edge * range, colour);
}

// ---- frustum ----------------------------------------------------------------------------------

void aFrustumSensorCollector::onParamsChanged(const aSenseParams& params) {
  aSensorCollector::onParamsChanged(params);
  // fovH / fovV has no meaning for a vertical opening of 0: such a frustum sees nothing.
  m_blind = !(params.fovV > 0.0f);
  const float aspect = m_blind ? 1.0f : params.fovH / params.fovV;
  frustum.initialise(0.0f, params.range, params.fovV * kMath::K_DEG_TO_RAD, aspect, false);
}

void aFrustumSensorCollector::onTransformChanged(const kTransform& transform) {
  const kQuatF4& r = transform.getRotate();
  frustum.lookAt(transform.getTranslate(), kUnitVectorF3(r.rotated(kVectorF3(0.0f, 1.0f, 0.0f))),
                 kUnitVectorF3(r.rotated(kVectorF3(0.0f, 0.0f, 1.0f))));
}

bool aFrustumSensorCollector::isInside(const kVectorF3& point) const {
  if (m_blind) return false;
  const kSphere& bounds = frustum.getBoundingSphere();
  if ((point - bounds.getCentre()).squaredLength() > bounds.getRadius() * bounds.getRadius()) return false;
  for (s32 i = 0; i < kFrustum::PLANE_COUNT; ++i) {
    // A near distance of 0 shrinks the near face below what a plane can be built from, so
    // the near side is tested against the eye itself.
    if (i == kFrustum::PLANE_NEAR) {
      if (frustum.getViewDirection().dot(point - frustum.getViewPoint()) < 0.0f) return false;
      continue;
    }
    if (frustum.getPlane(static_cast<kFrustum::keFrustumPlane>(i)).distance(point) > 0.0f) return false;
  }
  return true;
}

void aFrustumSensorCollector::render() const {
  const kRenderer renderer = kRenderer::get();
  if (!renderer.isValid()) return;
  kVectorF3 p[8];
  frustum.getDefiningPoints(p, true);
  const kColour colour(1.0f, 1.0f, 0.0f, 0.2f);
  for (s32 i = 0; i < 4; ++i) {
    renderer.debugLine(p[i], p[(i + 1) % 4], colour);
    renderer.debugLine(p[i + 4], p[(i + 1) % 4 + 4], colour);
    renderer.debugLine(p[i], p[i + 4], colour);
  }
}
