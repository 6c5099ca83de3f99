#include "game/PlatformSystem/aElevatorPlatform.h"

#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aElevatorPlatform::s_typeinfo = {"aElevatorPlatform", &kGameObject::s_typeinfo};
const aTwoStateNames aElevatorPlatform::NAMES = {"offIsDefaultState", "offAnimation",       "offToOnAnimation",
                                                 "onAnimation",       "isOff",              "TURN_ON",
                                                 "TURN_OFF",          "se_playOffAnimation", "se_playOffToOnAnimation",
                                                 "se_playOnAnimation", "se_playOnToOffAnimation"};

const kFrameworkTypeInfo aElevatorPlatformArchetype::s_typeinfo = {"aElevatorPlatformArchetype", &kGameObjectArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aElevatorPlatformArchetype)

kGameObject* aElevatorPlatformArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aElevatorPlatform>(*this, record, error);
}
