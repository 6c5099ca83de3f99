#pragma once
// What the climbable pole and rail share: their visual child elements, the grab offer from a
// touching collision instance, the player-sphere sweep and the rotation that turns the model
// forward (-Y) onto a direction.
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/DDFSystem/kChildElement.h"
#include "platform/types.h"

class aiTarvinGrabbableObjectHandler;
class kABCCollisionListener;
class kCollisionComponent;
class kCollisionInstance;
class kGameObject;
class kInstance;

namespace aClimbable {

// Instances of the renderable elements at child x parent, appended to visuals; collision
// instances are destroyed at once and other kinds dropped. Returns the largest bounding
// radius of the visuals (0 without any).
float createVisualInstances(const ktArray<kChildElement>& elements, const kTransform& parent,
                            ktArray<kInstance*>& visuals);
void destroyInstances(ktArray<kInstance*>& instances);

// The game object behind the instance's listener and its grab handler; null for either when
// there is none.
aiTarvinGrabbableObjectHandler* findGrabHandler(const kCollisionInstance& other, kGameObject*& object);

// True when a sphere swept from a to b hits a shape of include and of no category of exclude
// (the ignored listener's shapes never count). A query that could not complete counts as a hit.
bool sweepSphereHits(kCollisionComponent* collision, float radius, const kVectorF3& a, const kVectorF3& b, u32 include,
                     u32 exclude, kABCCollisionListener* ignore);

// The shortest-arc rotation from -Y onto the unit direction; a half turn about +Z for +Y.
inline kQuatF4 fromForward(const kVectorF3& direction) {
  return kQuatF4::aligned(kVectorF3(0.0f, -1.0f, 0.0f), direction);
}

// The quaternion of a turn about +Z.
kQuatF4 aboutZ(float angle);

}  // namespace aClimbable
