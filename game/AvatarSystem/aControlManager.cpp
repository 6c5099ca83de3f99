#include "game/AvatarSystem/aControlManager.h"

#include "engine/core/Math/kMath.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AvatarSystem/aAvatarController.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/AvatarSystem/aMovementComponent.h"

const kToken aControlManager::MOVE_SPEED_RATIO_VARIABLE("moveSpeedRatio");
const kToken aControlManager::MOVING_VARIABLE("moving");
const kToken aControlManager::CHANGE_MOVE_SPEED_RATIO_EVENT("CHANGE_MOVESPEEDRATIO");

namespace {
const kVectorF3 CONTROL_FORWARD_AXIS(0.0f, -1.0f, 0.0f);
}

bool aControlManager::initialise(kGameObject& character, kStateEngine& engine, kiMessageHandler& handler,
                                 aMovementComponent& movementComponent, aVisualsComponent& visualsComponent,
                                 kiGameLevel&, const kGameObjectManager&, kString&) {
  gameObject = &character;
  stateEngine = &engine;
  messageHandler = &handler;
  movement = &movementComponent;
  visuals = &visualsComponent;
  scriptedSequenceMode = false;
  resetControllers(false);
  resetFacing();
  return true;
}

void aControlManager::resetFacing() {
  teleportedThisTick = false;
  currentMoveSpeedRatio = 0.0f;
  facingDirection = aAvatarControllerBase::DEFAULT_FACEDIRECTION;
  facingRotation = kQuatF4();
}

void aControlManager::setController(aiAvatarController* controller, const aControllerCommandStructure& commands) {
  normalController = controller;
  currentController = controller;
  processCommands(commands);
}

void aControlManager::setScriptedController(aiAvatarController* controller, const aControllerCommandStructure& commands) {
  scriptedController = controller;
  processCommands(commands);
}

void aControlManager::resetControllers(bool partial) {
  // What the scripted controller's reset asks is applied twice, the second time together
  // with the normal controller's requests.
  aControllerCommandStructure commands;
  if (scriptedController != nullptr) scriptedController->processResetMessage(partial, commands);
  processCommands(commands);
  if (normalController != nullptr) normalController->processResetMessage(partial, commands);
  processCommands(commands);
}

void aControlManager::processResetMessage(bool partial) {
  if (!partial) scriptedSequenceMode = false;
  resetControllers(partial);
  resetFacing();
}

void aControlManager::resetControllersOnly(bool partial) { resetControllers(partial); }

void aControlManager::tick(float seconds) {
  if (scriptedSequenceMode || (scriptedController != nullptr && scriptedController->isActive())) {
    currentController = scriptedController;
  } else if (currentController != normalController) {
    currentController = normalController;
    resetControllers(false);
  }
  if (currentController == nullptr || gameObject == nullptr) return;
  teleportedThisTick = false;
  aControllerCommandStructure commands;
  currentController->tick(seconds, gameObject->getTransform(), commands);
  processCommands(commands);
}

void aControlManager::processCommands(const aControllerCommandStructure& commands) {
  // Nothing to apply to before initialise.
  if (gameObject == nullptr || stateEngine == nullptr) return;
  if (commands.hasFaceDirectionRequest()) {
    movement->turnToFace(commands.getFaceDirection(), commands.isFaceInstantly());
    facingDirection = commands.getFaceDirection().normalized();
    facingRotation = kQuatF4::aligned(CONTROL_FORWARD_AXIS, facingDirection);
  }
  moveDirection = commands.getMoveDirection();

  float ratio = commands.hasMoveSpeedRatioRequest() ? commands.getMoveSpeedRatio() : 0.0f;
  if (ratio < MINIMUM_MOVEMENT_SPEED_CHANGE_EPSILON) ratio = 0.0f;
  if (kMath::fabsf(ratio - currentMoveSpeedRatio) > MINIMUM_MOVEMENT_SPEED_CHANGE_EPSILON) {
    stateEngine->setVariable(MOVE_SPEED_RATIO_VARIABLE, ratio);
    stateEngine->setEvent(CHANGE_MOVE_SPEED_RATIO_EVENT);
    stateEngine->setVariable(MOVING_VARIABLE, kMath::fabsf(ratio) > kMath::K_EPSILON);
    currentMoveSpeedRatio = ratio;
  }

  if (commands.hasTeleportRequest()) {
    gameObject->setPosition(commands.getTeleportPosition());
    teleportedThisTick = true;
  }
  if (commands.hasTeleportOverTimeRequest()) {
    movement->translateOverTime(gameObject->getPosition(), commands.getTeleportOverTimePosition(),
                                commands.getTeleportOverTimeDuration());
    teleportedThisTick = true;
  }
  commands.receiveStateEngineDataChanges(*stateEngine);
  commands.receiveCommands(*messageHandler);
}
