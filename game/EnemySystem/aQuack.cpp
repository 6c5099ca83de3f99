#include "game/EnemySystem/aQuack.h"

#include <cmath>

#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kStringConverter.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/EnemySystem/aEnemyController.h"
#include "game/PathSystem/aPath.h"
#include "game/UtilitySystem/aMathsUtil.h"

const kFrameworkTypeInfo aQuackArchetype::s_typeinfo = {"aQuackArchetype", &aEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aQuack::s_typeinfo = {"aQuack", &aEnemy::s_typeinfo};
const kToken aQuack::CAN_CLONE("canClone");
const kToken aQuack::CAN_TELEPORT("canQuackTeleport");

K_IMPLEMENT_REGISTER_FACTORY(aQuackArchetype)

namespace {
float quackRand() { return static_cast<float>(kSystem::rand()) / 32767.0f; }

aQuack* asQuack(kGameObject* object) {
  return object != nullptr && object->typeinfo().isKindOf(aQuack::s_typeinfo) ? static_cast<aQuack*>(object) : nullptr;
}
}  // namespace

// ---- aQuackArchetype ----------------------------------------------------------------------------

bool aQuackArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                 kString& error) {
  if (!aEnemyArchetype::initialise(record, manager, level, error)) return false;
  return readQuackItems(record, error);
}

bool aQuackArchetype::readQuackItems(const kArchetypeRecord& record, kString& error) {
  cloneSpawnPositions = getValueFromRecord<ktArray<kVectorF3>>(record, kToken("cloneSpawnPositions"), error);
  if (!error.isEmpty()) return false;
  cloneSpawnEffect = getValueFromRecord<kToken>(record, kToken("cloneSpawnEffect"), error);
  if (!error.isEmpty()) return false;
  teleportEffect = getValueFromRecord<kToken>(record, kToken("teleportEffect"), error);
  if (!error.isEmpty()) return false;
  teleportCooldownMinimum = getValueFromRecord<float>(record, kToken("teleportCooldownMinimum"), error);
  if (!error.isEmpty()) return false;
  teleportCooldownRandomExtraRange = getValueFromRecord<float>(record, kToken("teleportCooldownRandomExtraRange"), error);
  if (!error.isEmpty()) return false;
  // The effects are made while the level runs: they load with the kind.
  if (!cloneSpawnEffect.isEmpty()) addPrerequisite(cloneSpawnEffect);
  if (!teleportEffect.isEmpty()) addPrerequisite(teleportEffect);
  return true;
}

kGameObject* aQuackArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aQuack>(record, error);
}

// ---- aQuack ---------------------------------------------------------------------------------------

aQuack::~aQuack() {
  // A clone that outlives its parent must not report back to it.
  if (kGameObjectManager* manager = getGameObjectManager())
    for (aQuack* clone : clones) manager->deregisterReference(*clone, *this);
  clones.clear();
}

s32 aQuack::getThunk(const char* name) const {
  return thunkWithInterface<aiDeflectileOwner>(*this, name, "aiDeflectileOwner");
}

const aQuackArchetype* aQuack::getQuackArchetype() const {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  return archetype != nullptr && archetype->typeinfo().isKindOf(aQuackArchetype::s_typeinfo)
             ? static_cast<const aQuackArchetype*>(archetype)
             : nullptr;
}

void aQuack::spawnEffect(const kToken& archetype, const kTransform& at) const {
  if (kGameObjectManager* manager = getGameObjectManager()) manager->createGameObject(archetype, at);
}

bool aQuack::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aEnemy::doInitialise(record, archetype, error)) return false;
  setEngineVariable(CAN_CLONE, !isClone);
  teleportCooldown = 0.0f;
  return true;
}

void aQuack::doProcessResetMessage(bool partial) {
  aEnemy::doProcessResetMessage(partial);
  setEngineVariable(CAN_CLONE, !isClone);
  teleportCooldown = 0.0f;
}

void aQuack::onActivate() {
  aEnemy::onActivate();
  registerMessage(kToken("se_createClones"), ktMessageFunc(*this, &aQuack::se_createClones));
  registerMessage(kToken("se_startTeleport"), ktMessageFunc(*this, &aQuack::se_startTeleport));
  registerMessage(kToken("se_moveToTeleportLocation"), ktMessageFunc(*this, &aQuack::se_moveToTeleportLocation));
  registerMessage(kToken("se_endTeleport"), ktMessageFunc(*this, &aQuack::se_endTeleport));
}

void aQuack::onDeactivate() {
  aEnemy::onDeactivate();
  destroyClones();
  // A clone does not outlive leaving the active set.
  if (isClone) destroySelf();
}

void aQuack::onDeath() {
  aEnemy::onDeath();
  if (isClone)
    destroySelf();
  else if (clones.getCount() > 0)
    destroyClones();
}

void aQuack::tick(float seconds) {
  aEnemy::tick(seconds);
  if (instantKillPending) {
    onInstantKill(0);
    instantKillPending = false;
  }
  if (teleportCooldown > 0.0f) {
    teleportCooldown -= seconds;
    if (teleportCooldown <= 0.0f) setEngineVariable(CAN_TELEPORT, true);
  }
}

void aQuack::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                          s32 bodyPartIndex, bool notVulnerable) {
  if (isClone && !notVulnerable) {
    instantKillPending = true;
    if (const aQuackArchetype* archetype = getQuackArchetype()) spawnEffect(archetype->getCloneSpawnEffect(), getTransform());
  }
  aEnemy::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
}

kVectorF3 aQuack::getDeflectileHomingTarget() const { return getWorldBonePosition(aVisualsComponent::ANIM_NODE); }

// ---- clones ---------------------------------------------------------------------------------------

void aQuack::se_createClones() {
  const aQuackArchetype* archetype = getQuackArchetype();
  kGameObjectManager* manager = getGameObjectManager();
  if (archetype != nullptr && manager != nullptr) {
    const kVectorF3 position = getPosition();
    const kQuatF4 rotation = getRotation();
    const kToken path = enemyController != nullptr ? enemyController->getOwnPatrolPathName() : kToken();
    s32 n = 1;
    for (const kVectorF3& offset : archetype->getCloneSpawnPositions()) {
      const kTransform at(position + rotation.rotated(offset), rotation, 1.0f);
      const kToken name(getName() + "_CLONE_" + kStringConverter::toString<s32>(n));
      if (aQuack* clone = asQuack(manager->createGameObjectWithName(archetype->getArchetypeName(), at, name))) {
        clone->isClone = true;
        clone->setEngineVariable(CAN_CLONE, false);
        clone->setPatrolPath(path);
        clones.add(clone);
        manager->registerReference(*clone, *this);
      }
      // The puff shows even where the clone was refused.
      manager->createGameObject(archetype->getCloneSpawnEffect(), at);
      ++n;
    }
  }
  setEngineVariable(CAN_CLONE, clones.getCount() == 0);
}

void aQuack::detachReference(kGameObject& object) {
  aQuack* clone = asQuack(&object);
  if (clone == nullptr) return;
  for (s32 i = clones.getCount() - 1; i >= 0; --i)
    if (clones[i] == clone) clones.removeAt(i);
  if (clones.getCount() == 0) setEngineVariable(CAN_CLONE, true);
}

void aQuack::destroyClones() {
  kGameObjectManager* manager = getGameObjectManager();
  const aQuackArchetype* archetype = getQuackArchetype();
  for (aQuack* clone : clones) {
    clone->instantKillPending = true;
    const aQuackArchetype* cloneKind = clone->getQuackArchetype();
    if (cloneKind == nullptr) cloneKind = archetype;
    if (cloneKind != nullptr) spawnEffect(cloneKind->getCloneSpawnEffect(), clone->getTransform());
    if (manager != nullptr) manager->deregisterReference(*clone, *this);
  }
  clones.clear();
}

// ---- teleport -------------------------------------------------------------------------------------

void aQuack::se_startTeleport() {
  const aPath* path = enemyController != nullptr ? enemyController->getPatrolPath() : nullptr;
  const s32 count = path != nullptr ? path->getWaypointCount() : 0;
  if (count > 0) {
    s32 index = static_cast<s32>(std::floor(static_cast<float>(count) * quackRand()));
    if (index >= count) index = count - 1;
    teleportLocation = path->getWaypointPosition(index);
    const kVectorF3& tolerance = path->getTolerance();
    const float xSign = quackRand() > 0.5f ? 1.0f : -1.0f;
    teleportLocation.x += tolerance.x * quackRand() * xSign;
    const float ySign = quackRand() > 0.5f ? 1.0f : -1.0f;
    teleportLocation.y += tolerance.y * quackRand() * ySign;
  } else {
    teleportLocation = getPosition();
  }
  if (const aQuackArchetype* archetype = getQuackArchetype()) spawnEffect(archetype->getTeleportEffect(), getTransform());
}

void aQuack::se_moveToTeleportLocation() {
  kTransform arrival = getTransform();
  arrival.setTranslate(teleportLocation);
  kGameObjectManager* manager = getGameObjectManager();
  const s32 playerId = enemyController != nullptr ? enemyController->getEngagedTarget() : kGameObjectManager::INVALID_OBJECT_ID;
  if (const kGameObject* player = manager != nullptr ? manager->getGameObject(playerId) : nullptr) {
    kVectorF3 d = player->getPosition() - teleportLocation;
    const float squared = d.squaredLength();
    d = squared < kMath::K_ZERO_MARGIN ? kVectorF3(0.0f, 0.0f, 0.0f) : d / kMath::sqrt(squared);
    arrival.setRotate(aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f), d));
  }
  const aQuackArchetype* archetype = getQuackArchetype();
  if (archetype != nullptr && teleportLocation != getPosition()) spawnEffect(archetype->getTeleportEffect(), arrival);
  doTeleport(arrival);
  setEngineVariable(CAN_TELEPORT, false);
  teleportCooldown = archetype != nullptr ? archetype->getTeleportCooldownMinimum() +
                                                archetype->getTeleportCooldownRandomExtraRange() * quackRand()
                                          : 0.0f;
}
