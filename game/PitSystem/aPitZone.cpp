#include "game/PitSystem/aPitZone.h"

#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/AvatarSystem/aAvatar.h"

const kFrameworkTypeInfo aPitZone::s_typeinfo = {"aPitZone", &aZoneBase::s_typeinfo};
const kToken aPitZone::DDFVALUE_LIQUID_BASED("liquidBased");

K_IMPLEMENT_REGISTER_FACTORY(aPitZoneArchetype)

bool aPitZone::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  m_liquidBased = kGameObjectArchetype::getValueFromRecord<bool>(record, DDFVALUE_LIQUID_BASED, error);
  return error.isEmpty();
}

void aPitZone::onEnterTriggerZone(kGameObject& object) {
  // Only characters fall.
  if (!object.typeinfo().isKindOf(aAvatar::s_typeinfo)) return;
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(getID()));
  arguments.add(kMessageVariant(object.getID()));
  arguments.add(kMessageVariant(m_liquidBased));
  send(object, "message_enteredPit", arguments);
}
