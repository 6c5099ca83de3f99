#include "game/PlatformSystem/aElevatorPlatform.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

const kFrameworkTypeInfo aElevatorPlatform::s_typeinfo = {"aElevatorPlatform", &kGameObject::s_typeinfo};
const aTwoStateNames aElevatorPlatform::NAMES = {"offIsDefaultState", "offAnimation",       "offToOnAnimation",
                                                 "onAnimation",       "isOff",              "TURN_ON",
                                                 "TURN_OFF",          "se_playOffAnimation", "se_playOffToOnAnimation",
                                                 "se_playOnAnimation", "se_playOnToOffAnimation"};

const kFrameworkTypeInfo aElevatorPlatformArchetype::s_typeinfo = {"aElevatorPlatformArchetype", &kGameObjectArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aElevatorPlatformArchetype)

kGameObject* aElevatorPlatformArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aElevatorPlatform* platform = new (kMemorySystem::whatHeap(this)) aElevatorPlatform();
  if (platform == nullptr) {
    error = "Out of memory for an elevator platform.";
    return nullptr;
  }
  if (!platform->initialise(record, *this, error)) {
    platform->del();
    return nullptr;
  }
  return platform;
}
