#include "main/aSampleProps.h"

#include "main/aSampleObjectArchetype.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleStatueArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSamplePillarArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSamplePlantArchetype)

kGameObject* aSampleStatueArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aSampleInstantiate<aSampleStatue>(*this, record, error);
}

bool aSampleStatue::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  return aShatteringProp::initialise(record, static_cast<const aShatteringPropArchetype&>(archetype), error);
}

void aSampleStatue::tick(float dt) {
  aShatteringProp::tick(dt);
  if (!isShattered() || m_shatterReported) return;
  m_shatterReported = true;
  OSReport("statue %s: shatters into %d pieces of debris\n", getName().str(), getDebris().getCount());
}

kGameObject* aSamplePillarArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aSampleInstantiate<aSamplePillar>(*this, record, error);
}

bool aSamplePillar::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  return aAlphaProp::initialise(record, static_cast<const aAlphaPropArchetype&>(archetype), error);
}

void aSamplePillar::alphaOut() {
  OSReport("pillar %s: alphaOut\n", getName().str());
  aAlphaProp::alphaOut();
}

void aSamplePillar::alphaIn() {
  OSReport("pillar %s: alphaIn\n", getName().str());
  aAlphaProp::alphaIn();
}

// ---- the plant ------------------------------------------------------------------------------

kGameObject* aSamplePlantArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aSampleInstantiate<aSamplePlant>(*this, record, error);
}

bool aSamplePlant::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  return aReactiveProp::initialise(record, static_cast<const aReactivePropArchetype&>(archetype), error);
}

void aSamplePlant::onEnterTriggerZone(kGameObject& object) {
  OSReport("plant %s: %s enters\n", getName().str(), object.getName().isEmpty() ? "?" : object.getName().str());
  aReactiveProp::onEnterTriggerZone(object);
}

void aSamplePlant::onAnimationStart(const kToken& name) {
  OSReport("plant %s: plays %s\n", getName().str(), name.str());
  aReactiveProp::onAnimationStart(name);
}
