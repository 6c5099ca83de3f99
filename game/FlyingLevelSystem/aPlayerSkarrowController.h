#pragma once
// Turns the flying player's input actions into its commands: fire, bash left or right, and the
// steering force from the stick (with a small dead zone per axis).
#include "engine/core/Foundation/kToken.h"
#include "game/PlayerSystem/aPlayerControllerBase.h"

class aPlayerSkarrowController : public aPlayerControllerBase {
 public:
  static const kToken INPUT_FIRE1;
  static const kToken INPUT_FIRE2;
  static const kToken INPUT_BASH_LEFT;
  static const kToken INPUT_BASH_RIGHT;
  static const kToken INPUT_HORIZONTAL;
  static const kToken INPUT_VERTICAL;
  static const kToken COMMAND_FIRE;
  static const kToken COMMAND_BASH_LEFT;
  static const kToken COMMAND_BASH_RIGHT;
  static const kToken COMMAND_SET_FORCE;
  // Stick values smaller than this in magnitude count as centred.
  static constexpr float DEAD_ZONE = 0.01f;

  aPlayerSkarrowController() = default;
  ~aPlayerSkarrowController() override = default;

  void processAnalogStates(float seconds, aControllerCommandStructure& commands) override;
  void processButtonStates(float seconds, aControllerCommandStructure& commands) override;
};
