#pragma once
// What the hero's ray-cast traversal components share: one nearest-hit ray or sphere sweep
// through the level's collision component, optionally drawn as a debug line, and the hero
// model's facing.
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/Math/kVectorF3.h"

class kCollisionComponent;

namespace aTraversal {

// The way a hero model faces, in its own axes.
inline const kVectorF3 FORWARD(0.0f, -1.0f, 0.0f);

// The nearest hit of a ray of the mask with an empty ignore mask, or null. Without a
// collision component, a direction of zero length, a length that is not positive or
// coordinates that are not finite, nothing is cast and nothing is hit.
kCollisionInstance* castRay(kCollisionComponent* collision, const kVectorF3& origin, const kVectorF3& direction,
                            float length, u32 mask, kRaycastData& hit, bool draw, const kColour& colour,
                            u32 ignore = 0u);
// Whether a sphere swept from one point to another touches anything of the mask (a query
// that could not complete counts as touching).
bool sweepTouches(kCollisionComponent* collision, const kVectorF3& from, const kVectorF3& to, float radius, u32 mask);

bool isFinite(const kVectorF3& v);
// The shortest-arc rotation turning (0, -1, 0) onto the direction, applied to v.
kVectorF3 alignedFromForward(const kVectorF3& direction, const kVectorF3& v);

}  // namespace aTraversal
