#include "game/EnemySystem/aGrakmor.h"

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/External/kSystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/EnemySystem/aEnemyCompanionProp.h"
#include "game/EnemySystem/aEnemyController.h"
#include "game/ProjectileSystem/aiProjectileComponent.h"

const kFrameworkTypeInfo aGrakmorArchetype::s_typeinfo = {"aGrakmorArchetype", &aEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aGrakmor::s_typeinfo = {"aGrakmor", &aEnemy::s_typeinfo};
const kToken aGrakmor::CURRENT_STAGE("currentStage");
const kToken aGrakmor::IN_STAGE_TRANSITION("inStageTransition");
const kToken aGrakmor::TRAP_SPRUNG("trapSprung");
const kToken aGrakmor::IDLE_LOOP("ROVER_IDLE_LOOP");
const kToken aGrakmor::DRIVE_LOOP("ROVER_DRIVE_LOOP");
const kToken aGrakmor::LAST_EVENT("LAST_EVENT");
const kToken aGrakmor::LAUNCH_BONES[3] = {kToken("ProjNode01"), kToken("ProjNode02"), kToken("ProjNode03")};

K_IMPLEMENT_REGISTER_FACTORY(aGrakmorArchetype)

namespace {
float grakmorRand() { return static_cast<float>(kSystem::rand()) / 32767.0f; }
}  // namespace

// ---- aGrakmorArchetype --------------------------------------------------------------------------

bool aGrakmorArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                   kString& error) {
  if (!aEnemyArchetype::initialise(record, manager, level, error)) return false;
  return readGrakmorItems(record, error);
}

bool aGrakmorArchetype::readGrakmorItems(const kArchetypeRecord& record, kString& error) {
  defaultAttackBones = getValueFromRecord<ktArray<kToken>>(record, kToken("defaultAttackBones"), error);
  if (!error.isEmpty()) return false;
  const ktArray<kToken>& damageTypes = getValueFromRecord<ktArray<kToken>>(record, kToken("attackBoneDamageMask"), error);
  if (!error.isEmpty()) return false;
  attackBoneDamageMask = aDamageMask();
  for (const kToken& name : damageTypes) attackBoneDamageMask += name;
  attackBoneDamage = getValueFromRecord<float>(record, kToken("attackBoneDamage"), error);
  if (!error.isEmpty()) return false;
  secondStageHealth = getValueFromRecord<float>(record, kToken("secondStageHealth"), error);
  if (!error.isEmpty()) return false;
  thirdStageHealth = getValueFromRecord<float>(record, kToken("thirdStageHealth"), error);
  return error.isEmpty();
}

kGameObject* aGrakmorArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aGrakmor>(record, error);
}

// ---- aGrakmor --------------------------------------------------------------------------------------

const aGrakmorArchetype* aGrakmor::getGrakmorArchetype() const {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  return archetype != nullptr && archetype->typeinfo().isKindOf(aGrakmorArchetype::s_typeinfo)
             ? static_cast<const aGrakmorArchetype*>(archetype)
             : nullptr;
}

void aGrakmor::restart() {
  attackBonesEnabled = false;
  currentStage = 0;
  updateBattleStageData();
  bombsToFire = 0;
  bombInterval = 0.0f;
  bombTimer = 0.0f;
  bombTypeRandomizer.clear();
  driving = false;
}

bool aGrakmor::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aEnemy::doInitialise(record, archetype, error)) return false;
  launchBoneRandomizer.clear();
  launchBoneRandomizer.setResult(LAUNCH_BONES[0], 0.5f);
  launchBoneRandomizer.setResult(LAUNCH_BONES[1], 0.25f);
  launchBoneRandomizer.setResult(LAUNCH_BONES[2], 0.25f);
  restart();
  return true;
}

void aGrakmor::doProcessResetMessage(bool partial) {
  aEnemy::doProcessResetMessage(partial);
  // The engine loop itself is stopped by the NPC's reset; the launch-bone weights stay.
  restart();
}

void aGrakmor::onActivate() {
  aEnemy::onActivate();
  registerMessage(kToken("se_enableAttackBones"), ktMessageFunc(*this, &aGrakmor::se_enableAttackBones));
  registerMessage(kToken("se_addBombType"), ktMessageFunc(*this, &aGrakmor::se_addBombType));
  registerMessage(kToken("se_fireBombs"), ktMessageFunc(*this, &aGrakmor::se_fireBombs));
  registerMessage(kToken("se_stopBombs"), ktMessageFunc(*this, &aGrakmor::se_stopBombs));
  registerMessage(kToken("se_detonateBombs"), ktMessageFunc(*this, &aGrakmor::se_detonateBombs));
  registerMessage(kToken("se_fireEvent"), ktMessageFunc(*this, &aGrakmor::se_fireEvent));
  registerMessage(kToken("se_setDriving"), ktMessageFunc(*this, &aGrakmor::se_setDriving));
  listenForEvent(LAST_EVENT, kiEventListener::eEventStatusStart, ktMessageFunc(*this, &aGrakmor::event_trapSprung));
}

void aGrakmor::event_trapSprung(s32, s32) { setEngineVariable(TRAP_SPRUNG, true); }

void aGrakmor::updateBattleStageData() {
  const aGrakmorArchetype* kind = getGrakmorArchetype();
  if (kind == nullptr) return;
  const float health = lifeComponent.getHealth();
  s32 stage = 1;
  if (health <= kind->getThirdStageHealth())
    stage = 3;
  else if (health <= kind->getSecondStageHealth())
    stage = 2;
  if (stage == currentStage) return;
  currentStage = stage;
  if (stateEngine == nullptr) return;
  stateEngine->setVariable(CURRENT_STAGE, stage);
  if (stage > 1) stateEngine->setVariable(IN_STAGE_TRANSITION, true);
}

void aGrakmor::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                            s32 bodyPartIndex, bool notVulnerable) {
  aEnemy::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  updateBattleStageData();
}

void aGrakmor::tick(float seconds) {
  aEnemy::tick(seconds);
  if (bombsToFire > 0) updateBombFiring(seconds);
}

void aGrakmor::onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                         const kContactData& contact) {
  aEnemy::onCollide(own, other, otherListener, contact);
  const aGrakmorArchetype* kind = getGrakmorArchetype();
  if (!attackBonesEnabled || kind == nullptr || kind->getDefaultAttackBones().getCount() == 0) return;
  kGameObject* target = listenerObject(otherListener);
  if (target == nullptr || enemyController == nullptr || target->getID() != enemyController->getEngagedTarget()) return;
  kToken part;
  getBodyPartName(&own, part);
  if (part.isEmpty() || kind->getDefaultAttackBones().find(part) == kind->getDefaultAttackBones().end()) return;
  kVectorF3 direction = target->getPosition() - getPosition();
  const float lengthSq = direction.squaredLength();
  direction = lengthSq < 0.000001f ? kVectorF3() : direction / kMath::sqrt(lengthSq);
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(getID()));
  arguments.add(kMessageVariant(kind->getAttackBoneDamageMask().toS32()));
  arguments.add(kMessageVariant(direction));
  arguments.add(kMessageVariant(kind->getAttackBoneDamage()));
  arguments.add(kMessageVariant(kToken::EMPTY));
  target->processMessage(kToken("message_hit"), arguments);
}

void aGrakmor::se_fireEvent(const kToken& name) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events != nullptr) events->startEvent(getID(), name, kMessageVariantArray());
}

void aGrakmor::se_setDriving(bool on) {
  if (on == driving) return;
  if (audioComponent != nullptr)
    audioComponent->playLoopingTrack(on ? DRIVE_LOOP : IDLE_LOOP, aAudioComponent::DEFAULT_LOOPING_CROSSFADE_TIME, 0);
  driving = on;
}

// ---- bombs ---------------------------------------------------------------------------------------------

void aGrakmor::se_addBombType(const kToken& name, float weight) {
  const aRangedAttackComponent* ranged = getRangedAttackComponent();
  if (ranged != nullptr && ranged->getAttackData(name) != nullptr) bombTypeRandomizer.setResult(name, weight);
}

void aGrakmor::se_fireBombs(s32 count, float interval) {
  if (bombTypeRandomizer.getResultCount() == 0) return;
  bombsToFire = count;
  bombInterval = interval;
}

void aGrakmor::se_stopBombs() {
  bombsToFire = 0;
  bombInterval = 0.0f;
  bombTimer = 0.0f;
  bombTypeRandomizer.clear();
}

void aGrakmor::updateBombFiring(float seconds) {
  if (bombTypeRandomizer.getResultCount() == 0 || bombInterval < MINIMUM_BOMB_INTERVAL) {
    bombsToFire = 0;
    bombTypeRandomizer.clear();
    return;
  }
  bombTimer -= seconds;
  if (bombTimer >= 0.0f) return;
  const kToken bone = launchBoneRandomizer.getResult();
  const kTransform launch = aCompanionProp::compose(getTransform(), getModelSpaceBone(bone));
  const kToken kind = bombTypeRandomizer.getResult();
  const aRangedAttackComponent* ranged = getRangedAttackComponent();
  if (const aRangedAttackData* attack = ranged != nullptr ? ranged->getAttackData(kind) : nullptr) {
    aRangedAttackData bomb = *attack;
    const float r = grakmorRand();
    bomb.setSpeed(bomb.getSpeed() + r * 1.5f * bomb.getSpeed() * (1.0f - bomb.getAccuracy()));
    launchBomb(bomb, launch);
  }
  --bombsToFire;
  if (bombsToFire > 0) bombTimer = bombInterval + 0.1f * bombInterval * 2.0f * (grakmorRand() - 0.5f);
}

void aGrakmor::launchBomb(const aRangedAttackData& attack, const kTransform& launch) {
  if (attack.getAttackType() == aRangedAttackData::OBJECT_ATTACK_TYPE)
    performRangedObjectAttack(&attack, launch);
  else if (attack.getAttackType() == aRangedAttackData::AREA_ATTACK_TYPE)
    performRangedAreaAttack(&attack, launch);
}

void aGrakmor::se_detonateBombs() {
  // Projectiles fly by casts and carry no collision shape (nor answer as collision listeners), so
  // a collision query never meets them: the bombs are the active objects of the category within
  // the boss's activation radius.
  kGameObjectManager* manager = getGameObjectManager();
  if (manager == nullptr) return;
  ktArray<kGameObject*> near;
  manager->getActiveGameObjects(near, kObjectMask::getMaskFromToken(kToken("Projectile")), kObjectMask());
  const float radius = getActivationRadius();
  for (kGameObject* object : near) {
    // A bomb already on its way out has had its burst.
    if (object == this || object->isDestroyed() || (object->getPosition() - getPosition()).squaredLength() > radius * radius)
      continue;
    if (aiProjectileComponent* projectile = object->getInterface<aiProjectileComponent>("aiProjectileComponent"))
      projectile->doProjectileTimeOut();
  }
}
