#pragma once
// The base of every controller that drives a player character from a game pad. It holds the
// game pad assigned to the player, lets game code shut the pad out for a while (a time) or
// until released (a count of exclusions), and splits its tick into the analogue and the
// button reading that a player kind's controller provides. It reads nothing itself.
#include "game/AvatarSystem/aAvatarController.h"

class aiController;
class kGameObjectRecord;

class aPlayerControllerBase : public aAvatarControllerBase {
 public:
  aPlayerControllerBase() = default;
  ~aPlayerControllerBase() override = default;

  // The record is not read: the kind's controller reads what it needs.
  bool initialise(const kGameObjectRecord& record, aControllerCommandStructure& commands, kString& error);

  // Base tick, the exclusion time runs down, then analogue and button reading while the pad
  // is available (already on the frame in which the exclusion time runs out).
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;

  // Where a kind reacts to losing its human controller and reads sticks and buttons.
  virtual void handleHumanControlLost(aControllerCommandStructure&) {}
  virtual void processAnalogStates(float, aControllerCommandStructure&) {}
  virtual void processButtonStates(float, aControllerCommandStructure&) {}

  void assignController(aiController* controller) { assignedController = controller; }
  aiController* getAssignedController() const { return assignedController; }
  aiController* relinquishController();
  bool isUnderHumanControl() const { return assignedController != nullptr; }
  // The assigned pad while no exclusion is in force; null otherwise. Kinds read input only
  // through this.
  aiController* getGamePadController() const;

  // true raises one exclusion, false releases one. The count is deliberately not clamped: a
  // release without a raise leaves it at -1, and the next raise then does not exclude.
  void setGamePadAccessExclusion(bool exclude) { exclusionCount += exclude ? 1 : -1; }
  // Keeps the longer of the remaining and the given time.
  void setGamePadAccessExclusionTime(float seconds);
  s32 getGamePadAccessExclusionCount() const { return exclusionCount; }
  float getGamePadAccessExclusionTime() const { return exclusionTime; }

  // A rumble of the assigned pad (duration, strength); nothing without one.
  void shakeMyController(float duration, float strength);
  // Only a kind with two pads in play shakes both.
  virtual void shakeBothControllers(float, float) {}

  void setLogicalPlayerNumber(s32 number) { logicalPlayerNumber = number; }
  s32 getLogicalPlayerNumber() const { return logicalPlayerNumber; }
  void setPlayerInvertXCameraPreference(bool invert) { invertXCameraPreference = invert; }
  bool getPlayerInvertXCameraPreference() const { return invertXCameraPreference; }

 protected:
  aiController* assignedController = nullptr;
  s32 exclusionCount = 0;
  float exclusionTime = 0.0f;
  s32 logicalPlayerNumber = -1;
  bool invertXCameraPreference = false;
};
