#include "game/AvatarSystem/aAvatarController.h"

#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/PathSystem/aPath.h"

const kVectorF3 aAvatarControllerBase::DEFAULT_FACEDIRECTION(0.0f, -1.0f, 0.0f);
const kToken aComputerAvatarController::WAYPOINT_REACHED_EVENT("WAYPOINT_REACHED");
const kToken aScriptedAvatarController::SCRIPTED_ANIMATION_TO_PLAY_STRING("scriptedAnimationToPlay");
const kToken aScriptedAvatarController::SCRIPTED_ANIMATION_PLAY_SPEED("scriptedAnimationPlaySpeed");
const kToken aScriptedAvatarController::FUNCNAME_MESSAGE_BROADCAST("message_broadcast");
const kToken aScriptedAvatarController::ON_PATH_COMPLETE("onPathComplete");
const kToken aScriptedAvatarController::ON_PATH_WAYPOINT_REACHED("onPathWaypointReached");
const kToken aScriptedAvatarController::NO_ANIMATION_CONST_STRING;
const kToken aScriptedAvatarController::NO_PATH_CONST_STRING;

// ---- aAvatarControllerBase ------------------------------------------------------------------

bool aAvatarControllerBase::initialise(aControllerCommandStructure&, kString&) {
  receivesControllerCommands = true;
  return true;
}

void aAvatarControllerBase::processResetMessage(bool, aControllerCommandStructure&) {
  receivesControllerCommands = true;
}

void aAvatarControllerBase::tick(float, const kTransform& transform, aControllerCommandStructure&) {
  lastTransform = transform;
}

void aAvatarControllerBase::onPostCreate(const kGameObjectManager&, kiGameLevel& gameLevel, kCollisionComponent*,
                                         kABCCollisionListener&, float) {
  level = &gameLevel;
}

// ---- aComputerAvatarController --------------------------------------------------------------

void aComputerAvatarController::onPostCreate(const kGameObjectManager& manager, kiGameLevel& gameLevel,
                                             kCollisionComponent* collision, kABCCollisionListener& listener,
                                             float radius) {
  aAvatarControllerBase::onPostCreate(manager, gameLevel, collision, listener, radius);
  objectManager = &manager;
}

void aComputerAvatarController::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  aAvatarControllerBase::tick(seconds, transform, commands);
  if (patrolIterator != nullptr && patrolIterator->update(lastTransform.getTranslate())) patrolIterator->incrementWaypoint();
}

bool aComputerAvatarController::setPatrolPath(const kToken& name) {
  kGameObject* object = nullptr;
  if (!name.isEmpty() && objectManager != nullptr) object = objectManager->getGameObject(name);
  if (object != nullptr && object->typeinfo().isKindOf(aPath::s_typeinfo)) {
    releasePatrolPath();
    patrolPath = static_cast<aPath*>(object);
    patrolIterator = patrolPath->createIterator();
    if (patrolIterator != nullptr) return true;
  }
  releasePatrolPath();
  return false;
}

void aComputerAvatarController::releasePatrolPath() {
  if (patrolIterator != nullptr && patrolPath != nullptr) patrolPath->releaseIterator(*patrolIterator);
  patrolIterator = nullptr;
  patrolPath = nullptr;
}

void aComputerAvatarController::setClosestWaypoint() {
  if (patrolIterator != nullptr) patrolIterator->setClosestWaypoint(lastTransform.getTranslate());
}

// ---- aScriptedAvatarController --------------------------------------------------------------

void aScriptedAvatarController::clearRequests() {
  currentAction = ACTION_NONE;
  requestedAction = ACTION_NONE;
  animationName = NO_ANIMATION_CONST_STRING;
  pathName = NO_PATH_CONST_STRING;
  animationSpeed = 1.0f;
  startWaypoint = 0;
  endWaypoint = 0;
  pathForward = true;
}

bool aScriptedAvatarController::initialise(aControllerCommandStructure& commands, kString& error) {
  if (!aComputerAvatarController::initialise(commands, error)) return false;
  clearRequests();
  return true;
}

void aScriptedAvatarController::processResetMessage(bool partial, aControllerCommandStructure& commands) {
  aComputerAvatarController::processResetMessage(partial, commands);
  clearRequests();
}

void aScriptedAvatarController::playAnimation(const kToken& name, float speed) {
  requestedAction = ACTION_ANIMATION;
  animationName = name;
  animationSpeed = speed;
}

void aScriptedAvatarController::followPatrolPath(const kToken& path, s32 start, s32 end, bool forward, float speedRatio) {
  requestedAction = ACTION_PATH;
  pathName = path;
  startWaypoint = start;
  endWaypoint = end;
  pathForward = forward;
  pathSpeedRatio = speedRatio;
}

void aScriptedAvatarController::onAnimationEnd(const kToken&) {
  if (currentAction == ACTION_ANIMATION) requestedAction = ACTION_END;
}

void aScriptedAvatarController::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  aComputerAvatarController::tick(seconds, transform, commands);
  if (requestedAction != ACTION_NONE) {
    // The running action's end is announced before the new one starts.
    if (currentAction == ACTION_ANIMATION) {
      commands.addVariableChange(SCRIPTED_ANIMATION_TO_PLAY_STRING, NO_ANIMATION_CONST_STRING);
      commands.addVariableChange(SCRIPTED_ANIMATION_PLAY_SPEED, 1.0f);
    } else if (currentAction == ACTION_PATH) {
      kMessageVariantArray arguments;
      arguments.add(kMessageVariant(ON_PATH_COMPLETE));
      commands.addCommand(FUNCNAME_MESSAGE_BROADCAST, arguments);
      releasePatrolPath();
    }
    commands.setMoveSpeedRatio(0.0f);
    currentAction = ACTION_NONE;
    if (requestedAction == ACTION_ANIMATION) {
      commands.addVariableChange(SCRIPTED_ANIMATION_TO_PLAY_STRING, animationName);
      commands.addVariableChange(SCRIPTED_ANIMATION_PLAY_SPEED, animationSpeed);
    } else if (requestedAction == ACTION_PATH && setPatrolPath(pathName)) {
      patrolIterator->setWaypoint(startWaypoint);
      patrolIterator->direction = pathForward ? 1 : -1;
    }
    currentAction = requestedAction == ACTION_END ? ACTION_NONE : requestedAction;
    requestedAction = ACTION_NONE;
  }
  if (currentAction != ACTION_PATH || patrolIterator == nullptr) return;
  if (patrolIterator->previousWaypoint == endWaypoint) {
    requestedAction = ACTION_END;
    return;
  }
  if (patrolIterator->waypointChanged) {
    kMessageVariantArray arguments;
    arguments.add(kMessageVariant(ON_PATH_WAYPOINT_REACHED));
    arguments.add(kMessageVariant(patrolIterator->previousWaypoint));
    commands.addCommand(FUNCNAME_MESSAGE_BROADCAST, arguments);
  }
  commands.turnToFace(patrolIterator->getDestination() - lastTransform.getTranslate(), false);
  commands.setMoveSpeedRatio(pathSpeedRatio);
}
