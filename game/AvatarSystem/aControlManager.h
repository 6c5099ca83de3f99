#pragma once
// Holds a character's normal and scripted controllers, decides each tick which of them
// drives, and applies what that controller asked for, in a fixed order: facing, movement
// direction, speed ratio, teleport, timed move, state-machine events and variables, then
// commands. It owns neither controller.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"

class aControllerCommandStructure;
class aMovementComponent;
class aVisualsComponent;
class aiAvatarController;
class kGameObject;
class kGameObjectManager;
class kStateEngine;
class kiGameLevel;
class kiMessageHandler;

class aControlManager {
 public:
  // Ratio changes up to this size are not passed on to the state machine.
  static constexpr float MINIMUM_MOVEMENT_SPEED_CHANGE_EPSILON = 0.01f;
  static const kToken MOVE_SPEED_RATIO_VARIABLE;
  static const kToken MOVING_VARIABLE;
  static const kToken CHANGE_MOVE_SPEED_RATIO_EVENT;

  aControlManager() = default;
  aControlManager(const aControlManager&) = delete;
  aControlManager& operator=(const aControlManager&) = delete;

  bool initialise(kGameObject& character, kStateEngine& stateEngine, kiMessageHandler& handler,
                  aMovementComponent& movement, aVisualsComponent& visuals, kiGameLevel& level,
                  const kGameObjectManager& manager, kString& error);
  // The structure holds what the controller's initialise requested.
  void setController(aiAvatarController* controller, const aControllerCommandStructure& commands);
  void setScriptedController(aiAvatarController* controller, const aControllerCommandStructure& commands);
  void setScriptedSequenceMode(bool on) { scriptedSequenceMode = on; }
  void tick(float seconds);
  // A full reset (false) also ends scripted-sequence mode.
  void processResetMessage(bool partial);
  void resetControllersOnly(bool partial);
  void processCommands(const aControllerCommandStructure& commands);

  aiAvatarController* getCurrentController() const { return currentController; }
  aiAvatarController* getNormalController() const { return normalController; }
  aiAvatarController* getScriptedController() const { return scriptedController; }
  bool isScriptedSequenceMode() const { return scriptedSequenceMode; }
  bool wasTeleportedThisTick() const { return teleportedThisTick; }
  float getCurrentMoveSpeedRatio() const { return currentMoveSpeedRatio; }
  const kQuatF4& getFacingRotation() const { return facingRotation; }
  const kVectorF3& getFacingDirection() const { return facingDirection; }
  const kVectorF3& getMoveDirection() const { return moveDirection; }

 private:
  void resetControllers(bool partial);
  void resetFacing();

  kStateEngine* stateEngine = nullptr;
  aMovementComponent* movement = nullptr;
  aVisualsComponent* visuals = nullptr;
  kiMessageHandler* messageHandler = nullptr;
  kGameObject* gameObject = nullptr;
  aiAvatarController* normalController = nullptr;
  aiAvatarController* scriptedController = nullptr;
  aiAvatarController* currentController = nullptr;
  float currentMoveSpeedRatio = 0.0f;
  kQuatF4 facingRotation;
  kVectorF3 facingDirection;
  kVectorF3 moveDirection;
  bool scriptedSequenceMode = false;
  bool teleportedThisTick = false;
};
