#include "game/SwitchSystem/aPressurePlateSwitch.h"

#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aPressurePlateSwitch::s_typeinfo = {"aPressurePlateSwitch", &aBaseSwitch::s_typeinfo};
const kFrameworkTypeInfo aPressurePlateSwitchNeo::s_typeinfo = {"aPressurePlateSwitchNeo",
                                                                &aBaseSwitchNeo::s_typeinfo};
const kFrameworkTypeInfo aPressurePlateSwitchArchetype::s_typeinfo = {"aPressurePlateSwitchArchetype",
                                                                      &aBaseSwitchArchetype::s_typeinfo};
const kFrameworkTypeInfo aPressurePlateSwitchNeoArchetype::s_typeinfo = {"aPressurePlateSwitchNeoArchetype",
                                                                         &aBaseSwitchNeoArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aPressurePlateSwitchArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aPressurePlateSwitchNeoArchetype)

template <class Base>
s32 aPressurePlateSwitchOf<Base>::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("aiTriggerZoneComponentOwner"))
    return aInterfaceThunk<aiTriggerZoneComponentOwner>(*this);
  return Base::getThunk(name);
}

template <class Base>
void aPressurePlateSwitchOf<Base>::tick(float dt) {
  Base::tick(dt);
  m_triggerZone.tick(dt);
  const bool occupied = m_triggerZone.getPrevious().getCount() > 0;
  if (occupied == this->isOff()) this->tryToUseSwitch();
}

template class aPressurePlateSwitchOf<aBaseSwitch>;
template class aPressurePlateSwitchOf<aBaseSwitchNeo>;

kGameObject* aPressurePlateSwitchArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                  kString& error) const {
  return aStateMachineObjects::instantiate<aPressurePlateSwitch>(*this, record, error);
}

bool aPressurePlateSwitch::initialise(const kGameObjectRecord& record, const aPressurePlateSwitchArchetype& archetype,
                                      kString& error) {
  if (!initialisePlate(record, archetype, error)) return false;
  if (!kRecordItems::readItem(record, kToken("timeToDelayTurningOff"), m_timeToDelayTurningOff, error)) return false;
  setMechanicEffectFlags(false, true, true);
  return true;
}

bool aPressurePlateSwitchNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                  kiGameLevel& level, kString& error) {
  return aBaseSwitchNeoArchetype::initialise(record, manager, level, error) &&
         kRecordItems::readItem(record, kToken("timeToDelayTurningOff"), m_timeToDelayTurningOff, error);
}

kGameObject* aPressurePlateSwitchNeoArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                     kString& error) const {
  return aStateMachineObjects::instantiate<aPressurePlateSwitchNeo>(*this, record, error);
}

bool aPressurePlateSwitchNeo::initialise(const kGameObjectRecord& record,
                                         const aPressurePlateSwitchNeoArchetype& archetype, kString& error) {
  if (!initialisePlate(record, archetype, error)) return false;
  setMechanicEffectFlags(false, true, true);
  return true;
}
