#include "game/MiscZoneSystem/aMiscZones.h"

#include "engine/framework/RecordSystem/kGameObjectRecord.h"

const kFrameworkTypeInfo aJumpZone::s_typeinfo = {"aJumpZone", &aZoneBase::s_typeinfo};
const kFrameworkTypeInfo aBossZone::s_typeinfo = {"aBossZone", &aZoneBase::s_typeinfo};
const kFrameworkTypeInfo aFountainZone::s_typeinfo = {"aFountainZone", &aZoneBase::s_typeinfo};
const kToken aJumpZone::DDFVALUE_JUMP_HEIGHT("jumpHeightInUnits");
const kToken aFountainZone::DDFVALUE_FUEL_FOUNTAIN("fuelFountain");
const kToken aFountainZone::DDFVALUE_FOUNTAIN_VALUE("fountainValue");

K_IMPLEMENT_REGISTER_FACTORY(aJumpZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aBossZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aFountainZoneArchetype)

bool aJumpZone::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  m_jumpHeight = kGameObjectArchetype::getValueFromRecord<float>(record, DDFVALUE_JUMP_HEIGHT, error);
  return error.isEmpty();
}

void aJumpZone::onEnterTriggerZone(kGameObject& object) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(getID()));
  arguments.add(kMessageVariant(m_jumpHeight));
  send(object, "message_enteredJumpZone", arguments);
}

void aJumpZone::onExitTriggerZone(kGameObject& object) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(getID()));
  send(object, "message_exitedJumpZone", arguments);
}

namespace {
kMessageVariantArray inBossFight(bool inside) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(inside));
  return arguments;
}
}  // namespace

void aBossZone::onEnterTriggerZone(kGameObject& object) { send(object, "message_inBossFight", inBossFight(true)); }
void aBossZone::onInsideTriggerZone(kGameObject& object) { send(object, "message_inBossFight", inBossFight(true)); }
void aBossZone::onExitTriggerZone(kGameObject& object) { send(object, "message_inBossFight", inBossFight(false)); }

bool aFountainZone::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                               kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  m_fuel = kGameObjectArchetype::getValueFromRecord<bool>(record, DDFVALUE_FUEL_FOUNTAIN, error);
  if (!error.isEmpty()) return false;
  m_value = kGameObjectArchetype::getValueFromRecord<float>(record, DDFVALUE_FOUNTAIN_VALUE, error);
  return error.isEmpty();
}

void aFountainZone::onEnterTriggerZone(kGameObject& object) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(m_value));
  send(object, m_fuel ? "fountain_onEnterFuel" : "fountain_onEnterHealth", arguments);
}

void aFountainZone::onExitTriggerZone(kGameObject& object) {
  send(object, m_fuel ? "fountain_onExitFuel" : "fountain_onExitHealth", kMessageVariantArray());
}
