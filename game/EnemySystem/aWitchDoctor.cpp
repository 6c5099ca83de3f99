#include "game/EnemySystem/aWitchDoctor.h"

#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/EnemySystem/aEnemyCompanionProp.h"
#include "game/EnemySystem/aEnemyController.h"
#include "game/NPCSystem/aiRevivable.h"

const kFrameworkTypeInfo aWitchDoctorArchetype::s_typeinfo = {"aWitchDoctorArchetype", &aEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aWitchDoctor::s_typeinfo = {"aWitchDoctor", &aEnemy::s_typeinfo};
const kToken aWitchDoctor::CAN_REVIVE("canRevive");
const kToken aWitchDoctor::CANCEL_REVIVAL("CANCEL_REVIVAL");
const kToken aWitchDoctor::ENEMY_DEATH_EVENT("enemyDeath");
const kToken aWitchDoctor::REVIVING_EFFECT("RevivingEffect");

K_IMPLEMENT_REGISTER_FACTORY(aWitchDoctorArchetype)

kGameObject* aWitchDoctorArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aWitchDoctor>(record, error);
}

aWitchDoctor::~aWitchDoctor() { revivableComrades.clear(); }

aiRevivable* aWitchDoctor::revivableOf(s32 id, kGameObject** object) const {
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* found = manager != nullptr ? manager->getGameObject(id) : nullptr;
  if (object != nullptr) *object = found;
  return found != nullptr ? found->getInterface<aiRevivable>("aiRevivable") : nullptr;
}

bool aWitchDoctor::withinRange(const aiRevivable& comrade) const {
  return (comrade.getRevivablePosition() - getPosition()).squaredLength() < reviveRange * reviveRange;
}

bool aWitchDoctor::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aEnemy::doInitialise(record, archetype, error)) return false;
  reviveRange = kGameObjectArchetype::getValueFromRecord<float>(record, kToken("reviveRange"), error);
  if (!error.isEmpty()) return false;
  revivingEffectId = -1;
  return true;
}

void aWitchDoctor::doProcessResetMessage(bool partial) {
  aEnemy::doProcessResetMessage(partial);
  revivingEffectId = -1;
}

void aWitchDoctor::onActivate() {
  aEnemy::onActivate();
  registerMessage(kToken("se_reviveComrade"), ktMessageFunc(*this, &aWitchDoctor::se_reviveComrade));
  registerMessage(kToken("se_lookAtRevivableComrade"), ktMessageFunc(*this, &aWitchDoctor::se_lookAtRevivableComrade));
  registerMessage(kToken("se_spawnRevivingEffect"), ktMessageFunc(*this, &aWitchDoctor::se_spawnRevivingEffect));
  listenForEvent(ENEMY_DEATH_EVENT, kiEventListener::eEventStatusStart,
                 ktMessageFunc(*this, &aWitchDoctor::event_enemyDeathStart));
}

void aWitchDoctor::onDeactivate() {
  aEnemy::onDeactivate();
  releaseComrades();
}

void aWitchDoctor::onDeath() {
  aEnemy::onDeath();
  releaseComrades();
}

void aWitchDoctor::releaseComrades() {
  for (s32 id : revivableComrades)
    if (aiRevivable* comrade = revivableOf(id)) comrade->cancelWaitForRevival(*this);
  revivableComrades.clear();
}

void aWitchDoctor::event_enemyDeathStart(s32 instigatorId, s32) {
  if (isDead()) return;
  aiRevivable* comrade = revivableOf(instigatorId);
  if (comrade == nullptr || !comrade->canBeRevived() || !withinRange(*comrade)) return;
  comrade->waitForRevival(*this);
  revivableComrades.add(instigatorId);
  setEngineVariable(CAN_REVIVE, true);
}

void aWitchDoctor::se_lookAtRevivableComrade() {
  kGameObject* comrade = nullptr;
  kGameObjectManager* manager = getGameObjectManager();
  while (revivableComrades.getCount() > 0) {
    comrade = manager != nullptr ? manager->getGameObject(revivableComrades[0]) : nullptr;
    if (comrade != nullptr) break;
    revivableComrades.removeAt(0);
  }
  aEnemyController* controller = getEnemyController();
  if (comrade == nullptr || controller == nullptr) return;
  controller->codeSetTargetPosition = comrade->getPosition();
  controller->setFocus(kToken("codeSetTarget"), true);
}

kTransform aWitchDoctor::projectileBoneInWorld(const kTransform& transform) const {
  return aCompanionProp::compose(transform, getModelSpaceBone(aVisualsComponent::PROJECTILE_NODE));
}

void aWitchDoctor::se_spawnRevivingEffect() {
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* effect = manager != nullptr ? manager->createGameObject(REVIVING_EFFECT, projectileBoneInWorld(getTransform())) : nullptr;
  revivingEffectId = effect != nullptr ? effect->getID() : -1;
}

void aWitchDoctor::se_reviveComrade() {
  bool revived = false;
  if (revivableComrades.getCount() > 0) {
    aiRevivable* comrade = revivableOf(revivableComrades[0]);
    if (comrade != nullptr && comrade->canBeRevived() && withinRange(*comrade)) {
      comrade->revive();
      revived = true;
    } else if (comrade != nullptr) {
      // Not revived: it must not wait for this witch doctor for ever.
      comrade->cancelWaitForRevival(*this);
    }
    revivableComrades.removeAt(0);
  }
  if (revivableComrades.getCount() == 0) setEngineVariable(CAN_REVIVE, false);
  if (!revived) setEngineVariable(CANCEL_REVIVAL, true);
}

void aWitchDoctor::onFinalizeTransform(const kTransform& transform) {
  aEnemy::onFinalizeTransform(transform);
  if (revivingEffectId == -1) return;
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* effect = manager != nullptr ? manager->getGameObject(revivingEffectId) : nullptr;
  if (effect == nullptr) {
    revivingEffectId = -1;
    return;
  }
  effect->setTransform(projectileBoneInWorld(transform));
}
