#pragma once
// What the placed throwables share besides the protocol: the interfaces they answer by name
// and the instance of their look, made from their archetype's element.
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"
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

}  // namespace aThrowableObjectSupport
