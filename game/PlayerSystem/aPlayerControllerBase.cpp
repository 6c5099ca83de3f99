#include "game/PlayerSystem/aPlayerControllerBase.h"

#include <cmath>

#include "game/ControllerSystem/aiController.h"

bool aPlayerControllerBase::initialise(const kGameObjectRecord&, aControllerCommandStructure& commands,
                                       kString& error) {
  return aAvatarControllerBase::initialise(commands, error);
}

void aPlayerControllerBase::tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) {
  aAvatarControllerBase::tick(seconds, transform, commands);
  if (exclusionTime > 0.0f) {
    exclusionTime -= seconds;
    // A frame time that is not a number must not leave the pad shut out for good.
    if (!(exclusionTime >= 0.0f)) exclusionTime = 0.0f;
  }
  if (getGamePadController() == nullptr) return;
  processAnalogStates(seconds, commands);
  processButtonStates(seconds, commands);
}

aiController* aPlayerControllerBase::relinquishController() {
  aiController* controller = assignedController;
  assignedController = nullptr;
  return controller;
}

aiController* aPlayerControllerBase::getGamePadController() const {
  if (exclusionTime > 0.0f || exclusionCount > 0) return nullptr;
  return assignedController;
}

void aPlayerControllerBase::setGamePadAccessExclusionTime(float seconds) {
  // A time that is not a number is not longer than anything.
  if (seconds > exclusionTime) exclusionTime = seconds;
}

void aPlayerControllerBase::shakeMyController(float duration, float strength) {
  if (assignedController != nullptr) assignedController->rumble(duration, strength);
}
