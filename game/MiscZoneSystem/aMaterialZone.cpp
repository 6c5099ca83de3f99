#include "game/MiscZoneSystem/aMaterialZone.h"

#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/MiscZoneSystem/aiMaterialListener.h"

using kRecordItems::readItem;

const kFrameworkTypeInfo aMaterialZone::s_typeinfo = {"aMaterialZone", &aZoneBase::s_typeinfo};
const kFrameworkTypeInfo aMaterialZoneArchetype::s_typeinfo = {"aMaterialZoneArchetype",
                                                               &kGameObjectArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aMaterialZoneArchetype)

bool aMaterialZoneArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                        kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) &&
         readItem(record, kToken("materialTypeName"), m_materialTypeName, error) &&
         readItem(record, kToken("materialPriority"), m_materialPriority, error);
}

bool aMaterialZone::initialise(const kGameObjectRecord& record, const aMaterialZoneArchetype& archetype,
                               kString& error) {
  m_pArchetype = &archetype;
  return aZoneBase::initialise(record, archetype, error);
}

void aMaterialZone::onEnterTriggerZone(kGameObject& object) {
  if (aiMaterialListener* listener = object.getInterface<aiMaterialListener>("aiMaterialListener"))
    listener->enterMaterialZone(m_pArchetype->getMaterialTypeName(), m_pArchetype->getMaterialPriority());
}

void aMaterialZone::onExitTriggerZone(kGameObject& object) {
  if (aiMaterialListener* listener = object.getInterface<aiMaterialListener>("aiMaterialListener"))
    listener->exitMaterialZone(m_pArchetype->getMaterialTypeName(), m_pArchetype->getMaterialPriority());
}
