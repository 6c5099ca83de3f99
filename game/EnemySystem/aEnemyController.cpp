#include "game/EnemySystem/aEnemyController.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktMemFuncHandler.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotification.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotificationManager.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/PathSystem/aPath.h"
#include "game/SenseSystem/aSenseSystem.h"

const kToken aEnemyController::ENGAGED_SENSE("engaged");

namespace {
const kToken ENEMY_CTRL_ENGAGING_MESSAGE("message_enemyEngagingPlayer");
const kToken ENEMY_CTRL_DISENGAGING_MESSAGE("message_enemyDisengagingPlayer");
const kToken ENEMY_CTRL_ENGAGE_NOTICE("engage");
const kToken ENEMY_CTRL_END_OF_PATH("controller_reachedEndOfPath");
const float ENEMY_CTRL_NOTICE_RADIUS = 300.0f;

kObjectMask enemyCtrlMaskFromNames(const ktArray<kToken>& names) {
  kObjectMask mask;
  for (const kToken& name : names) mask += name;
  return mask;
}

template <class I>
I* enemyCtrlInterface(kGameObject* object, const char* name) {
  if (object == nullptr) return nullptr;
  const s32 offset = object->getThunk(name);
  if (offset < 0) return nullptr;
  return reinterpret_cast<I*>(reinterpret_cast<char*>(object) + offset);
}

aEnemy* enemyCtrlAsEnemy(kGameObject* object) {
  if (object == nullptr) return nullptr;
  for (const kFrameworkTypeInfo* type = &object->typeinfo(); type != nullptr; type = type->parent)
    if (type == &aEnemy::s_typeinfo) return static_cast<aEnemy*>(object);
  return nullptr;
}
}  // namespace

aEnemyController::~aEnemyController() { deregisterOwner(); }

bool aEnemyController::initialise(const kGameObjectRecord& record, aControllerCommandStructure& commands,
                                  kString& error) {
  if (!aNPCController::initialise(record, commands, error)) return false;
  if (senses != nullptr) {
    const kToken shape = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("engagedSenseShape"), error);
    if (!error.isEmpty()) return false;
    senses->createSensor(ENGAGED_SENSE, shape, aSenseParams());
    typedef ktMemFuncHandler<const aNPCController, bool (aNPCController::*)(const aSenseRecord&) const,
                             tSenseRecordFilter::tImpl>
        tFilter;
    senses->setRecordFilterFunc(ENGAGED_SENSE, tSenseRecordFilter(new (kMemorySystem::whatHeap(this))
                                                                      tFilter(this, &aEnemyController::senseFilterFunc)));
    const float fovH = kGameObjectArchetype::getValueFromRecord<float>(record, kToken("engagedSenseFOVH"), error);
    if (!error.isEmpty()) return false;
    const float fovV = kGameObjectArchetype::getValueFromRecord<float>(record, kToken("engagedSenseFOVV"), error);
    if (!error.isEmpty()) return false;
    senses->setSenseFOV(ENGAGED_SENSE, fovH, fovV);
    const float range = kGameObjectArchetype::getValueFromRecord<float>(record, kToken("engagedSenseRange"), error);
    if (!error.isEmpty()) return false;
    senses->setSenseRange(ENGAGED_SENSE, range);
    const kVectorF3 offset =
        kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, kToken("engagedSenseOffset"), error);
    if (!error.isEmpty()) return false;
    senses->setSenseOffset(ENGAGED_SENSE, offset);
    const char* const maskKeys[3] = {"engagedSenseObjectMask", "engagedSenseObstructionMask",
                                     "engagedSenseObstructionIgnoreMask"};
    for (s32 i = 0; i < 3; ++i) {
      const kObjectMask mask = enemyCtrlMaskFromNames(
          kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, kToken(maskKeys[i]), error));
      if (!error.isEmpty()) return false;
      if (i == 0) senses->setSenseMask(ENGAGED_SENSE, mask);
      if (i == 1) senses->setObstructionMask(ENGAGED_SENSE, mask);
      if (i == 2) senses->setObstructionIgnoreMask(ENGAGED_SENSE, mask);
    }
  }
  raiseAlarmEvent = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("raisesAlarmEvent"), error);
  if (!error.isEmpty()) return false;
  resetEngagement(false);
  return true;
}

void aEnemyController::onPostCreate(const kGameObjectManager& manager, kiGameLevel& gameLevel,
                                    kCollisionComponent* collision, kABCCollisionListener& listener, float radius) {
  eventManager = gameLevel.getEventManager();
  aNPCController::onPostCreate(manager, gameLevel, collision, listener, radius);
}

kGameObject* aEnemyController::findObject(s32 id) const {
  if (objectManager == nullptr || id < 0) return nullptr;
  return objectManager->getGameObject(id);
}

kiMediatedAttacker* aEnemyController::findOwnerAttacker() const {
  return enemyCtrlInterface<kiMediatedAttacker>(findObject(ownerId), "kiMediatedAttacker");
}

kMediator* aEnemyController::getMediator() const { return level != nullptr ? level->getMediator() : nullptr; }

void aEnemyController::deregisterOwner() {
  kiMediatedAttacker* attacker = findOwnerAttacker();
  kMediator* mediator = getMediator();
  if (attacker != nullptr && mediator != nullptr) mediator->deregisterAttacker(attacker);
}

// Without a sense component there is no sensor to switch: the switch is skipped.
void aEnemyController::setEngagedSensorEnabled(bool enabled) {
  if (senses != nullptr) senses->setSenseEnabled(ENGAGED_SENSE, enabled);
}

void aEnemyController::resetEngagement(bool partial) {
  // A partial reset (the one after a teleport) keeps a raised alarm.
  if (!partial && alarmRaised) {
    if (eventManager != nullptr) eventManager->endEvent(ownerId, raiseAlarmEvent);
    alarmRaised = false;
  }
  setEngagedSensorEnabled(false);
  if (engagedTarget != kGameObjectManager::INVALID_OBJECT_ID) deregisterOwner();
  engagedTarget = kGameObjectManager::INVALID_OBJECT_ID;
}

void aEnemyController::processResetMessage(bool partial, aControllerCommandStructure& commands) {
  aNPCController::processResetMessage(partial, commands);
  resetEngagement(partial);
}

void aEnemyController::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  aNPCController::tick(seconds, transform, commands);
  // The iterator clears the flag at its next update: one command per arrival.
  if (pathIsValid() && patrolIterator->isEndReached()) commands.addCommand(ENEMY_CTRL_END_OF_PATH, kMessageVariantArray());
}

void aEnemyController::onAwareOfPlayer(const aSenseRecord* record, aControllerCommandStructure& commands) {
  aNPCController::onAwareOfPlayer(record, commands);
  if (record == nullptr || record->player == nullptr) return;
  engagedTarget = record->objectId;
  onEngageTarget();
}

void aEnemyController::onPlayerLost(aControllerCommandStructure& commands) {
  aNPCController::onPlayerLost(commands);
  onDisengageTarget();
  engagedTarget = kGameObjectManager::INVALID_OBJECT_ID;
}

void aEnemyController::playerAwarenessChanged() {
  aNPCController::playerAwarenessChanged();
  if (raiseAlarmEvent.isEmpty() || alarmRaised) return;
  if (eventManager != nullptr) eventManager->startEvent(ownerId, raiseAlarmEvent, kMessageVariantArray());
  alarmRaised = true;
}

void aEnemyController::onDeactivate() {
  aNPCController::onDeactivate();
  if (engagedTarget == kGameObjectManager::INVALID_OBJECT_ID) return;
  onDisengageTarget();
  engagedTarget = kGameObjectManager::INVALID_OBJECT_ID;
}

void aEnemyController::onOwnerDeath(aControllerCommandStructure& commands) {
  aNPCController::onOwnerDeath(commands);
  setEngagedSensorEnabled(false);
}

void aEnemyController::onEngageTarget() {
  if (level != nullptr) level->broadcastLevelMessage(ENEMY_CTRL_ENGAGING_MESSAGE, kMessageVariantArray());
  setSpecificSensorEnabled(SIGHT_SENSE, false);
  setSpecificSensorEnabled(ENGAGED_SENSE, true);
  kGameObject* target = findObject(engagedTarget);
  if (target != nullptr && level != nullptr) {
    if (kAuralNotificationManager* hearing = level->getAuralNotificationManager())
      hearing->fireNotification(kAuralNotification(ENEMY_CTRL_NOTICE_RADIUS, target->getPosition(), ENEMY_CTRL_ENGAGE_NOTICE));
  }
  kiMediatedAttacker* attacker = findOwnerAttacker();
  if (attacker == nullptr) return;
  kMediator* mediator = getMediator();
  kiMediatedDefender* defender = enemyCtrlInterface<kiMediatedDefender>(target, "kiMediatedDefender");
  if (mediator == nullptr) return;
  if (defender != nullptr) mediator->registerAttacker(defender, attacker);
  if (mediator->getNoAttackers(defender) == 1) {
    if (aEnemy* enemy = enemyCtrlAsEnemy(findObject(ownerId))) enemy->playSightedAlertStream();
  }
}

void aEnemyController::onDisengageTarget() {
  if (level != nullptr) level->broadcastLevelMessage(ENEMY_CTRL_DISENGAGING_MESSAGE, kMessageVariantArray());
  setSpecificSensorEnabled(SIGHT_SENSE, true);
  setSpecificSensorEnabled(ENGAGED_SENSE, false);
  deregisterOwner();
}
