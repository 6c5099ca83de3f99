#pragma once
// What the climbable pole and rail share: their visual child elements, the grab offer from a
// touching collision instance, the player-sphere sweep and the rotation that turns the model
// forward (-Y) onto a direction; with the swinging vine, reading record items and making the
// object of an archetype.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/DDFSystem/kChildElement.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "platform/types.h"

class aiTarvinGrabbableObjectHandler;
class kABCCollisionListener;
class kCollisionComponent;
class kCollisionInstance;
class kGameObject;
class kGameObjectRecord;
class kInstance;

namespace aClimbable {

// Reads one item of an archetype or object record into out.
using kRecordItems::readItem;

// Makes an object of kind O from the archetype's heap and initialises it from the record;
// null (error written, outOfMemory when nothing could be made) when that fails.
template <class O, class A, class R>
kGameObject* instantiate(const A& archetype, const R& record, const char* outOfMemory, kString& error) {
  O* object = new (kMemorySystem::whatHeap(&archetype)) O();
  if (object == nullptr) {
    error = outOfMemory;
    return nullptr;
  }
  if (!object->initialise(record, archetype, error)) {
    object->del();
    return nullptr;
  }
  return object;
}

// Instances of the renderable elements at child x parent, appended to visuals; collision
// instances are destroyed at once and other kinds dropped. Returns the largest bounding
// radius of the visuals (0 without any).
float createVisualInstances(const ktArray<kChildElement>& elements, const kTransform& parent,
                            ktArray<kInstance*>& visuals);
void destroyInstances(ktArray<kInstance*>& instances);
// Reads the record's "visualElements" and "activationRadius", makes the visuals at the
// object's transform and widens its activation radius by their largest bound.
bool readVisuals(const kGameObjectRecord& record, kGameObject& object, ktArray<kInstance*>& visuals, kString& error);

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
