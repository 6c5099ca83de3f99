#include "game/FlyingLevelSystem/aPlayerSkarrowController.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/ControllerSystem/aiController.h"

const kToken aPlayerSkarrowController::INPUT_FIRE1("SKARROW_FIRE1");
const kToken aPlayerSkarrowController::INPUT_FIRE2("SKARROW_FIRE2");
const kToken aPlayerSkarrowController::INPUT_BASH_LEFT("SKARROW_BASH_LEFT1");
const kToken aPlayerSkarrowController::INPUT_BASH_RIGHT("SKARROW_BASH_RIGHT1");
const kToken aPlayerSkarrowController::INPUT_HORIZONTAL("PLAYER_MOVEMENT_HORIZONTAL_AXIS");
const kToken aPlayerSkarrowController::INPUT_VERTICAL("PLAYER_MOVEMENT_VERTICAL_AXIS");
const kToken aPlayerSkarrowController::COMMAND_FIRE("controller_firingWeapon");
const kToken aPlayerSkarrowController::COMMAND_BASH_LEFT("controller_bashLeft");
const kToken aPlayerSkarrowController::COMMAND_BASH_RIGHT("controller_bashRight");
const kToken aPlayerSkarrowController::COMMAND_SET_FORCE("controller_setForce");

void aPlayerSkarrowController::processButtonStates(float seconds, aControllerCommandStructure& commands) {
  aPlayerControllerBase::processButtonStates(seconds, commands);
  const aiController* pad = getGamePadController();
  if (pad == nullptr) return;
  // Either fire action gives one shot request.
  if (pad->isInputTriggered(INPUT_FIRE1) || pad->isInputTriggered(INPUT_FIRE2)) {
    kMessageVariantArray args;
    args.add(kMessageVariant(true));
    commands.addCommand(COMMAND_FIRE, args);
  }
  if (pad->isInputTriggered(INPUT_BASH_LEFT)) commands.addCommand(COMMAND_BASH_LEFT, kMessageVariantArray());
  if (pad->isInputTriggered(INPUT_BASH_RIGHT)) commands.addCommand(COMMAND_BASH_RIGHT, kMessageVariantArray());
}

void aPlayerSkarrowController::processAnalogStates(float seconds, aControllerCommandStructure& commands) {
  aPlayerControllerBase::processAnalogStates(seconds, commands);
  const aiController* pad = getGamePadController();
  if (pad == nullptr) return;
  float h = pad->getInputValue(INPUT_HORIZONTAL);
  float v = pad->getInputValue(INPUT_VERTICAL);
  if (kMath::fabsf(h) < DEAD_ZONE) h = 0.0f;
  if (kMath::fabsf(v) < DEAD_ZONE) v = 0.0f;
  if (h == 0.0f && v == 0.0f) return;
  kMessageVariantArray args;
  args.add(kMessageVariant(kVectorF3(h, v, 0.0f)));
  commands.addCommand(COMMAND_SET_FORCE, args);
}
