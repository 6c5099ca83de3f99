#include "main/aSampleProps.h"

#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/DamageSystem/aDamageMask.h"
#include "main/aSampleObjectArchetype.h"
#include "main/aSampleSentry.h"
#include "platform/os/os.h"

K_IMPLEMENT_REGISTER_FACTORY(aSampleBarrelArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSampleStatueArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSamplePillarArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSamplePlantArchetype)

namespace {

const kToken kSampleSwingDamage("Punch");

}  // namespace

kGameObject* aSampleBarrelArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aSampleInstantiate<aSampleBarrel>(*this, record, error);
}

bool aSampleBarrel::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  return aProp::initialise(record, static_cast<const aPropArchetype&>(archetype), error);
}

void aSampleBarrel::tick(float dt) {
  aProp::tick(dt);
  sampleTakePlayerSwing(*this, m_playerSwinging);
}

// A swing lands once, as it starts.
void sampleTakePlayerSwing(kGameObject& target, bool& playerSwinging) {
  const kiGameLevel* level = target.getGameLevel();
  const aAvatar* player =
      samplePlayerSwingStarted(level != nullptr ? level->getActualPlayerObject(0) : nullptr, playerSwinging);
  if (player == nullptr) return;
  kVectorF3 direction = target.getPosition() - player->getPosition();
  direction.z = 0.0f;
  if (direction.length() > aSampleBarrel::SWING_REACH) return;
  if (direction.length() > 0.0f) direction.normalize();
  kMessageVariantArray hit;
  hit.add(kMessageVariant(player->getID()));
  hit.add(kMessageVariant(aDamageMask::getMaskFromToken(kSampleSwingDamage).toS32()));
  hit.add(kMessageVariant(direction));
  hit.add(kMessageVariant(1.0f));
  hit.add(kMessageVariant(kToken()));
  target.processMessage(aProp::FUNCNAME_MESSAGE_HIT, hit);
}

kGameObject* aSampleStatueArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aSampleInstantiate<aSampleStatue>(*this, record, error);
}

bool aSampleStatue::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  return aShatteringProp::initialise(record, static_cast<const aShatteringPropArchetype&>(archetype), error);
}

void aSampleStatue::tick(float dt) {
  aShatteringProp::tick(dt);
  if (!isShattered()) sampleTakePlayerSwing(*this, m_playerSwinging);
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
