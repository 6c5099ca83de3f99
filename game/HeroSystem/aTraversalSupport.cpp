#include "game/HeroSystem/aTraversalSupport.h"

#include <cmath>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "game/UtilitySystem/aMathsUtil.h"

namespace aTraversal {

bool isFinite(const kVectorF3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

kCollisionInstance* castRay(kCollisionComponent* collision, const kVectorF3& origin, const kVectorF3& direction,
                            float length, u32 mask, kRaycastData& hit, bool draw, const kColour& colour, u32 ignore) {
  const kVectorF3 unit = direction.normalized();
  if (collision == nullptr || unit.squaredLength() == 0.0f || !(length > 0.0f) || !std::isfinite(length) ||
      !isFinite(origin))
    return nullptr;
  if (draw) kRenderer::get().debugLine(origin, origin + unit * length, colour);
  kCollisionInstance* instance = nullptr;
  // A query that could not complete is no usable answer this frame: nothing was hit.
  if (collision->raycast(origin, unit.getNormalizedAsUnitVector(), length, ktPrimitiveMask<u32>(mask),
                         ktPrimitiveMask<u32>(ignore), nullptr, hit, instance))
    return nullptr;
  return instance;
}

bool sweepTouches(kCollisionComponent* collision, const kVectorF3& from, const kVectorF3& to, float radius, u32 mask) {
  if (collision == nullptr || !isFinite(from) || !isFinite(to)) return false;
  kGeom sphere;
  sphere.m_centre = from;
  sphere.m_radius = radius;
  kSweepData data;
  kCollisionInstance* instance = nullptr;
  // An incomplete query counts as touching: the caller then refuses rather than guesses.
  if (collision->sweepGeom(sphere, to, ktPrimitiveMask<u32>(mask), ktPrimitiveMask<u32>(0u), nullptr, data, instance))
    return true;
  return instance != nullptr;
}

kVectorF3 turnedTowards(const kVectorF3& from, const kVectorF3& to, float maxAngle) {
  const kVectorF3 a = kVectorF3(from.x, from.y, 0.0f).normalized();
  const kVectorF3 b = kVectorF3(to.x, to.y, 0.0f).normalized();
  if (a.squaredLength() == 0.0f || b.squaredLength() == 0.0f || !(maxAngle >= 0.0f)) return to;
  const float angle = std::atan2(a.x * b.y - a.y * b.x, a.dot(b));
  if (std::fabs(angle) <= maxAngle) return to;
  const float step = angle > 0.0f ? maxAngle : -maxAngle;
  const float c = std::cos(step);
  const float s = std::sin(step);
  return kVectorF3(a.x * c - a.y * s, a.x * s + a.y * c, 0.0f);
}

kVectorF3 alignedFromForward(const kVectorF3& direction, const kVectorF3& v) {
  return aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f), direction).rotated(v);
}

}  // namespace aTraversal
