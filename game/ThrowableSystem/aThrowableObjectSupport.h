#pragma once
// What the placed throwables share besides the protocol: the interfaces they answer by name,
// the instance of their look, made from their archetype's element, and their way back from a pit.
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/MiscZoneSystem/aiConveyable.h"
#include "game/ProjectileSystem/aiProjectileComponent.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"
#include "game/ThrowableSystem/aiThrowableObject.h"

namespace aThrowableObjectSupport {

// After the game object's own names: "aiActionable" and "aiThrowableObject" (one part),
// "aiProjectileComponent", "aiConveyable" and "aiSpawnedChild"; -1 for any other.
template <class T>
s32 getThunk(const T& object, const char* name) {
  const s32 found = object.kGameObject::getThunk(name);
  if (found >= 0 || name == nullptr) return found;
  const kToken wanted(name);
  if (wanted == kToken("aiActionable") || wanted == kToken("aiThrowableObject"))
    return aInterfaceThunk<aiThrowableObject>(object);
  if (wanted == kToken("aiProjectileComponent")) return aInterfaceThunk<aiProjectileComponent>(object);
  if (wanted == kToken("aiConveyable")) return aInterfaceThunk<aiConveyable>(object);
  if (wanted == kToken("aiSpawnedChild")) return aInterfaceThunk<aiSpawnedChild>(object);
  return -1;
}

// An instance of the element at the transform when it is of the class; one of another class
// is given back to the world at once. Null without an element.
inline kInstance* createInstanceOf(kElement* element, const kTransform& transform, const kTypeInfo& type) {
  kInstance* made = element != nullptr ? element->createInstance(transform) : nullptr;
  if (made == nullptr || made->isKindOf(type)) return made;
  made->submitDestroyTransaction();
  return nullptr;
}

// A pit would keep a throwable for ever, so one that nobody carries comes back where the level
// last kept it (where it was placed or spawned, or stood at the last checkpoint) as a back-track
// would put it: out of flight and free to be picked up. A kind the back-track destroys is
// destroyed. A carried one goes where its holder goes.
inline void returnFromPit(kGameObject& object, bool carried) {
  if (carried) return;
  const kGameObjectArchetype* archetype = object.getArchetype();
  const bool destroyed = archetype != nullptr && archetype->getDestroyGameObjectOnLevelProgressionBackTrack();
  if (!destroyed) object.setTransform(object.getSavedTransform());
  object.levelProgressionHasBackTracked();
}

}  // namespace aThrowableObjectSupport
