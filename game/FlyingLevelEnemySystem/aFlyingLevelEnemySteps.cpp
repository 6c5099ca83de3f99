// The flying-level enemy's step functions and its volleys.
#include "engine/core/External/kSystem.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/FlyingLevelSystem/aiPlayerSkarrow.h"
#include "game/ProjectileSystem/aFlyingLevelProjectile.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"

namespace flyingenemysteps {
kVectorF3 normalisedShort(const kVectorF3& v) {
  const float length = v.length();
  if (length < 1.0e-3f) return kVectorF3();
  return v / length;
}
}  // namespace flyingenemysteps

// ---- waits and moves ----------------------------------------------------------------------------

void aFlyingLevelEnemy::waitStep(float) {
  const tStep* step = currentStepOrNull();
  if (step != nullptr && stepTime > step->duration) goToNextState();
}

void aFlyingLevelEnemy::timedMove(float& coordinate, float rate, float dt) {
  const tStep* step = currentStepOrNull();
  if (step == nullptr) return;
  if (stepTime > step->duration) {
    goToNextState();
    return;
  }
  coordinate += rate * movementScale * speedRate * dt;
}

namespace flyingenemysteps {
// Runs a move on one coordinate of a transform's translation.
template <class F>
void onTranslation(kTransform& transform, int axis, F move) {
  kVectorF3 t = transform.getTranslate();
  float& c = axis == 0 ? t.x : axis == 1 ? t.y : t.z;
  move(c);
  transform.setTranslate(t);
}
}  // namespace flyingenemysteps

void aFlyingLevelEnemy::stateMoveAwayFromPlayer(float dt) {
  flyingenemysteps::onTranslation(offset, 1, [&](float& c) { timedMove(c, -2.0f, dt); });
}
void aFlyingLevelEnemy::stateMoveTowardPlayer(float dt) {
  flyingenemysteps::onTranslation(offset, 1, [&](float& c) { timedMove(c, 4.0f, dt); });
}
void aFlyingLevelEnemy::stateMoveLeft(float dt) {
  flyingenemysteps::onTranslation(wantedOffset, 0, [&](float& c) { timedMove(c, 1.0f, dt); });
}
void aFlyingLevelEnemy::stateMoveRight(float dt) {
  flyingenemysteps::onTranslation(wantedOffset, 0, [&](float& c) { timedMove(c, -1.0f, dt); });
}
void aFlyingLevelEnemy::stateMoveUp(float dt) {
  flyingenemysteps::onTranslation(wantedOffset, 2, [&](float& c) { timedMove(c, -1.0f, dt); });
}
void aFlyingLevelEnemy::stateMoveDown(float dt) {
  flyingenemysteps::onTranslation(wantedOffset, 2, [&](float& c) { timedMove(c, 1.0f, dt); });
}

// ---- setters ------------------------------------------------------------------------------------

void aFlyingLevelEnemy::stateSetWantedPosition(float) {
  if (const tStep* step = currentStepOrNull()) {
    const kVectorF3& t = wantedOffset.getTranslate();
    wantedOffset.setTranslate(kVectorF3(step->data.x, t.y, step->data.z));
  }
  goToNextState();
}

void aFlyingLevelEnemy::stateAdjustWantedPosition(float) {
  if (const tStep* step = currentStepOrNull()) wantedOffset.setTranslate(wantedOffset.getTranslate() + step->data);
  goToNextState();
}

void aFlyingLevelEnemy::stateCenterOffset(float) {
  wantedOffset.setTranslate(kVectorF3(0.0f, wantedOffset.getTranslate().y, 0.0f));
  goToNextState();
}

void aFlyingLevelEnemy::stateSet180(float) {
  facing.setRotate(kQuatF4(0.0f, 0.0f, 1.0f, 0.0f));
  goToNextState();
}

void aFlyingLevelEnemy::stateChangeMoveSpeedRate(float) {
  if (const tStep* step = currentStepOrNull()) speedRate = step->data.x;
  goToNextState();
}

void aFlyingLevelEnemy::stateSetBulletSpeed(float) {
  if (const tStep* step = currentStepOrNull()) bulletSpeed = step->data.x;
  goToNextState();
}

void aFlyingLevelEnemy::stateSplineRelativeStart(float) {
  setSplineRelative(true);
  goToNextState();
}

void aFlyingLevelEnemy::stateSplineRelativeStop(float) {
  setSplineRelative(false);
  goToNextState();
}

void aFlyingLevelEnemy::statePlayerRelativeStart(float) {
  kGameObject* player = getRandomPlayer();
  targetPlayerId = player != nullptr ? player->getID() : -1;
  setPlayerRelative(true);
  goToNextState();
}

void aFlyingLevelEnemy::statePlayerRelativeAverageStart(float) {
  setPlayerRelative(true);
  goToNextState();
}

void aFlyingLevelEnemy::statePlayerRelativeStop(float) {
  setPlayerRelative(false);
  kiGameLevel* level = getGameLevel();
  kGameObject* first = level != nullptr && level->getLogicalPlayerCount() > 0 ? level->getLogicalPlayer(0) : nullptr;
  const aiPlayerSkarrow* flying = first != nullptr ? first->getInterface<aiPlayerSkarrow>("aiPlayerSkarrow") : nullptr;
  if (flying != nullptr)
    wantedOffset.setTranslate(wantedOffset.getTranslate() + flying->getLocalTransform().getTranslate());
  goToNextState();
}

void aFlyingLevelEnemy::stateSpiralStart(float) {
  kamikaze = true;
  sendAndEnd("SPIRAL");
}

void aFlyingLevelEnemy::stateSpiralStop(float) {
  kamikaze = false;
  sendAndEnd("STOP_SPIRAL");
}

void aFlyingLevelEnemy::stateFire(float dt) {
  sendEvent("SHOOT");
  doFlyingShooting(dt);
  goToNextState();
}

// ---- end of life ------------------------------------------------------------------------------

void aFlyingLevelEnemy::stateDying(float dt) {
  kVectorF3 t = offset.getTranslate();
  t.z -= 2.0f * movementScale * dt;
  t.y += 5.5f * movementScale * dt;
  t += dyingDrift * dt;
  offset.setTranslate(t);
  if (stepTime > 3.0f) replaceCurrentStep(&aFlyingLevelEnemy::stateFinished);
}

void aFlyingLevelEnemy::stateFinished(float) {
  if (aEnemyOverseer* overseer = aEnemyOverseer::get()) overseer->enemyHasFinished(this);
}

// ---- shooting -----------------------------------------------------------------------------------

kGameObject* aFlyingLevelEnemy::getRandomPlayer() {
  kiGameLevel* level = getGameLevel();
  const s32 n = level != nullptr ? level->getLogicalPlayerCount() : 0;
  // No players: nobody to choose (and no draw taken modulo zero).
  if (n <= 0) return nullptr;
  auto visible = [level](s32 index) -> kGameObject* {
    kGameObject* object = level->getLogicalPlayer(index);
    const aiPlayerSkarrow* flying = object != nullptr ? object->getInterface<aiPlayerSkarrow>("aiPlayerSkarrow") : nullptr;
    return flying != nullptr && flying->getVisible() ? object : nullptr;
  };
  const s32 i = kSystem::rand() % n;
  if (kGameObject* chosen = visible(i)) return chosen;
  if (n == 1) return nullptr;
  return visible(i == 1 ? 0 : 1);
}

void aFlyingLevelEnemy::doFlyingShooting(float) {
  const aFlyingLevelEnemyArchetype* archetype = getArchetype();
  if (archetype == nullptr) return;
  aRailSplineManager* manager = aRailSplineManager::get();
  const kTransform rail = manager != nullptr ? manager->getCurrentSplineTransform() : kTransform();
  const kQuatF4 railRotation = rail.getRotate();
  kGameObject* target = getRandomPlayer();
  const s32 targetId = archetype->fireHomingProjectile && target != nullptr ? target->getID()
                                                                            : kGameObjectManager::INVALID_OBJECT_ID;
  const bool story = isStory();
  const bool local = story && !archetype->fireHomingProjectile;

  kVectorF3 aim;
  if (archetype->fireAtTarget) {
    const aiPlayerSkarrow* flying = target != nullptr ? target->getInterface<aiPlayerSkarrow>("aiPlayerSkarrow") : nullptr;
    if (flying != nullptr) {
      aim = flying->getLocalTransform().getTranslate();
      if (!local) aim = aim * rail;
    }
  } else {
    const kVectorF3& at = offset.getTranslate();
    aim = kVectorF3(0.38f * at.x, 0.0f, 0.38f * at.z);
    if (!local) aim = aim * rail;
  }
  const kVectorF3 origin = local ? offset.getTranslate() : getPosition();
  const kVectorF3 direction = flyingenemysteps::normalisedShort(origin - aim);
  kTransform shot(origin, kQuatF4::aligned(kVectorF3(0.0f, 1.0f, 0.0f), direction), 1.0f);
  fireEnemyProjectile(shot, targetId, local);

  if (!archetype->fireSpreadShot) return;
  const kVectorF3 sides[4] = {kVectorF3(-0.1f, 0.0f, 0.0f), kVectorF3(0.1f, 0.0f, 0.0f), kVectorF3(0.0f, 0.0f, -0.1f),
                              kVectorF3(0.0f, 0.0f, 0.1f)};
  for (const kVectorF3& side : sides) {
    const kVectorF3 turned = story ? side : railRotation.rotated(side);
    const kVectorF3 spread = flyingenemysteps::normalisedShort(direction + turned);
    kTransform sideShot(origin, kQuatF4::aligned(kVectorF3(0.0f, 1.0f, 0.0f), spread), 1.0f);
    fireEnemyProjectile(sideShot, targetId, local);
  }
}

void aFlyingLevelEnemy::fireEnemyProjectile(const kTransform& shot, s32 targetId, bool local) {
  const aFlyingLevelEnemyArchetype* archetype = getArchetype();
  kiGameLevel* level = getGameLevel();
  kGameObjectManager* objects = level != nullptr ? level->getGameObjectManager() : nullptr;
  if (archetype == nullptr || objects == nullptr) return;
  aRailSplineManager* manager = aRailSplineManager::get();
  const kTransform rail = manager != nullptr ? manager->getCurrentSplineTransform() : kTransform();
  const kTransform spawn = local ? shot * rail : shot;
  kGameObject* projectile = objects->createGameObject(archetype->projectileName, spawn);
  if (projectile == nullptr) return;
  if (aiFlyingLevelProjectile* flying = projectile->getInterface<aiFlyingLevelProjectile>("aiFlyingLevelProjectile")) {
    flying->setProjectileSpeed(bulletSpeed);
    if (local) {
      flying->setFireDirection(shot.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f)));
    } else {
      const float railSpeed = manager != nullptr ? manager->getSplineSpeed() : 0.0f;
      flying->setVelocityOffset(rail.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f)) * railSpeed);
    }
    flying->setIsOnSpline(local, shot);
  }
  if (archetype->fireHomingProjectile && targetId != kGameObjectManager::INVALID_OBJECT_ID) {
    kMessageVariantArray args;
    args.add(kMessageVariant(targetId));
    projectile->processMessage(kToken("message_launchProjectile"), args);
  } else {
    projectile->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
  }
  if (aiSpawnedChild* child = projectile->getInterface<aiSpawnedChild>("aiSpawnedChild")) child->setCreator(getID());
}
