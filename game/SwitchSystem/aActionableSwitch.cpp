#include "game/SwitchSystem/aActionableSwitch.h"

#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

const kFrameworkTypeInfo aActionableSwitch::s_typeinfo = {"aActionableSwitch", &aBaseSwitch::s_typeinfo};
const kFrameworkTypeInfo aActionableSwitchNeo::s_typeinfo = {"aActionableSwitchNeo", &aBaseSwitchNeo::s_typeinfo};
const kFrameworkTypeInfo aActionableSwitchArchetype::s_typeinfo = {"aActionableSwitchArchetype",
                                                                   &aBaseSwitchArchetype::s_typeinfo};
const kFrameworkTypeInfo aActionableSwitchNeoArchetype::s_typeinfo = {"aActionableSwitchNeoArchetype",
                                                                      &aBaseSwitchNeoArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aActionableSwitchArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aActionableSwitchNeoArchetype)

template <class Base>
bool aActionableSwitchOf<Base>::shouldAllowAction(kGameObject& actor) const {
  const aiThrowableObjectHandler* holder = actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
  if (holder != nullptr && holder->getCurrentHeldThrowableObject() != nullptr) return false;
  return this->canBeUsed();
}

template class aActionableSwitchOf<aBaseSwitch>;
template class aActionableSwitchOf<aBaseSwitchNeo>;

bool aActionableSwitchArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                            kiGameLevel& level, kString& error) {
  return aBaseSwitchArchetype::initialise(record, manager, level, error) &&
         m_actionableFoundation.initialise(record, error);
}

kGameObject* aActionableSwitchArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aActionableSwitch>(*this, record, error);
}

bool aActionableSwitchNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                               kiGameLevel& level, kString& error) {
  return aBaseSwitchNeoArchetype::initialise(record, manager, level, error) &&
         m_actionableFoundation.initialise(record, error);
}

kGameObject* aActionableSwitchNeoArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                  kString& error) const {
  return aStateMachineObjects::instantiate<aActionableSwitchNeo>(*this, record, error);
}
