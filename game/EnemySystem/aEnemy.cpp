#include "game/EnemySystem/aEnemy.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotification.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotificationManager.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/EnemySystem/aEnemyController.h"
#include "game/GameManagement/kiCollectiblePickupManager.h"
#include "game/PathSystem/aPath.h"
#include "game/PlayStatistics/aGameplayStatisticsEventHandler.h"

const kFrameworkTypeInfo aEnemyArchetype::s_typeinfo = {"aEnemyArchetype", &aNPCArchetype::s_typeinfo};
const char* const aEnemyArchetype::ATTACK_TUNING_NAMES[ATTACK_TUNING_COUNT] = {
    "meleeAttackRadiusInner",  "meleeAttackRadiusOuter", "meleeAttackZThreshold", "rangedAttackRadiusInner",
    "rangedAttackRadiusOuter", "jumpBackRadius",         "attackRestTime"};

const kFrameworkTypeInfo aEnemy::s_typeinfo = {"aEnemy", &aNPC::s_typeinfo};
const kToken aEnemy::ATTACKED_EVENT("ATTACKED");
const kToken aEnemy::ALARM_MODE_CHANGED_EVENT("ALARM_MODE_CHANGED");
const kToken aEnemy::COMBAT_RUSH_CHANGED_EVENT("COMBAT_RUSH_CHANGED");
const kToken aEnemy::REACHED_END_OF_PATH_EVENT("REACHED_END_OF_PATH");

K_IMPLEMENT_REGISTER_FACTORY(aEnemyArchetype)

namespace {
const kToken ENEMY_VAR_ALARM_MODE("alarmMode");
const kToken ENEMY_VAR_DOING_RUSH("doingCombatRush");
const kToken ENEMY_VAR_WAITING_RUSH("waitingForCombatRushEvent");
const kToken ENEMY_EVENT_LEVEL_DEATH("levelEvent_enemyDeath");
const kToken ENEMY_EVENT_SPAWNED("handle_enemySpawned");
const kToken ENEMY_NOTICE_HURT("enemyHurt");
const float ENEMY_NOTICE_RADIUS = 300.0f;
const float ENEMY_IDLE_CHAT_RANGE_SQ = 40000.0f;

template <class I>
s32 enemyInterfaceOffset(const aEnemy& enemy) {
  return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(&enemy)) -
                          reinterpret_cast<const char*>(static_cast<const kGameObject*>(&enemy)));
}

float enemyRand() { return static_cast<float>(kSystem::rand()) / 32767.0f; }

kCollisionComponent* enemyLevelCollision(kiGameLevel* level) {
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  return world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
}
}  // namespace

// ---- aEnemyArchetype ---------------------------------------------------------------------------

bool aEnemyArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                 kString& error) {
  if (!aNPCArchetype::initialise(record, manager, level, error)) return false;
  return readEnemyItems(record, error);
}

bool aEnemyArchetype::readEnemyItems(const kArchetypeRecord& record, kString& error) {
  for (s32 i = 0; i < ATTACK_TUNING_COUNT; ++i) {
    attackTunings[i] = getValueFromRecord<float>(record, kToken(ATTACK_TUNING_NAMES[i]), error);
    if (!error.isEmpty()) return false;
  }
  const ktArray<kToken>& attackEvents = getValueFromRecord<ktArray<kToken>>(record, kToken("damageTypeAttackEvents"), error);
  if (!error.isEmpty()) return false;
  for (const kToken& name : attackEvents) damageTypeAttackEvents += name;
  const ktArray<kToken>& instantKill = getValueFromRecord<ktArray<kToken>>(record, kToken("instantKillDamageMask"), error);
  if (!error.isEmpty()) return false;
  for (const kToken& name : instantKill) instantKillDamageMask += name;
  projectileDeathAnimationName = getValueFromRecord<kToken>(record, kToken("projectileDeathAnimationName"), error);
  if (!error.isEmpty()) return false;
  dizzyEffectType = getValueFromRecord<kToken>(record, kToken("dizzyEffectType"), error);
  if (!error.isEmpty()) return false;
  dizzyEffectOffset = getValueFromRecord<float>(record, kToken("dizzyEffectOffset"), error);
  if (!error.isEmpty()) return false;
  const float arc = getValueFromRecord<float>(record, kToken("YZAutoAimArc"), error);
  if (!error.isEmpty()) return false;
  rangedAutoAimCosine = kMath::cos(0.5f * arc * kMath::K_DEG_TO_RAD);
  meleeEnemy = getValueFromRecord<bool>(record, kToken("isMeleeEnemy"), error);
  if (!error.isEmpty()) return false;
  turnToFacePusher = getValueFromRecord<bool>(record, kToken("shouldTurnToFacePusher"), error);
  if (!error.isEmpty()) return false;
  internallyUsedDeathEvent = getValueFromRecord<kToken>(record, kToken("internallyUsedDeathEvent"), error);
  if (!error.isEmpty()) return false;
  puffwickSpawningArchetype = getValueFromRecord<kToken>(record, kToken("puffwickSpawningDDFName"), error);
  if (!error.isEmpty()) return false;
  // The creature loads with the kind that drops it.
  if (!puffwickSpawningArchetype.isEmpty()) addPrerequisite(puffwickSpawningArchetype);
  return true;
}

kGameObject* aEnemyArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aEnemy>(record, error);
}

// ---- aEnemy: set-up and lifetime ---------------------------------------------------------------

aEnemy::~aEnemy() {
  // The mediator must not keep an attacker that is going away, whether or not the controller
  // can still find its owner.
  if (kiGameLevel* level = getGameLevel())
    if (kMediator* mediator = level->getMediator()) mediator->deregisterAttacker(this);
  if (enemyController != nullptr) {
    aEnemyController* made = enemyController;
    enemyController = nullptr;
    aNPC::setController(nullptr, aControllerCommandStructure());
    delete made;
  }
}

s32 aEnemy::getThunk(const char* name) const {
  if (name != nullptr) {
    const kToken wanted(name);
    if (wanted == kToken("aiEnemy")) return enemyInterfaceOffset<aiEnemy>(*this);
    if (wanted == kToken("kiMediatedAttacker")) return enemyInterfaceOffset<kiMediatedAttacker>(*this);
  }
  return aNPC::getThunk(name);
}

const aEnemyArchetype* aEnemy::getArchetype() const {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  for (const kFrameworkTypeInfo* type = archetype != nullptr ? &archetype->typeinfo() : nullptr; type != nullptr;
       type = type->parent)
    if (type == &aEnemyArchetype::s_typeinfo) return static_cast<const aEnemyArchetype*>(archetype);
  return nullptr;
}

bool aEnemy::isMeleeEnemy() const {
  const aEnemyArchetype* archetype = getArchetype();
  return archetype != nullptr && archetype->isMeleeEnemy();
}

bool aEnemy::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aNPC::doInitialise(record, archetype, error)) return false;
  alarmEvent = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("listensForAlarmEvent"), error);
  if (!error.isEmpty()) return false;
  combatRushEvent = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("listensForCombatRushEvent"), error);
  if (!error.isEmpty()) return false;
  if (!combatRushEvent.isEmpty()) {
    combatRushFinished = false;
    combatRushPath = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("combatRushPath"), error);
    if (!error.isEmpty()) return false;
  }
  teleportPosition = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, kToken("teleportPositionOnEvent"), error);
  if (!error.isEmpty()) return false;
  teleportPosition += record.getTransform().getTranslate();
  teleportEvent = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("eventToTeleportOn"), error);
  if (!error.isEmpty()) return false;
  spawnsPuffwickOnDeath = kGameObjectArchetype::getValueFromRecord<bool>(record, kToken("spawnsPuffwickOnDeath"), error);
  if (!error.isEmpty()) return false;
  const bool counted =
      kGameObjectArchetype::getValueFromRecord<bool>(record, kToken("isCountedAsEnemyForStatistics"), error);
  if (!error.isEmpty()) return false;

  const aEnemyArchetype* enemyArchetype = getArchetype();
  const kToken deathEventNames[2] = {enemyArchetype != nullptr ? enemyArchetype->getInternallyUsedDeathEvent() : kToken(),
                                     ENEMY_EVENT_LEVEL_DEATH};
  for (const kToken& name : deathEventNames) {
    kEventWithStatus deathEvent;
    kString ignored;
    deathEvent.initialise(name, kEventWithStatus::eEventUsageOnce, ignored);
    deathEvents.add(deathEvent);
  }
  if (counted)
    startLevelEvent(ENEMY_EVENT_SPAWNED, kGameObjectManager::INVALID_OBJECT_ID, kGameObjectManager::INVALID_OBJECT_ID);
  reset(false);
  return true;
}

bool aEnemy::createController(const kGameObjectRecord& record, kString& error) {
  aEnemyController* made = new (kMemorySystem::whatHeap(this)) aEnemyController();
  if (made == nullptr) {
    error = "Unable to allocate memory for a new Enemy controller";
    return false;
  }
  return installController(made, record, error);
}

bool aEnemy::installController(aEnemyController* made, const kGameObjectRecord& record, kString& error) {
  // Held from here on: a controller that fails to initialise goes with the enemy.
  enemyController = made;
  aControllerCommandStructure commands;
  if (!made->initialise(record, commands, error)) return false;
  aNPC::setController(made, commands);
  return true;
}

void aEnemy::onPostCreate(const kGameObjectRecord& record, kString& error) {
  aNPC::onPostCreate(record, error);
  if (!spawnsPuffwickOnDeath) {
    puffwickPending = false;
    return;
  }
  puffwickCollectibleId = getName() + "_puffwick";
  startLevelEvent(aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PUFFWICK_SPAWNED, kGameObjectManager::INVALID_OBJECT_ID,
                  kGameObjectManager::INVALID_OBJECT_ID, 1);
  if (!puffwickCollected()) {
    puffwickPending = true;
    return;
  }
  startLevelEvent(aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PUFFWICK_COLLECTED, getID(), kGameObjectManager::INVALID_OBJECT_ID, 1);
  puffwickPending = false;
}

bool aEnemy::puffwickCollected() const {
  kiGameLevel* level = getGameLevel();
  const kiCollectiblePickupManager* pickups = level != nullptr ? level->getCollectiblePickupManager() : nullptr;
  return pickups != nullptr && pickups->isCollectiblePickedUp(puffwickCollectibleId);
}

void aEnemy::startLevelEvent(const kToken& name, s32 a, s32 b) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(a));
  arguments.add(kMessageVariant(b));
  events->startEvent(getID(), name, arguments);
}

void aEnemy::startLevelEvent(const kToken& name, s32 a, s32 b, s32 c) {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events == nullptr) return;
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(a));
  arguments.add(kMessageVariant(b));
  arguments.add(kMessageVariant(c));
  events->startEvent(getID(), name, arguments);
}

void aEnemy::setEngineVariable(const kToken& name, bool value) {
  if (stateEngine != nullptr) stateEngine->setVariable(name, value);
}

kGameObject* aEnemy::listenerObject(kABCCollisionListener* listener) {
  if (listener == nullptr || listener->getThunk("kABCCollisionListener") < 0) return nullptr;
  kGameObject* object = dynamic_cast<kGameObject*>(listener);
  return object != nullptr && object->typeinfo().isKindOf(kGameObject::s_typeinfo) ? object : nullptr;
}

void aEnemy::setEngineEvent(const kToken& name) {
  if (stateEngine != nullptr) stateEngine->setEvent(name);
}

void aEnemy::onActivate() {
  aNPC::onActivate();
  registerMessage(kToken("se_startLoopingSound"), ktMessageFunc(*this, &aEnemy::se_startLoopingSound));
  registerMessage(kToken("se_stopLoopingSound"), ktMessageFunc(*this, &aEnemy::se_stopLoopingSound));
  registerMessage(kToken("se_startTimer"), ktMessageFunc(*this, &aEnemy::se_startTimer));
  registerMessage(kToken("se_resetTimer"), ktMessageFunc(*this, &aEnemy::se_resetTimer));
  registerMessage(kToken("se_registerRandomState"), ktMessageFunc(*this, &aEnemy::se_registerRandomState));
  registerMessage(kToken("se_finalizeRandomState"), ktMessageFunc(*this, &aEnemy::se_finalizeRandomState));
  registerMessage(kToken("se_endCombatRush"), ktMessageFunc(*this, &aEnemy::se_endCombatRush));
  registerMessage(kToken("se_enableOneHitKill"), ktMessageFunc(*this, &aEnemy::se_enableOneHitKill));
  registerMessage(kToken("se_requestAttackTicket"), ktMessageFunc(*this, &aEnemy::se_requestAttackTicket));
  registerMessage(kToken("se_returnAttackTicket"), ktMessageFunc(*this, &aEnemy::se_returnAttackTicket));
  registerMessage(kToken("se_startDizzyVO"), ktMessageFunc(*this, &aEnemy::se_startDizzyVO));
  registerMessage(kToken("se_stopDizzyVO"), ktMessageFunc(*this, &aEnemy::se_stopDizzyVO));
  registerMessage(kToken("se_startDizzyEffect"), ktMessageFunc(*this, &aEnemy::se_startDizzyEffect));
  registerMessage(kToken("se_stopDizzyEffect"), ktMessageFunc(*this, &aEnemy::se_stopDizzyEffect));
  registerMessage(kToken("se_allowRandomiseFacingOnConstrained"),
                  ktMessageFunc(*this, &aEnemy::se_allowRandomiseFacingOnConstrained));
  registerMessage(kToken("controller_reachedEndOfPath"), ktMessageFunc(*this, &aEnemy::controller_reachedEndOfPath));
  registerMessage(kToken("death_projectileHitHandler"), ktMessageFunc(*this, &aEnemy::death_projectileHitHandler));
  registerMessage(kToken("bc_otherSphereHit"), ktMessageFunc(*this, &aEnemy::bc_otherSphereHit));
  registerMessage(kToken("bc_enemyHit"), ktMessageFunc(*this, &aEnemy::bc_enemyHit));

  kiGameLevel* level = getGameLevel();
  const kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  const auto running = [events](const kToken& name) { return events != nullptr && events->getCurrentEventCount(name) > 0; };
  if (!alarmEvent.isEmpty()) {
    listenForEvent(alarmEvent, kiEventListener::eEventStatusStart, ktMessageFunc(*this, &aEnemy::event_alarmStart));
    listenForEvent(alarmEvent, kiEventListener::eEventStatusEnd, ktMessageFunc(*this, &aEnemy::event_alarmEnd));
    const bool on = running(alarmEvent);
    if (on != inAlarmMode) setInAlarmMode(on);
  }
  if (!teleported && !teleportEvent.isEmpty()) {
    if (running(teleportEvent))
      teleportFromEvent();
    else
      listenForEvent(teleportEvent, kiEventListener::eEventStatusStart, ktMessageFunc(*this, &aEnemy::event_teleportStart));
  }
  if (!combatRushEvent.isEmpty() && !combatRushFinished) {
    if (running(combatRushEvent)) {
      startCombatRush();
    } else {
      listenForEvent(combatRushEvent, kiEventListener::eEventStatusStart, ktMessageFunc(*this, &aEnemy::event_rushStart));
      setEngineVariable(ENEMY_VAR_WAITING_RUSH, true);
    }
  }
  armIdleChatTimer();
}

void aEnemy::armIdleChatTimer() {
  const aAvatarArchetype* archetype = getAvatarArchetype();
  const float low = archetype != nullptr ? archetype->getIdleChatDelayMinimum() : 0.0f;
  const float high = archetype != nullptr ? archetype->getIdleChatDelayMaximum() : 0.0f;
  idleChatTimer = low + enemyRand() * (high - low);
}

void aEnemy::tick(float seconds) {
  aNPC::tick(seconds);
  idleChatTimer -= seconds;
  if (idleChatTimer > 0.0f) return;
  // The attempt waits for the first frame the enemy may speak again.
  if (isDead() || dizzyVoiceActive) return;
  if (enemyController == nullptr || enemyController->getEngagedTarget() == kGameObjectManager::INVALID_OBJECT_ID) {
    kiGameLevel* level = getGameLevel();
    const kGameObject* player = level != nullptr ? level->getLogicalPlayer(0) : nullptr;
    if (player != nullptr) {
      const kVectorF3 offset = player->getPosition() - getPosition();
      const float distanceSq = offset.squaredLength();
      const kVectorF3 direction = distanceSq < kMath::K_ZERO_MARGIN ? kVectorF3(0.0f, 0.0f, 0.0f)
                                                                    : offset / kMath::sqrt(distanceSq);
      kCollisionInstance* blocker = nullptr;
      if (kCollisionComponent* collision = enemyLevelCollision(level)) {
        kObjectMask walls;
        walls += kToken("Wall");
        walls += kToken("Floor");
        walls += kToken("Platform");
        kRaycastData data;
        collision->raycast(getPosition(), kUnitVectorF3(direction), kMath::sqrt(distanceSq),
                           ktPrimitiveMask<u32>(walls.toMask()), ktPrimitiveMask<u32>(0u), this, data, blocker);
      }
      if (distanceSq < ENEMY_IDLE_CHAT_RANGE_SQ && blocker == nullptr) playIdleStream();
    }
  } else {
    playCombatIdleStream();
  }
  armIdleChatTimer();
}

void aEnemy::doProcessResetMessage(bool partial) {
  aNPC::doProcessResetMessage(partial);
  reset(partial);
}

void aEnemy::reset(bool partial) {
  const aEnemyArchetype* archetype = getArchetype();
  if (stateEngine != nullptr) {
    if (archetype != nullptr)
      for (s32 i = 0; i < aEnemyArchetype::ATTACK_TUNING_COUNT; ++i)
        stateEngine->setVariable(kToken(aEnemyArchetype::ATTACK_TUNING_NAMES[i]), archetype->getAttackTuning(i));
    stateEngine->setVariable(ENEMY_VAR_ALARM_MODE, static_cast<bool>(inAlarmMode));
  }
  for (s32 i = 0; i < namedTimers.getCount(); ++i) {
    namedTimers[i].data() = 0.0f;
    setEngineVariable(namedTimers[i].key(), true);
  }
  randomStateTotal = 0.0f;
  randomStates.clear();
  if (!partial) teleported = false;
  oneHitKillEnabled = false;
  armIdleChatTimer();
  dizzyEffectObject = kGameObjectManager::INVALID_OBJECT_ID;
  allowRandomFacingWhenConstrained = false;
  dizzyVoiceActive = false;
}

void aEnemy::onLevelProgressionBackTrackInitialiseState() {
  aNPC::onLevelProgressionBackTrackInitialiseState();
  if (!combatRushEvent.isEmpty()) {
    combatRushFinished = false;
    setEngineVariable(ENEMY_VAR_WAITING_RUSH, true);
  }
  puffwickPending = spawnsPuffwickOnDeath;
  if (puffwickPending && puffwickCollected()) puffwickPending = false;
}

// ---- damage and death -------------------------------------------------------------------------

void aEnemy::sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                          s32 bodyPartIndex, bool notVulnerable) {
  const bool wasDead = lifeComponent.isDead();
  aNPC::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  if (!wasDead && lifeComponent.isDead()) startLevelEvent(aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_ENEMY_DEATH, attackerId, getID());
  setEngineEvent(ATTACKED_EVENT);
  const aEnemyArchetype* archetype = getArchetype();
  if (archetype != nullptr) {
    const aDamageMask raised = mask & archetype->getDamageTypeAttackEvents();
    for (s32 i = 0; i < 32; ++i) {
      kToken name;
      if ((raised.toMask() & (1u << i)) != 0 && aDamageMask::getTokenFromIndex(i, name))
        setEngineEvent(kToken("ATTACK_") + name);
    }
  }
  if (isDead()) return;
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* attacker = manager != nullptr ? manager->getGameObject(attackerId) : nullptr;
  kiGameLevel* level = getGameLevel();
  kAuralNotificationManager* hearing = level != nullptr ? level->getAuralNotificationManager() : nullptr;
  if (attacker != nullptr && hearing != nullptr)
    hearing->fireNotification(kAuralNotification(ENEMY_NOTICE_RADIUS, attacker->getPosition(), ENEMY_NOTICE_HURT));
}

void aEnemy::sufferDeath(s32 deathMask) { aNPC::sufferDeath(deathMask); }

void aEnemy::bc_enemyHit(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage, s32 bodyPartIndex,
                         bool notVulnerable) {
  aDamageMask mask;
  mask.setFlagsFromS32(damageMask);
  const aEnemyArchetype* archetype = getArchetype();
  const bool instant = (oneHitKillEnabled && damage > kMath::K_ZERO_MARGIN) ||
                       (archetype != nullptr && mask.intersects(archetype->getInstantKillDamageMask()));
  if (instant) {
    if (lifeComponent.isDead()) return;
    sufferDeath(damageMask);
    startLevelEvent(aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_ENEMY_DEATH, attackerId, getID());
    return;
  }
  sufferDamage(attackerId, mask, direction, getResistedDamage(damage, mask, notVulnerable), bodyPartIndex, notVulnerable);
}

void aEnemy::bc_otherSphereHit(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage,
                               s32 bodyPartIndex, bool notVulnerable) {
  aDamageMask mask;
  mask.setFlagsFromS32(damageMask);
  if (!notVulnerable) {
    sufferDamage(attackerId, mask, direction, getResistedDamage(damage, mask, false), bodyPartIndex, false);
    return;
  }
  const aAvatarArchetype* archetype = getAvatarArchetype();
  if (archetype == nullptr || audioComponent == nullptr) return;
  const kToken& cue = archetype->soundCueResponseFoundation.noDamageReceivedSoundCues.getString(mask);
  if (!cue.isEmpty()) audioComponent->playSoundCue(cue, 1.0f);
}

void aEnemy::onDeath() {
  aNPC::onDeath();
  if (audioComponent != nullptr) {
    audioComponent->stopVOStream();
    audioComponent->stopVOCue();
  }
  if (!puffwickPending) return;
  const aEnemyArchetype* archetype = getArchetype();
  kGameObjectManager* manager = getGameObjectManager();
  // A name already in use refuses the creature; it is not tried again.
  if (archetype != nullptr && manager != nullptr)
    manager->createGameObjectWithName(archetype->getPuffwickSpawningArchetype(), getTransform(), puffwickCollectibleId);
  puffwickPending = false;
}

void aEnemy::death_projectileHitHandler(float) {
  const aEnemyArchetype* archetype = getArchetype();
  if (archetype != nullptr) visualsComponent.setDeathAnimationName(archetype->getProjectileDeathAnimationName());
}

// ---- level events, facing -------------------------------------------------------------------------

void aEnemy::setInAlarmMode(bool on) {
  inAlarmMode = on;
  setEngineVariable(ENEMY_VAR_ALARM_MODE, on);
  setEngineEvent(ALARM_MODE_CHANGED_EVENT);
}

void aEnemy::event_alarmStart(s32, s32 runningCount) {
  if (runningCount == 1) setInAlarmMode(true);
}

void aEnemy::event_alarmEnd(s32, s32 runningCount) {
  if (runningCount == 0) setInAlarmMode(false);
}

void aEnemy::teleportFromEvent() {
  teleported = true;
  setPosition(teleportPosition);
  processResetMessage(true);
}

void aEnemy::startCombatRush() {
  if (combatRushFinished) return;
  if (enemyController != nullptr) {
    const aPath* path = enemyController->getPatrolPath();
    if (!(enemyController->pathIsValid() && path != nullptr && path->getName() == combatRushPath))
      enemyController->setPatrolPath(combatRushPath);
    enemyController->setSpecificSensorEnabled(aEnemyController::ENGAGED_SENSE, true);
  }
  doingCombatRush = true;
  setEngineVariable(ENEMY_VAR_DOING_RUSH, true);
  setEngineEvent(COMBAT_RUSH_CHANGED_EVENT);
  setEngineVariable(ENEMY_VAR_WAITING_RUSH, false);
}

void aEnemy::endCombatRush() {
  if (enemyController != nullptr) {
    enemyController->releasePatrolPath();
    enemyController->setPatrolPath(enemyController->getOwnPatrolPathName());
    enemyController->setFocus(aNPCController::NONE_STRING, true);
  }
  movementComponent.turnToFace(getRotation(), true);
  if (enemyController != nullptr && enemyController->getEngagedTarget() != kGameObjectManager::INVALID_OBJECT_ID)
    enemyController->setSpecificSensorEnabled(aEnemyController::ENGAGED_SENSE, false);
  doingCombatRush = false;
  setEngineVariable(ENEMY_VAR_DOING_RUSH, false);
  setEngineEvent(COMBAT_RUSH_CHANGED_EVENT);
  combatRushFinished = true;
  setEngineVariable(ENEMY_VAR_WAITING_RUSH, false);
}

void aEnemy::controller_reachedEndOfPath() {
  setEngineEvent(REACHED_END_OF_PATH_EVENT);
  if (doingCombatRush) endCombatRush();
}

void aEnemy::onPush(kGameObject* pusher) {
  aNPC::onPush(pusher);
  const aEnemyArchetype* archetype = getArchetype();
  if (pusher == nullptr || archetype == nullptr || !archetype->shouldTurnToFacePusher() || enemyController == nullptr)
    return;
  if (!pusher->getObjectMask().intersects(kObjectMask::getMaskFromToken(kToken("Player")))) return;
  enemyController->codeSetTargetPosition = pusher->getPosition();
  enemyController->setFocus(aNPCController::CODE_SET_TARGET_STRING, true);
}

void aEnemy::onTransformRepositionedInsideConstraints() {
  if (allowRandomFacingWhenConstrained && enemyController != nullptr)
    enemyController->setFocus(aNPCController::RANDOM_DIRECTION_STRING, false);
}
