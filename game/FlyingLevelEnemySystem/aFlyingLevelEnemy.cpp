#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/StandardLibrary/ktMemFuncHandler.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/FlyingLevelSystem/aiPlayerSkarrow.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/ProjectileSystem/aFlyingLevelProjectile.h"

const kFrameworkTypeInfo aFlyingLevelEnemyArchetype::s_typeinfo = {"aFlyingLevelEnemyArchetype",
                                                                     &aNPCArchetype::s_typeinfo};
const kFrameworkTypeInfo aFlyingLevelEnemy::s_typeinfo = {"aFlyingLevelEnemy", &aNPC::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aFlyingLevelEnemyArchetype)

namespace flyingenemy {
using kRecordItems::addMask;
using kRecordItems::readItem;

typedef ktMemFuncHandler<aFlyingLevelEnemy, aFlyingLevelEnemy::tStepFunction, aFlyingLevelEnemy::tStepFunctor::tImpl>
    tStepHandler;

const kToken FLIP_FACING("FLIP_FACING");
const kToken TAG_SHOOT("SHOOT");
const kToken TAG_FINISH("FINISH");
const kToken NONE_EFFECT("NONE");

kVectorF3 normalisedOrZero(const kVectorF3& v) {
  const float sq = v.squaredLength();
  if (sq < 1.0e-6f) return kVectorF3();
  return v / kMath::sqrt(sq);
}
}  // namespace flyingenemy

// ---- archetype --------------------------------------------------------------------------------

bool aFlyingLevelEnemyArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                            kiGameLevel& level, kString& error) {
  if (!aNPCArchetype::initialise(record, manager, level, error)) return false;
  return readFlyingEnemyItems(record, error);
}

bool aFlyingLevelEnemyArchetype::readFlyingEnemyItems(const kArchetypeRecord& record, kString& error) {
  using flyingenemy::readItem;
  using flyingenemy::addMask;
  return readItem(record, "projectileName", projectileName, error) &&
         readItem(record, "homingProjectileName", homingProjectileName, error) &&
         readItem(record, "acceleration", acceleration, error) && readItem(record, "maxSpeed", maxSpeed, error) &&
         readItem(record, "homingProjectile", fireHomingProjectile, error) &&
         readItem(record, "spreadShot", fireSpreadShot, error) &&
         readItem(record, "fireAtTarget", fireAtTarget, error) &&
         readItem(record, "wallCollisionEffectName", wallCollisionEffectName, error) &&
         addMask(record, "wallColliderMask", wallColliderMask, error) &&
         addMask(record, "projectileTargetMask", projectileTargetMask, error);
}

kGameObject* aFlyingLevelEnemyArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                               kString& error) const {
  return instantiateAvatar<aFlyingLevelEnemy>(record, error);
}

// ---- enemy: lifecycle ---------------------------------------------------------------------------

aFlyingLevelEnemy::aFlyingLevelEnemy() {
  offset.setTranslate(kVectorF3(0.0f, 200.0f, 0.0f));
  kamikazeDamage = isStory() ? 10.0f : 5.0f;
}

aFlyingLevelEnemy::~aFlyingLevelEnemy() {
  if (kAnimatedInstance* animated = visualsComponent.getAnimatedInstance()) animated->unregisterListener(*this);
  // The steps' functors go from the last to the first.
  while (steps.getCount() > 0) steps.remove(&steps[steps.getCount() - 1]);
}

const aFlyingLevelEnemyArchetype* aFlyingLevelEnemy::getArchetype() const {
  return dynamic_cast<const aFlyingLevelEnemyArchetype*>(aNPC::getArchetype());
}

bool aFlyingLevelEnemy::isStory() const {
  const aEnemyOverseer* overseer = aEnemyOverseer::get();
  return overseer != nullptr && overseer->isStoryMode();
}

bool aFlyingLevelEnemy::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype,
                                     kString& error) {
  if (!aNPC::doInitialise(record, archetype, error)) return false;
  if (kAnimatedInstance* animated = visualsComponent.getAnimatedInstance()) animated->registerListener(*this);
  kMessageVariantArray args;
  args.add(kMessageVariant(static_cast<s32>(kGameObjectManager::INVALID_OBJECT_ID)));
  args.add(kMessageVariant(static_cast<s32>(kGameObjectManager::INVALID_OBJECT_ID)));
  startLevelEvent("handle_enemySpawned", args);
  stepTime = 0.0f;
  launched = false;
  return true;
}

void aFlyingLevelEnemy::doProcessResetMessage(bool partial) {
  aNPC::doProcessResetMessage(partial);
  stepTime = 0.0f;
  launched = false;
}

void aFlyingLevelEnemy::onActivate() {
  aNPC::onActivate();
  registerMessage(kToken("bc_enemyHit"), ktMessageFunc(*this, &aFlyingLevelEnemy::bc_enemyHit));
}

void aFlyingLevelEnemy::startLevelEvent(const char* name, const kMessageVariantArray& args) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events != nullptr) events->startEvent(getID(), kToken(name), args);
}

void aFlyingLevelEnemy::sendEvent(const char* name) {
  if (stateEngine != nullptr) stateEngine->setEvent(kToken(name));
}

kGameObject* aFlyingLevelEnemy::getTargetPlayer() const {
  if (targetPlayerId == -1) return nullptr;
  const kiGameLevel* level = getGameLevel();
  const kGameObjectManager* objects = level != nullptr ? level->getGameObjectManager() : nullptr;
  return objects != nullptr ? objects->getGameObject(targetPlayerId) : nullptr;
}

// ---- queue ------------------------------------------------------------------------------------

aFlyingLevelEnemy::tStepFunctor aFlyingLevelEnemy::makeStep(tStepFunction function) {
  return tStepFunctor(new (kMemorySystem::whatHeap(this)) flyingenemy::tStepHandler(this, function));
}

void aFlyingLevelEnemy::addState(const tStepFunctor& functor, float duration, const kVectorF3& data,
                                 eFLEUnionDataType dataType) {
  tStep step;
  step.functor = functor;
  step.duration = duration;
  step.data = data;
  step.dataType = dataType;
  steps.add(step);
}

void aFlyingLevelEnemy::addState(tStepFunction function, float duration, const kVectorF3& data,
                                 eFLEUnionDataType dataType) {
  addState(makeStep(function), duration, data, dataType);
}

bool aFlyingLevelEnemy::stepCalls(s32 index, tStepFunction function) const {
  if (index < 0 || index >= steps.getCount() || steps[index].functor.isEmpty()) return false;
  const flyingenemy::tStepHandler probe(const_cast<aFlyingLevelEnemy*>(this), function);
  return probe.isSameTarget(*steps[index].functor.getImpl());
}

void aFlyingLevelEnemy::addSingleShoot() {
  addState(&aFlyingLevelEnemy::stateEngageStart, 0.0f);
  addState(&aFlyingLevelEnemy::stateIdle, 2.0f);
  addState(&aFlyingLevelEnemy::stateFire, 0.0f);
  addState(&aFlyingLevelEnemy::stateIdle, 0.5f);
  addState(&aFlyingLevelEnemy::stateEngageStop, 1.0f);
}

void aFlyingLevelEnemy::addTripleShoot() {
  addState(&aFlyingLevelEnemy::stateEngageStart, 1.0f);
  addState(&aFlyingLevelEnemy::stateIdle, 2.0f);
  for (int i = 0; i < 3; ++i) {
    addState(&aFlyingLevelEnemy::stateFire, 0.0f);
    addState(&aFlyingLevelEnemy::stateIdle, i < 2 ? 1.0f : 0.5f);
  }
  addState(&aFlyingLevelEnemy::stateEngageStop, 1.0f);
}

const aFlyingLevelEnemy::tStep* aFlyingLevelEnemy::currentStepOrNull() const {
  // Past the last step nothing runs.
  if (currentStep < 0 || currentStep >= steps.getCount()) return nullptr;
  return &steps[currentStep];
}

void aFlyingLevelEnemy::goToNextState() {
  ++currentStep;
  stepTime = 0.0f;
}

void aFlyingLevelEnemy::replaceCurrentStep(tStepFunction function) {
  if (runningStep) {
    pendingReplacement = function;
    return;
  }
  if (currentStep < 0 || currentStep >= steps.getCount()) return;
  steps[currentStep].functor = makeStep(function);
}

// ---- frame ------------------------------------------------------------------------------------

void aFlyingLevelEnemy::tick(float dt) {
  if (!launched) return;
  aNPC::tick(dt);
  if (const tStep* step = currentStepOrNull()) {
    if (!step->functor.isEmpty()) {
      // The functor must not be replaced or moved while it runs; changes wait for its return.
      runningStep = true;
      step->functor(dt);
      runningStep = false;
      if (pendingReplacement != nullptr) {
        const tStepFunction function = pendingReplacement;
        pendingReplacement = nullptr;
        replaceCurrentStep(function);
      }
      for (; pendingFireInserts > 0; --pendingFireInserts) {
        tStep fire;
        fire.functor = makeStep(&aFlyingLevelEnemy::stateFire);
        if (currentStep >= 0 && currentStep <= steps.getCount()) steps.insertAt(currentStep, fire);
      }
    }
  }
  stepTime += dt;
  doFlyingMovement(dt);
}

kTransform aFlyingLevelEnemy::railFrameAt(float distance) const {
  aRailSplineManager* rail = aRailSplineManager::get();
  return rail != nullptr ? rail->findTransformFromDistance(distance) : kTransform();
}

void aFlyingLevelEnemy::doFlyingMovement(float dt) {
  const kTransform rail = splineRelative ? railFrameAt(-offset.getTranslate().y) : heldRailFrame;
  doFlyingRoam(dt);
  animationDrive = animationDrive * visualsComponent.getAnimationDriveDelta();
  const kVectorF3 wanted = wantedOffset.getTranslate() + roamJitter.getTranslate();
  rotationDrive = kVectorF3();

  const kVectorF3& at = offset.getTranslate();
  kVectorF3 d(wanted.x - at.x, 0.0f, wanted.z - at.z);
  if (playerRelative) {
    kTransform players;
    kiGameLevel* level = getGameLevel();
    kGameObject* target = getTargetPlayer();
    if (target != nullptr) {
      const aiPlayer* player = target->getInterface<aiPlayer>("aiPlayer");
      const aiPlayerSkarrow* flying = target->getInterface<aiPlayerSkarrow>("aiPlayerSkarrow");
      if (player != nullptr && !player->isPlayerDead() && flying != nullptr) players = flying->getLocalTransform();
    } else if (targetPlayerId == -1 && level != nullptr) {
      // With no target the enemy follows all living players together.
      for (s32 i = 0; i < level->getLogicalPlayerCount(); ++i) {
        kGameObject* object = level->getLogicalPlayer(i);
        if (object == nullptr) continue;
        const aiPlayer* player = object->getInterface<aiPlayer>("aiPlayer");
        const aiPlayerSkarrow* flying = object->getInterface<aiPlayerSkarrow>("aiPlayerSkarrow");
        if (player != nullptr && !player->isPlayerDead() && flying != nullptr)
          players = players * flying->getLocalTransform();
      }
    }
    d.x += players.getTranslate().x;
    d.z += players.getTranslate().z;
  }
  const float distance = d.length();
  const aFlyingLevelEnemyArchetype* archetype = getArchetype();
  const float maxSpeed = archetype != nullptr ? archetype->maxSpeed : 0.0f;
  speed += 1.5f * dt;
  if (speed > maxSpeed) speed = maxSpeed;
  d = flyingenemy::normalisedOrZero(d);
  steerDelay -= dt;
  if (steerDelay <= 0.0f) steering = true;
  if (distance < 100.0f) speed = maxSpeed * distance * 0.01f;
  if (steering) {
    moveHorizontal(dt, d.x * speed * speedRate);
    moveVertical(dt, d.z * speed * speedRate);
    doFlyingRotation(dt);
  }
  kTransform local = offset;
  kVectorF3 shown = local.getTranslate();
  shown.y = 0.0f;
  if (isStory()) {
    const aRailSplineManager* manager = aRailSplineManager::get();
    const kVectorF3 bounds = manager != nullptr ? manager->getCurrentSplineBounds() : kVectorF3();
    shown.x = kMath::clamp(shown.x, -0.4f * bounds.x, 0.4f * bounds.x);
    shown.z = kMath::clamp(shown.z, -0.4f * bounds.z, 0.4f * bounds.z);
  }
  local.setTranslate(shown);
  setTransform(facing * animationDrive * local * rail);
}

void aFlyingLevelEnemy::moveHorizontal(float dt, float value) {
  rotationDrive.y = -20.0f * value;
  kVectorF3 t = offset.getTranslate();
  t.x += dt * movementScale * value;
  offset.setTranslate(t);
}

void aFlyingLevelEnemy::moveVertical(float dt, float value) {
  rotationDrive.x = -20.0f * value;
  kVectorF3 t = offset.getTranslate();
  t.z += dt * movementScale * value;
  offset.setTranslate(t);
}

void aFlyingLevelEnemy::doFlyingRoam(float dt) {
  roamTimer += dt;
  const s32 n = kSystem::rand() % 10;
  if (n >= 7 && roamTimer > 0.7f) {
    kSystem::rand();
    kSystem::rand();
    const float r = static_cast<float>(kSystem::rand()) / 32767.0f * 5.0f - 2.5f;
    roamJitter.setTranslate(kVectorF3(r, r, r));
    roamTimer = 0.0f;
  }
}

void aFlyingLevelEnemy::doFlyingRotation(float dt) {
  const float a = rotationDrive.y / movementScale * (kMath::K_PI / 4.0f);
  const kQuatF4 qa(0.0f, -kMath::sin(a * 0.5f), 0.0f, kMath::cos(a * 0.5f));
  const float b = rotationDrive.x / movementScale * (kMath::K_PI / 4.0f);
  const float axis = facing.getRotate().z == 0.0f ? 1.0f : -1.0f;
  const kQuatF4 qb(axis * kMath::sin(b * 0.5f), 0.0f, 0.0f, kMath::cos(b * 0.5f));
  kQuatF4 q(qa.x + qb.x, qa.y + qb.y, qa.z + qb.z, qa.w + qb.w);
  if (q.dot(q) < 1.0e-6f) {
    q = kQuatF4();
  } else {
    q = q.normalized();
  }
  offset.setRotate(offset.getRotate().slerped(q, kMath::clamp(dt, 0.0f, 1.0f)));
}

void aFlyingLevelEnemy::setSplineRelative(bool value) {
  splineRelative = value;
  if (!value) heldRailFrame = railFrameAt(-offset.getTranslate().y);
}

void aFlyingLevelEnemy::launch() {
  kTransform local = offset;
  kVectorF3 t = local.getTranslate();
  t.y = 0.0f;
  local.setTranslate(t);
  setTransform(local * railFrameAt(-offset.getTranslate().y));
  launched = true;
}

// ---- contacts and damage ------------------------------------------------------------------------

void aFlyingLevelEnemy::onCollide(kCollisionInstance&, kCollisionInstance& other, kABCCollisionListener* otherListener,
                                  const kContactData& contact) {
  const aFlyingLevelEnemyArchetype* archetype = getArchetype();
  const bool wall = archetype != nullptr &&
                    (static_cast<u32>(other.getColliderMask()) & archetype->wallColliderMask.toMask()) != 0;
  // Only a living enemy dies against a wall; a dead one just drifts.
  if (wall && !isDead()) {
    if (archetype->wallCollisionEffectName != flyingenemy::NONE_EFFECT)
      createAttachment(archetype->wallCollisionEffectName, kGameObject::DEFAULT_TOKEN, false,
                       kTransform(kVectorF3(), kQuatF4(), 0.01f));
    lifeComponent.receiveDamage(lifeComponent.getHealth(), aDamageMask());
    sendEvent("WALLDEATH");
    stepTime = 0.0f;
    replaceCurrentStep(&aFlyingLevelEnemy::stateDying);
    if (aEnemyOverseer* overseer = aEnemyOverseer::get()) overseer->enemyHasDied(this);
    s32 player = -1;
    kGameObject* object = dynamic_cast<kGameObject*>(otherListener);
    kiGameLevel* level = getGameLevel();
    if (object != nullptr && level != nullptr) player = level->getLogicalPlayerNumberFromGameObject(*object);
    kMessageVariantArray args;
    args.add(kMessageVariant(player));
    startLevelEvent("levelEvent_enemyDeath", args);
  }
  const kVectorF3 normal = contact.getNormal().getReinterpretedAsVectorF3();
  dyingDrift = normal.negated() * (5.0f * movementScale);
}

void aFlyingLevelEnemy::bc_enemyHit(s32 attackerId, s32 damageBits, const kVectorF3& direction, float damage,
                                    s32 bodyPart, bool notVulnerable) {
  const aDamageMask mask(static_cast<u32>(damageBits));
  sufferDamage(attackerId, mask, direction, getResistedDamage(damage, mask, notVulnerable), bodyPart, notVulnerable);
}

void aFlyingLevelEnemy::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction,
                                     float damage, s32 bodyPartIndex, bool notVulnerable) {
  const bool wasDead = lifeComponent.isDead();
  aNPC::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  if (wasDead || !lifeComponent.isDead()) return;
  sendEvent("DEATH");
  stepTime = 0.0f;
  replaceCurrentStep(&aFlyingLevelEnemy::stateDying);
  if (aEnemyOverseer* overseer = aEnemyOverseer::get()) {
    overseer->enemyHasDied(this);
    overseer->enemyWasKilled(this);
  }
  kiGameLevel* level = getGameLevel();
  const kGameObjectManager* objects = level != nullptr ? level->getGameObjectManager() : nullptr;
  const kGameObject* attacker = objects != nullptr ? objects->getGameObject(attackerId) : nullptr;
  kMessageVariantArray death;
  death.add(kMessageVariant(attacker != nullptr ? level->getLogicalPlayerNumberFromGameObject(*attacker) : -1));
  startLevelEvent("levelEvent_enemyDeath", death);
  kMessageVariantArray statistics;
  statistics.add(kMessageVariant(attackerId));
  statistics.add(kMessageVariant(getID()));
  startLevelEvent("gameplayStatistics_enemyDeath", statistics);
}

void aFlyingLevelEnemy::sufferDeath(s32 deathMask) {
  const bool wasDead = lifeComponent.isDead();
  aNPC::sufferDeath(deathMask);
  if (wasDead || !lifeComponent.isDead()) return;
  kMessageVariantArray args;
  args.add(kMessageVariant(static_cast<s32>(kGameObjectManager::INVALID_OBJECT_ID)));
  startLevelEvent("levelEvent_enemyDeath", args);
}

// ---- animation --------------------------------------------------------------------------------

void aFlyingLevelEnemy::onAnimationStart(const kToken&) {
  bool flip = false;
  if (stateEngine == nullptr || !stateEngine->getVariable(flyingenemy::FLIP_FACING, flip) || !flip) return;
  facing.setRotate(facing.getRotate().z == 0.0f ? kQuatF4(0.0f, 0.0f, 1.0f, 0.0f) : kQuatF4(1.0f, 0.0f, 0.0f, 0.0f));
}

void aFlyingLevelEnemy::onAnimationTag(const kToken&, const kToken& tag, float) {
  if (tag == flyingenemy::TAG_SHOOT) {
    if (runningStep) {
      ++pendingFireInserts;
      return;
    }
    tStep fire;
    fire.functor = makeStep(&aFlyingLevelEnemy::stateFire);
    if (currentStep >= 0 && currentStep <= steps.getCount()) steps.insertAt(currentStep, fire);
  } else if (tag == flyingenemy::TAG_FINISH) {
    replaceCurrentStep(&aFlyingLevelEnemy::stateFinished);
  }
}
