#include "game/NPCSystem/aNPCController.h"

#include <cmath>

#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktMemFuncHandler.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotification.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/GameObjectSystem/kiConstraint.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/PathSystem/aPath.h"
#include "game/SenseSystem/aSenseSystem.h"
#include "game/UtilitySystem/aMathsUtil.h"

const kToken aNPCNotification::NONE_NOTIFICATION_TYPE("none");
const kToken aNPCNotification::GENERIC_NOTIFICATION_TYPE("generic");
const kToken aNPCNotification::SUSPICIOUS_NOTIFICATION_TYPE("suspicious");
const kToken aNPCNotification::PLAYER_NOTIFICATION_TYPE("player");
const kToken aNPCNotification::PLAYER_LAST_SEEN_NOTIFICATION_TYPE("playerLastSeen");
const kToken aNPCNotification::NONE_SENSE_TYPE("none");
const kToken aNPCNotification::SIGHT_SENSE_TYPE("sight");
const kToken aNPCNotification::AURAL_SENSE_TYPE("aural");

const kFrameworkTypeInfo aNPCController::s_typeinfo = {"aNPCController", nullptr};
const kToken aNPCController::NONE_STRING("none");
const kToken aNPCController::PLAYER_STRING("player");
const kToken aNPCController::AWAY_FROM_PLAYER_STRING("awayFromPlayer");
const kToken aNPCController::NEXT_WAYPOINT_STRING("nextWaypoint");
const kToken aNPCController::RANDOM_DIRECTION_STRING("randomDirection");
const kToken aNPCController::CODE_SET_TARGET_STRING("codeSetTarget");
const kToken aNPCController::NOTIFICATION_STRING("notification");
const kToken aNPCController::SIGHT_SENSE("sight");

namespace {
const float NPC_DISTANCE_CHANGE_THRESHOLD_SQUARED = 0.01f;
const float NPC_SMALL = 1.0e-6f;

const kToken NPC_VAR_AWARE("awareOfPlayer");
const kToken NPC_VAR_TARGET_DISTANCE("targetDistanceFromMe");
const kToken NPC_VAR_TARGET_XY_DISTANCE("targetXYDistanceFromMe");
const kToken NPC_VAR_TARGET_Z_DISTANCE("targetZDistanceFromMe");
const kToken NPC_VAR_FACING("facing");
const kToken NPC_VAR_NEXT_WAYPOINT("nextWaypointAvailable");
const kToken NPC_VAR_DEPARTURE_DELAYED("waypointDepartureDelayed");
const kToken NPC_VAR_TARGET_IN_CONSTRAINTS("targetInConstraints");
const kToken NPC_VAR_NOTIFICATION_IN_CONSTRAINTS("notificationInConstraints");
const kToken NPC_VAR_NOTIFICATION_AVAILABLE("activeNotificationAvailable");
const kToken NPC_VAR_NOTIFICATION_TYPE("activeNotificationType");
const kToken NPC_VAR_AVOIDING("avoidingObstruction");
const kToken NPC_EVENT_OBSTRUCTED("OBSTRUCTED");
const kToken NPC_CMD_LOOPING_SOUND("controller_playLoopingSound");
const kToken NPC_CMD_SET_FORCE("controller_setForce");
const kToken NPC_CMD_AFFECT_BY_FORCE("controller_setAffectByForce");

kVectorF3 npcUnitOrZero(const kVectorF3& v) {
  const float squared = v.squaredLength();
  return squared < NPC_SMALL ? kVectorF3(0.0f, 0.0f, 0.0f) : v / kMath::sqrt(squared);
}

template <class T>
void npcCommand(aControllerCommandStructure& commands, const kToken& name, const T& value) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(value));
  commands.addCommand(name, arguments);
}

// Sends the variable when it differs from the value last reported.
void npcReportOnChange(aControllerCommandStructure& commands, const kToken& name, bool value, bool& reported) {
  if (value == reported) return;
  commands.addVariableChange(name, value);
  reported = value;
}

kObjectMask npcMaskFromNames(const ktArray<kToken>& names) {
  kObjectMask mask;
  for (const kToken& name : names) mask += name;
  return mask;
}
}  // namespace

// ---- aNPCNotification ----------------------------------------------------------------------------

void aNPCNotification::tick(float seconds) {
  if (!active) return;
  timeRemaining -= seconds;
  if (timeRemaining < NPC_SMALL) active = false;
}

// ---- aNPCController ------------------------------------------------------------------------------

aNPCController::~aNPCController() {
  unwatchPath();
  if (senses != nullptr) {
    if (aSenseSystem* system = aSenseSystem::get())
      system->releaseSenseComponent(*senses);
    else
      delete senses;
  }
  delete avoidance;
}

s32 aNPCController::getThunk(const char* name) const {
  if (name == nullptr || kToken(name) != kToken("aiObstacleAvoider")) return -1;
  return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const aiObstacleAvoider*>(this)) -
                          reinterpret_cast<const char*>(this));
}

bool aNPCController::initialise(const kGameObjectRecord& record, aControllerCommandStructure& commands, kString& error) {
  if (!aComputerAvatarController::initialise(commands, error)) return false;
  ownerId = record.getID();
  driftSpeed = kGameObjectArchetype::getValueFromRecord<float>(record, kToken("driftSpeed"), error);
  if (!error.isEmpty()) return false;
  followsPathForwardsInitially =
      kGameObjectArchetype::getValueFromRecord<bool>(record, kToken("followsPathForwardsInitially"), error);
  if (!error.isEmpty()) return false;
  startWaypoint = kGameObjectArchetype::getValueFromRecord<s32>(record, kToken("startWaypoint"), error);
  if (!error.isEmpty()) return false;
  patrolPathName = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("patrolPath"), error);
  if (!error.isEmpty()) return false;

  if (aSenseSystem::created()) senses = aSenseSystem::get()->createSenseComponent();
  if (senses != nullptr) {
    const kToken shape = kGameObjectArchetype::getValueFromRecord<kToken>(record, kToken("sightSenseShape"), error);
    if (!error.isEmpty()) return false;
    senses->createSensor(SIGHT_SENSE, shape, aSenseParams());
    typedef ktMemFuncHandler<const aNPCController, bool (aNPCController::*)(const aSenseRecord&) const,
                             tSenseRecordFilter::tImpl>
        tFilter;
    senses->setRecordFilterFunc(
        SIGHT_SENSE, tSenseRecordFilter(new (kMemorySystem::whatHeap(this)) tFilter(this, &aNPCController::senseFilterFunc)));
    const float fovH = kGameObjectArchetype::getValueFromRecord<float>(record, kToken("sightSenseFOVH"), error);
    if (!error.isEmpty()) return false;
    const float fovV = kGameObjectArchetype::getValueFromRecord<float>(record, kToken("sightSenseFOVV"), error);
    if (!error.isEmpty()) return false;
    senses->setSenseFOV(SIGHT_SENSE, fovH, fovV);
    const float range = kGameObjectArchetype::getValueFromRecord<float>(record, kToken("sightSenseRange"), error);
    if (!error.isEmpty()) return false;
    senses->setSenseRange(SIGHT_SENSE, range);
    const kVectorF3 offset = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, kToken("sightSenseOffset"), error);
    if (!error.isEmpty()) return false;
    senses->setSenseOffset(SIGHT_SENSE, offset);
    const char* const maskKeys[3] = {"sightSenseObjectMask", "sightSenseObstructionMask",
                                     "sightSenseObstructionIgnoreMask"};
    kObjectMask masks[3];
    for (s32 i = 0; i < 3; ++i) {
      masks[i] = npcMaskFromNames(kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, kToken(maskKeys[i]), error));
      if (!error.isEmpty()) return false;
      if (i == 0) senses->setSenseMask(SIGHT_SENSE, masks[i]);
      if (i == 1) senses->setObstructionMask(SIGHT_SENSE, masks[i]);
      if (i == 2) senses->setObstructionIgnoreMask(SIGHT_SENSE, masks[i]);
    }
  }
  notificationTimeOut = kGameObjectArchetype::getValueFromRecord<float>(record, kToken("notificationTimeOut"), error);
  if (!error.isEmpty()) return false;
  const bool usesAvoidance =
      kGameObjectArchetype::getValueFromRecord<bool>(record, kToken("usesAvoidanceComponent"), error);
  if (!error.isEmpty()) return false;
  if (usesAvoidance) {
    avoidance = new (kMemorySystem::whatHeap(this)) aAvoidanceComponent();
    if (avoidance == nullptr) {
      error = "Error allocating avoidance component.";
      return false;
    }
    avoidance->initialise(this);
  }
  reset(false, commands);
  return true;
}

void aNPCController::unwatchPath() {
  if (m_watchedPath != nullptr && objectManager != nullptr)
    const_cast<kGameObjectManager*>(objectManager)->deregisterReference(*m_watchedPath, *this);
  m_watchedPath = nullptr;
}

bool aNPCController::setPatrolPath(const kToken& name) {
  const bool result = aComputerAvatarController::setPatrolPath(name);
  if (patrolPath != static_cast<const aPath*>(static_cast<const kGameObject*>(m_watchedPath))) {
    unwatchPath();
    if (patrolPath != nullptr && objectManager != nullptr) {
      m_watchedPath = patrolPath;
      const_cast<kGameObjectManager*>(objectManager)->registerReference(*m_watchedPath, *this);
    }
  }
  return result;
}

void aNPCController::detachReference(kGameObject& object) {
  if (&object != m_watchedPath) return;
  m_watchedPath = nullptr;
  // The walker is freed without asking the path, which is on its way out.
  delete patrolIterator;
  patrolIterator = nullptr;
  patrolPath = nullptr;
}

void aNPCController::restartPath() {
  if (!pathIsValid()) return;
  patrolIterator->setWaypoint(startWaypoint);
  patrolIterator->direction = followsPathForwardsInitially ? 1 : -1;
  departureDelayTimer = 0.0f;
  departureDelayed = false;
}

void aNPCController::onPostCreate(const kGameObjectManager& manager, kiGameLevel& gameLevel,
                                  kCollisionComponent* collision, kABCCollisionListener& listener, float radius) {
  aComputerAvatarController::onPostCreate(manager, gameLevel, collision, listener, radius);
  setPatrolPath(patrolPathName);
  restartPath();
  if (senses != nullptr) senses->onPostCreate(gameLevel, collision);
  if (avoidance != nullptr) avoidance->onPostCreate(radius, collision, listener);
}

void aNPCController::processResetMessage(bool partial, aControllerCommandStructure& commands) {
  aComputerAvatarController::processResetMessage(partial, commands);
  reset(partial, commands);
}

kiConstraint* aNPCController::getConstraint() const {
  return constraintSource != nullptr ? constraintSource->getConstraint() : constraint;
}

void aNPCController::reset(bool partial, aControllerCommandStructure& commands) {
  awareOfPlayer = false;
  if (senses != nullptr) senses->setSenseEnabled(SIGHT_SENSE, true);
  commands.addVariableChange(NPC_VAR_AWARE, false);
  commands.addVariableChange(NPC_VAR_TARGET_DISTANCE, kMath::K_FLOAT_MAX);
  const kToken* focusNames[7] = {&NONE_STRING, &PLAYER_STRING, &AWAY_FROM_PLAYER_STRING, &NEXT_WAYPOINT_STRING,
                                 &RANDOM_DIRECTION_STRING, &CODE_SET_TARGET_STRING, &NOTIFICATION_STRING};
  for (const kToken* name : focusNames) commands.addVariableChange(*name, *name);
  if (getConstraint() == nullptr) {
    commands.addVariableChange(NPC_VAR_TARGET_IN_CONSTRAINTS, true);
    commands.addVariableChange(NPC_VAR_NOTIFICATION_IN_CONSTRAINTS, true);
  }
  if (!partial) restartPath();
  focus = NONE_STRING;
  codeSetTargetPosition = targetPosition = lastSeenPlayerPosition = randomDirection = kVectorF3(0.0f, 0.0f, 0.0f);
  autoAimSolutionValid = autoAim = snapToFace = drift = false;
  if (avoidance != nullptr) avoidance->endAvoidance();
  commands.addVariableChange(NPC_VAR_AVOIDING, false);
  nextWaypointAvailableReported = facingReported = targetInConstraintsReported = false;
  notificationInConstraintsReported = avoidingObstructionReported = false;
  lastTargetDistanceSq = kMath::K_FLOAT_MAX;
  commands.addVariableChange(NPC_VAR_NOTIFICATION_AVAILABLE, false);
  activeNotificationAvailableReported = false;
  activeNotification.setActive(false);
}

void aNPCController::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  aComputerAvatarController::tick(seconds, transform, commands);
  const kVectorF3 position = transform.getTranslate();
  if (senses != nullptr) {
    // The sensors look along +Y and the character's front is -Y: turn them half round.
    const kVectorF3 up = transform.getRotate().rotated(kVectorF3(0.0f, 0.0f, 1.0f));
    const kQuatF4 halfTurn(up.x, up.y, up.z, 0.0f);
    kTransform senseTransform = transform;
    senseTransform.setRotate(transform.getRotate() * halfTurn);
    senses->tick(seconds, senseTransform);
  }
  updatePatrolPathInformation(seconds, commands);
  if (avoidance != nullptr) {
    avoidance->tick(seconds, transform, targetPosition);
    if (obstructed) {
      commands.addEvent(NPC_EVENT_OBSTRUCTED);
      obstructed = false;
    }
    npcReportOnChange(commands, NPC_VAR_AVOIDING, avoidance->isAvoiding(), avoidingObstructionReported);
  }
  updateHeroInformation(commands);

  float distanceSq = kMath::K_FLOAT_MAX;
  if (focus == NOTIFICATION_STRING) {
    const kVectorF3 d = targetPosition - position;
    distanceSq = d.x * d.x + d.y * d.y;
  } else if (focus != NONE_STRING) {
    distanceSq = (targetPosition - position).squaredLength();
  }
  if (kMath::fabsf(lastTargetDistanceSq - distanceSq) >= NPC_DISTANCE_CHANGE_THRESHOLD_SQUARED) {
    commands.addVariableChange(NPC_VAR_TARGET_DISTANCE, kMath::sqrt(distanceSq));
    lastTargetDistanceSq = distanceSq;
  }

  // The two angles are compared as they are, without wrapping round.
  const kVectorF3 front = transform.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  const kVectorF3 toTarget = npcUnitOrZero(targetPosition - position);
  const float a = std::atan2(front.y, front.x);
  const float b = std::atan2(toTarget.y, toTarget.x);
  npcReportOnChange(commands, NPC_VAR_FACING, kMath::fabsf(a - b) <= 0.2f, facingReported);

  activeNotification.tick(seconds);
  npcReportOnChange(commands, NPC_VAR_NOTIFICATION_AVAILABLE, activeNotification.isActive(),
                    activeNotificationAvailableReported);
  if (activeNotification.getNotificationType() != lastNotificationType) {
    commands.addVariableChange(NPC_VAR_NOTIFICATION_TYPE, activeNotification.getNotificationType());
    lastNotificationType = activeNotification.getNotificationType();
  }
  if (const kiConstraint* held = getConstraint())
    npcReportOnChange(commands, NPC_VAR_NOTIFICATION_IN_CONSTRAINTS,
                      held->isPositionWithinConstraints(activeNotification.getSourcePosition()),
                      notificationInConstraintsReported);
  faceTarget(transform, commands);
  if (ownerDiedFlag) {
    onOwnerDeath(commands);
    ownerDiedFlag = false;
  }
}

void aNPCController::updatePatrolPathInformation(float seconds, aControllerCommandStructure& commands) {
  if (!pathIsValid()) {
    npcReportOnChange(commands, NPC_VAR_NEXT_WAYPOINT, false, nextWaypointAvailableReported);
    return;
  }
  const kVectorF3 position = ownerPosition();
  nextWaypointPosition = patrolIterator->getDestination();
  const bool arrived = patrolIterator->atDestination(position);
  const bool available = patrolIterator->waypointChanged || !arrived;
  if (drift) {
    if (available) {
      npcCommand(commands, NPC_CMD_SET_FORCE, npcUnitOrZero(nextWaypointPosition - position) * driftSpeed);
    } else {
      npcCommand(commands, NPC_CMD_SET_FORCE, kVectorF3(0.0f, 0.0f, 0.0f));
      npcCommand(commands, NPC_CMD_AFFECT_BY_FORCE, false);
      drift = false;
    }
  }
  npcReportOnChange(commands, NPC_VAR_NEXT_WAYPOINT, available, nextWaypointAvailableReported);
  if (departureDelayTimer > NPC_SMALL) {
    departureDelayTimer -= seconds;
    departureDelayed = departureDelayTimer > NPC_SMALL;
  }
  npcReportOnChange(commands, NPC_VAR_DEPARTURE_DELAYED, departureDelayed, departureDelayedReported);
  if (patrolIterator->waypointChanged && !arrived) {
    commands.addEvent(WAYPOINT_REACHED_EVENT);
    departureDelayTimer = patrolIterator->getDepartureDelay();
  }
}

void aNPCController::updateHeroInformation(aControllerCommandStructure& commands) {
  // Without senses nothing is ever seen.
  const aSenseRecord* record = senses != nullptr ? senses->getClosestPlayer(kToken::EMPTY) : nullptr;
  if (record != nullptr && record->player != nullptr) {
    if (awareOfPlayer)
      whileAwareOfPlayer(record, commands);
    else
      onAwareOfPlayer(record, commands);
  } else if (awareOfPlayer) {
    onPlayerLost(commands);
    if (!activeNotification.isActive())
      activeNotification = aNPCNotification(aNPCNotification::PLAYER_LAST_SEEN_NOTIFICATION_TYPE,
                                            aNPCNotification::SIGHT_SENSE_TYPE, lastSeenPlayerPosition,
                                            notificationTimeOut, 0.0f);
  }
  if (const kiConstraint* held = getConstraint())
    npcReportOnChange(commands, NPC_VAR_TARGET_IN_CONSTRAINTS,
                      held->isPositionWithinConstraints(lastSeenPlayerPosition), targetInConstraintsReported);
}

void aNPCController::sendPartialDistances(const aSenseRecord& record, aControllerCommandStructure& commands) {
  const kVectorF3 d = record.objectPosition - ownerPosition();
  commands.addVariableChange(NPC_VAR_TARGET_XY_DISTANCE, kMath::sqrt(d.x * d.x + d.y * d.y));
  commands.addVariableChange(NPC_VAR_TARGET_Z_DISTANCE, kMath::fabsf(d.z));
}

void aNPCController::onAwareOfPlayer(const aSenseRecord* record, aControllerCommandStructure& commands) {
  lastSeenPlayerPosition = record->point;
  commands.addVariableChange(NPC_VAR_TARGET_DISTANCE, record->distance);
  lastSensedDistance = record->distance;
  sendPartialDistances(*record, commands);
  awareOfPlayer = true;
  commands.addVariableChange(NPC_VAR_AWARE, true);
  npcCommand(commands, NPC_CMD_LOOPING_SOUND, true);
  playerAwarenessChanged();
}

void aNPCController::whileAwareOfPlayer(const aSenseRecord* record, aControllerCommandStructure& commands) {
  lastSeenPlayerPosition = record->point;
  if (kMath::fabsf(record->distance - lastSensedDistance) < 0.1f) return;
  commands.addVariableChange(NPC_VAR_TARGET_DISTANCE, record->distance);
  lastSensedDistance = record->distance;
  sendPartialDistances(*record, commands);
}

void aNPCController::onPlayerLost(aControllerCommandStructure& commands) {
  awareOfPlayer = false;
  commands.addVariableChange(NPC_VAR_AWARE, false);
  npcCommand(commands, NPC_CMD_LOOPING_SOUND, false);
  commands.addVariableChange(NPC_VAR_TARGET_DISTANCE, kMath::K_FLOAT_MAX);
  playerAwarenessChanged();
}

void aNPCController::onOwnerDeath(aControllerCommandStructure& commands) {
  onPlayerLost(commands);
  if (senses != nullptr) senses->setSenseEnabled(SIGHT_SENSE, false);
}

bool aNPCController::senseFilterFunc(const aSenseRecord& record) const { return record.player != nullptr; }

void aNPCController::faceTarget(const kTransform& transform, aControllerCommandStructure& commands) {
  const kVectorF3 position = transform.getTranslate();
  bool hasTarget = true;
  if (focus == PLAYER_STRING)
    targetPosition = lastSeenPlayerPosition;
  else if (focus == AWAY_FROM_PLAYER_STRING)
    targetPosition = position * 2.0f - lastSeenPlayerPosition;
  else if (focus == NEXT_WAYPOINT_STRING)
    targetPosition = nextWaypointPosition;
  else if (focus == RANDOM_DIRECTION_STRING)
    targetPosition = position + randomDirection * 30.0f;
  else if (focus == NOTIFICATION_STRING)
    targetPosition = activeNotification.getSourcePosition();
  else if (focus == CODE_SET_TARGET_STRING)
    targetPosition = codeSetTargetPosition;
  else
    hasTarget = false;
  autoAimSolutionValid = false;
  const aAvoidanceComponent::aAvoidanceData* detour =
      avoidance != nullptr && avoidance->isAvoiding() ? avoidance->getCurrentDetour() : nullptr;
  const kVectorF3 facePoint = detour != nullptr ? detour->point : targetPosition;
  if (hasTarget) {
    if (autoAim) {
      kQuatF4 rotation;
      if (aMathsUtil::computeNodeFacingRotation(facePoint, position, autoAimSourceTransform, rotation)) {
        commands.turnToFace(rotation.rotated(kVectorF3(0.0f, -1.0f, 0.0f)), snapToFace);
        autoAimSolutionValid = true;
      }
    } else {
      commands.turnToFace(facePoint - position, snapToFace);
    }
  }
  snapToFace = false;
}

void aNPCController::setFocus(const kToken& newFocus, bool snap) {
  if (avoidance != nullptr && avoidance->isAvoiding() && newFocus == focusBeforeAvoidance) return;
  const float y = kMath::maximum(static_cast<float>(kSystem::rand()) / 32767.0f, 0.01f) - 0.5f;
  const float x = kMath::maximum(static_cast<float>(kSystem::rand()) / 32767.0f, 0.01f) - 0.5f;
  randomDirection = npcUnitOrZero(kVectorF3(x, y, 0.0f));
  focus = newFocus;
  snapToFace = snap;
}

bool aNPCController::getAutoAimTargetPosition(kVectorF3& position) const {
  if (autoAimSolutionValid) position = targetPosition;
  return autoAimSolutionValid;
}

void aNPCController::driftToNextWaypoint(bool on) {
  if (pathIsValid()) drift = on;
}

void aNPCController::setSpecificSensorEnabled(const kToken& name, bool enabled) {
  if (senses != nullptr) senses->setSenseEnabled(name, enabled);
}

bool aNPCController::handleAuralNotification(const kAuralNotification& notification, float distanceSq) {
  const float intensity = notification.getIntensityAtDistanceSq(distanceSq);
  if (intensity < minAuralIntensity) return false;
  // Hearing never replaces what was seen.
  if (activeNotification.isActive() && activeNotification.getSenseType() == aNPCNotification::SIGHT_SENSE_TYPE)
    return false;
  if (notification.getNotificationType() != aNPCNotification::PLAYER_NOTIFICATION_TYPE && activeNotification.isActive() &&
      activeNotification.getNotificationType() == aNPCNotification::PLAYER_NOTIFICATION_TYPE)
    return false;
  activeNotification = aNPCNotification(notification.getNotificationType(), aNPCNotification::AURAL_SENSE_TYPE,
                                        notification.getSourcePosition(), notificationTimeOut, intensity);
  return true;
}

void aNPCController::startAvoidingObstruction() {
  if (avoidance == nullptr) return;
  avoidance->startAvoidance();
  focusBeforeAvoidance = focus;
}

void aNPCController::stopAvoidingObstruction() {
  if (avoidance != nullptr) avoidance->endAvoidance();
}
