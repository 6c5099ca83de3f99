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

// How long the hero takes to settle onto a wall or a rail it takes hold of, and a held object
// into its hand: a move a player can follow rather than a jump between two pictures.
inline constexpr float SETTLE_SECONDS = 0.25f;
// The fastest the hero turns while it settles, in radians a second: a quarter turn in the
// settle time.
inline constexpr float SETTLE_TURN_RATE = 6.2831853f;
// The direction to face this tick when turning from one direction towards another by at most
// the angle (radians) about +Z: the target itself once it is within reach (or when either
// direction has no horizontal part), else the current horizontal direction turned that far.
kVectorF3 turnedTowards(const kVectorF3& from, const kVectorF3& to, float maxAngle);
// The shortest-arc rotation turning (0, -1, 0) onto the direction, applied to v.
kVectorF3 alignedFromForward(const kVectorF3& direction, const kVectorF3& v);

}  // namespace aTraversal
