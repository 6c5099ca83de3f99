#include "game/EnemySystem/aPlodey.h"

#include <cmath>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AvatarSystem/aVisualsComponent.h"

const kFrameworkTypeInfo aPlodeyArchetype::s_typeinfo = {"aPlodeyArchetype", &aThrowableEnemyArchetype::s_typeinfo};
const kFrameworkTypeInfo aPlodey::s_typeinfo = {"aPlodey", &aThrowableEnemy::s_typeinfo};
const kToken aPlodey::CAN_DO_ATTACK_EXPLODE("canDoAttackExplode");
const kToken aPlodey::START_ATTACK_EXPLODE_TIMER("startAttackExplodeTimer");
const kToken aPlodey::WANDER_TIME("wanderTime");
const kToken aPlodey::THROWN_EVENT("THROWN");

K_IMPLEMENT_REGISTER_FACTORY(aPlodeyArchetype)

// ---- aPlodeyArchetype ---------------------------------------------------------------------------

// The sphere element belongs to the world's collision component, which frees it with the world.
aPlodeyArchetype::~aPlodeyArchetype() { explodeOnImpactCollisionElement = nullptr; }

bool aPlodeyArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                  kString& error) {
  if (!aThrowableEnemyArchetype::initialise(record, manager, level, error)) return false;
  return readPlodeyItems(record, level, error);
}

bool aPlodeyArchetype::readPlodeyItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  const ktArray<kToken>& explodeOn =
      getValueFromRecord<ktArray<kToken>>(record, kToken("explodeOnImpactWithObjectMasks"), error);
  if (!error.isEmpty()) return false;
  explodeOnImpactWithObjectMasks = kObjectMask(0u);
  for (const kToken& name : explodeOn) explodeOnImpactWithObjectMasks |= kObjectMask::getMaskFromToken(name);
  const ktArray<kToken>& dontExplodeOn =
      getValueFromRecord<ktArray<kToken>>(record, kToken("dontExplodeOnImpactWithObjectMasks"), error);
  if (!error.isEmpty()) return false;
  dontExplodeOnImpactWithObjectMasks = kObjectMask(0u);
  for (const kToken& name : dontExplodeOn) dontExplodeOnImpactWithObjectMasks |= kObjectMask::getMaskFromToken(name);
  const ktArray<kToken>& triggers =
      getValueFromRecord<ktArray<kToken>>(record, kToken("damageMaskThatTriggersExplosion"), error);
  if (!error.isEmpty()) return false;
  damageMaskThatTriggersExplosion = aDamageMask();
  for (const kToken& name : triggers) damageMaskThatTriggersExplosion += name;
  const float radius = getValueFromRecord<float>(record, kToken("explodeOnImpactCollisionRadius"), error);
  if (!error.isEmpty()) return false;
  kWorld* world = level.getWorld();
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  explodeOnImpactCollisionElement =
      collision != nullptr ? collision->loadCollisionSphere(radius, 0u, explodeOnImpactWithObjectMasks.toMask()) : nullptr;
  if (explodeOnImpactCollisionElement == nullptr) {
    error = "Failed to create the explode on impact collision element.";
    return false;
  }
  explodeOnImpactCollisionOffset = getValueFromRecord<kVectorF3>(record, kToken("explodeOnImpactCollisionOffset"), error);
  if (!error.isEmpty()) return false;
  explodeCountDownTime = getValueFromRecord<float>(record, kToken("explodeCountDownTime"), error);
  if (!error.isEmpty()) return false;
  wanderTime = getValueFromRecord<float>(record, kToken("wanderTime"), error);
  if (!error.isEmpty()) return false;
  explosionEffectToSpawn = getValueFromRecord<kToken>(record, kToken("explosionEffectToSpawn"), error);
  if (!error.isEmpty()) return false;
  // The explosion is made while the level runs: it loads with the kind.
  if (!explosionEffectToSpawn.isEmpty()) addPrerequisite(explosionEffectToSpawn);
  return true;
}

kGameObject* aPlodeyArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aPlodey>(record, error);
}

// ---- aPlodey ----------------------------------------------------------------------------------------

aPlodey::~aPlodey() {
  if (explodeOnImpactInstance != nullptr) {
    explodeOnImpactInstance->setListener(nullptr);
    explodeOnImpactInstance->submitDestroyTransaction();
    explodeOnImpactInstance = nullptr;
  }
}

const aPlodeyArchetype* aPlodey::getPlodeyArchetype() const {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  return archetype != nullptr && archetype->typeinfo().isKindOf(aPlodeyArchetype::s_typeinfo)
             ? static_cast<const aPlodeyArchetype*>(archetype)
             : nullptr;
}

kTransform aPlodey::spherePlacement(const kTransform& transform) const {
  // The offset turns with the enemy but is not scaled.
  const aPlodeyArchetype* kind = getPlodeyArchetype();
  const kVectorF3 offset = kind != nullptr ? kind->getExplodeOnImpactCollisionOffset() : kVectorF3();
  kTransform placed = transform;
  placed.setTranslate(transform.getTranslate() + transform.getRotate().rotated(offset));
  return placed;
}

bool aPlodey::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aThrowableEnemy::doInitialise(record, archetype, error)) return false;
  const aPlodeyArchetype* kind = getPlodeyArchetype();
  kCollisionSphere* element = kind != nullptr ? kind->getExplodeOnImpactCollisionElement() : nullptr;
  kInstance* made = element != nullptr ? element->createInstance(spherePlacement(record.getTransform())) : nullptr;
  if (made == nullptr) {
    error = "Failed to create the explode on impact collision instance.";
    return false;
  }
  explodeOnImpactInstance = static_cast<kCollisionInstance*>(made);
  explodeOnImpactInstance->setListener(this);
  explodeCountDown = 0.0f;
  countingDown = false;
  exploded = false;
  if (stateEngine != nullptr) stateEngine->setVariable(WANDER_TIME, kind->getWanderTime());
  throwableComponent.getActionableComponent().setCanBeActioned(true);
  return true;
}

void aPlodey::doProcessResetMessage(bool partial) {
  aThrowableEnemy::doProcessResetMessage(partial);
  if (!partial) {
    explodeCountDown = 0.0f;
    countingDown = false;
    exploded = false;
  }
  const aPlodeyArchetype* kind = getPlodeyArchetype();
  if (stateEngine != nullptr && kind != nullptr) stateEngine->setVariable(WANDER_TIME, kind->getWanderTime());
  throwableComponent.getActionableComponent().setCanBeActioned(true);
}

void aPlodey::onActivate() {
  aThrowableEnemy::onActivate();
  registerMessage(kToken("se_startExplosionCountDown"), ktMessageFunc(*this, &aPlodey::se_startExplosionCountDown));
  registerMessage(kToken("se_performExplosionAttack"), ktMessageFunc(*this, &aPlodey::se_performExplosionAttack));
  registerMessage(kToken("bc_plodeyHit"), ktMessageFunc(*this, &aPlodey::bc_plodeyHit));
}

void aPlodey::onDeactivate() {
  aThrowableEnemy::onDeactivate();
  destroyIfSpawned();
}

void aPlodey::destroyIfSpawned() {
  if (!isSpawnedByCreator()) return;
  if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
}

u8 aPlodey::blinkAlpha(float secondsLeft) {
  // Each second starts opaque and turns faint every other tenth.
  const s32 tenths = static_cast<s32>(std::floor(10.0f * (std::ceil(secondsLeft) - secondsLeft)));
  return (tenths % 2) != 0 ? BLINK_ALPHA : 255;
}

void aPlodey::tick(float seconds) {
  aThrowableEnemy::tick(seconds);
  if (!countingDown) return;
  explodeCountDown -= seconds;
  u8 alpha = 255;
  if (explodeCountDown <= 0.0f) {
    countingDown = false;
    setEngineVariable(CAN_DO_ATTACK_EXPLODE, true);
  } else {
    alpha = blinkAlpha(explodeCountDown);
  }
  visualsComponent.setAlpha(alpha);
}

void aPlodey::onFinalizeTransform(const kTransform& transform) {
  aThrowableEnemy::onFinalizeTransform(transform);
  if (explodeOnImpactInstance != nullptr) explodeOnImpactInstance->submitTransformTransaction(spherePlacement(transform));
}

void aPlodey::se_startExplosionCountDown() {
  if (countingDown || exploded) return;
  const aPlodeyArchetype* kind = getPlodeyArchetype();
  explodeCountDown = kind != nullptr ? kind->getExplodeCountDownTime() : 0.0f;
  countingDown = true;
  setEngineVariable(START_ATTACK_EXPLODE_TIMER, false);
}

void aPlodey::se_performExplosionAttack() {
  if (!exploded) explode();
}

void aPlodey::explode() {
  if (exploded) return;
  // Marked first: the death below may reach back here through the kind's own handlers.
  exploded = true;
  explodeCountDown = 0.0f;
  countingDown = false;
  sufferDeath(0);
  const aPlodeyArchetype* kind = getPlodeyArchetype();
  if (kind != nullptr && !kind->getExplosionEffectToSpawn().isEmpty()) {
    if (const kDynamicsBody* body = getBody())
      visualsComponent.spawnObject(kind->getExplosionEffectToSpawn(), kString(aVisualsComponent::CENTER_POSITION.str()),
                                   false, *this, *body);
  }
  throwableComponent.getProjectileComponent().stopProjectile();
  throwableComponent.forceHolderToDrop(true);
  visualsComponent.setVisibility(false, false);
}

void aPlodey::bc_plodeyHit(s32 attackerId, s32 damageMask, const kVectorF3&, float, s32, bool) {
  if (attackerId == getID()) return;
  const aPlodeyArchetype* kind = getPlodeyArchetype();
  aDamageMask mask;
  mask.setFlagsFromS32(damageMask);
  if (kind != nullptr && mask.intersects(kind->getDamageMaskThatTriggersExplosion()))
    setEngineVariable(CAN_DO_ATTACK_EXPLODE, true);
}

void aPlodey::handleBeingPickedUp(aiThrowableObjectHandler& holder) {
  aThrowableEnemy::handleBeingPickedUp(holder);
  setEngineVariable(IS_BEING_CARRIED, true);
  // Carried anywhere: the constraint would pull it back out of the hero's hands.
  setConstraintEnabled(false);
}

void aPlodey::handleBeingThrown(s32 throwerId, const kVectorF3& velocity) {
  aThrowableEnemy::handleBeingThrown(throwerId, velocity);
  if (velocity.squaredLength() > 0.0f) setEngineEvent(THROWN_EVENT);
  setEngineVariable(IS_BEING_CARRIED, false);
}

void aPlodey::handleProjectileImpact(const kCollisionInstance& instance, const kVectorF3&, const kVectorF3&) {
  const kGameObject* other = listenerObject(instance.getListener());
  const aPlodeyArchetype* kind = getPlodeyArchetype();
  if (other != nullptr && kind != nullptr && other->getObjectMask().intersects(kind->getExplodeOnImpactWithObjectMasks()))
    setEngineVariable(CAN_DO_ATTACK_EXPLODE, true);
}

void aPlodey::onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                        const kContactData& contact) {
  aAvatar::onCollide(own, other, otherListener, contact);
  if (!countingDown || otherListener == static_cast<kABCCollisionListener*>(this)) return;
  if (!throwableComponent.isInFlight()) return;
  const aPlodeyArchetype* kind = getPlodeyArchetype();
  if (kind == nullptr) return;
  if ((static_cast<u32>(other.getColliderMask()) & kind->getDontExplodeOnImpactWithObjectMasks().toMask()) != 0) return;
  setEngineVariable(CAN_DO_ATTACK_EXPLODE, true);
}

void aPlodey::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                           s32 bodyPartIndex, bool notVulnerable) {
  aEnemy::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  if (!isDead()) return;
  if (!exploded) explode();
  destroyIfSpawned();
}
