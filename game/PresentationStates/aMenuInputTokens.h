#pragma once
// The menu input actions (names of the controller mapping) and the menu sound cues (names in
// the menu sound banks) that the front-end screens share.
#include "engine/core/Foundation/kToken.h"

class aMenuInputTokens {
 public:
  static const kToken INPUT_MENU_START;
  static const kToken INPUT_START;
  static const kToken INPUT_ACCEPT;
  static const kToken INPUT_BACK;
  static const kToken INPUT_OPTION;
  static const kToken INPUT_LEFT_PAD;
  static const kToken INPUT_LEFT_STICK;
  static const kToken INPUT_RIGHT_PAD;
  static const kToken INPUT_RIGHT_STICK;
  static const kToken INPUT_UP_PAD;
  static const kToken INPUT_UP_STICK;
  static const kToken INPUT_DOWN_PAD;
  static const kToken INPUT_DOWN_STICK;
  static const kToken INPUT_CHEAT_CODE_MODE;
  static const kToken INPUT_CHEAT_UP;
  static const kToken INPUT_CHEAT_DOWN;
  static const kToken INPUT_CHEAT_LEFT;
  static const kToken INPUT_CHEAT_RIGHT;
  static const kToken SOUND_PROCEED;
  static const kToken SOUND_BACK;
  static const kToken SOUND_FOCUS;
  static const kToken SOUND_TOGGLE;
  static const kToken SOUND_OPTION;
};
