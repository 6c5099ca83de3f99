#include "game/EnemySystem/aPiranhaPlant.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/AvatarSystem/aVisualsComponent.h"

const kFrameworkTypeInfo aPiranhaPlantArchetype::s_typeinfo = {"aPiranhaPlantArchetype", &aEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aPiranhaPlant::s_typeinfo = {"aPiranhaPlant", &aEnemy::s_typeinfo};
const kToken aPiranhaPlant::AWAKEN_EVENT("AWAKEN");
const kToken aPiranhaPlant::AWAKEN_TRIGGER_SET("awakenTriggerSet");

K_IMPLEMENT_REGISTER_FACTORY(aPiranhaPlantArchetype)

bool aPiranhaPlantArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                        kString& error) {
  if (!aEnemyArchetype::initialise(record, manager, level, error)) return false;
  return readPlantItems(record, level, error);
}

bool aPiranhaPlantArchetype::readPlantItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  return plantBase.load(record, level, nullptr, "plantBaseActorFile", "Plant Base Prop Element", error);
}

kGameObject* aPiranhaPlantArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aPiranhaPlant>(record, error);
}

aPiranhaPlant::~aPiranhaPlant() {
  if (kRenderableInstance* base = baseProp.m_pInstance) {
    if (baseProp.m_pGroup != nullptr) base->destroyGroup(*baseProp.m_pGroup);
    baseProp.m_pGroup = nullptr;
    base->submitDestroyTransaction();
    baseProp.m_pInstance = nullptr;
  }
}

s32 aPiranhaPlant::getThunk(const char* name) const {
  return thunkWithInterface<aiDeflectileOwner>(*this, name, "aiDeflectileOwner");
}

bool aPiranhaPlant::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aEnemy::doInitialise(record, archetype, error)) return false;
  const aPiranhaPlantArchetype* kind =
      archetype.typeinfo().isKindOf(aPiranhaPlantArchetype::s_typeinfo) ? static_cast<const aPiranhaPlantArchetype*>(&archetype)
                                                                        : nullptr;
  kPropElement* element = kind != nullptr ? kind->getPlantBaseElement() : nullptr;
  if (element == nullptr) {
    error = "Unable to initialise - piranha plant base prop instance is not loaded in the archetype, and it is used in "
            "this type.";
    return false;
  }
  kInstance* made = element->createInstance(record.getTransform());
  if (made == nullptr) {
    error = "Failed to create the piranha plant base prop instance from its prop element.";
    return false;
  }
  baseProp.m_pInstance = static_cast<kRenderableInstance*>(made);
  baseVisibility.track(*made);
  awakenTriggerEvent = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("awakenTriggerEvent"), error);
  return error.isEmpty();
}

void aPiranhaPlant::onActivate() {
  aEnemy::onActivate();
  setEngineVariable(AWAKEN_TRIGGER_SET, !awakenTriggerEvent.isEmpty());
  // Deactivation drops event listening: the listener comes back at every activation.
  if (!awakenTriggerEvent.isEmpty())
    listenForEvent(awakenTriggerEvent, kiEventListener::eEventStatusStart,
                   ktMessageFunc(*this, &aPiranhaPlant::event_awaken));
}

void aPiranhaPlant::event_awaken(s32, s32) { setEngineEvent(AWAKEN_EVENT); }

void aPiranhaPlant::onDeactivate() {
  aEnemy::onDeactivate();
  baseProp.onDeactivate();
}

void aPiranhaPlant::setAlpha(u8 alpha) {
  aAvatar::setAlpha(alpha);
  baseProp.setAlpha(alpha);
}

void aPiranhaPlant::setVisible(bool visible) {
  aAvatar::setVisible(visible);
  if (baseProp.m_pInstance != nullptr) baseVisibility.set(*baseProp.m_pInstance, visible);
}

kVectorF3 aPiranhaPlant::getDeflectileHomingTarget() const {
  return getWorldBonePosition(aVisualsComponent::PROJECTILE_NODE);
}
