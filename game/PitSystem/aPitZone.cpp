#include "game/PitSystem/aPitZone.h"

#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"

const kFrameworkTypeInfo aPitZone::s_typeinfo = {"aPitZone", &aZoneBase::s_typeinfo};
const kToken aPitZone::DDFVALUE_PIT_RETURN_POINT_NAME("pitReturnPointName");
const kToken aPitZone::DDFVALUE_LIQUID_BASED_PIT("liquidBasedPit");

K_IMPLEMENT_REGISTER_FACTORY(aPitZoneArchetype)

bool aPitZone::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  return aZoneBase::initialise(record, archetype, error) &&
         kRecordItems::readItem(record, DDFVALUE_PIT_RETURN_POINT_NAME, m_pitReturnPointName, error) &&
         kRecordItems::readItem(record, DDFVALUE_LIQUID_BASED_PIT, m_liquidBasedPit, error);
}

void aPitZone::onEnterTriggerZone(kGameObject& object) {
  send(object, "message_enteredPit", kMessageVariantArray(getID(), m_pitReturnPointID, m_liquidBasedPit));
}
