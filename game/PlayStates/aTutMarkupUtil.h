#pragma once
// Replaces the control tags of tutorial and hint texts by the glyphs of the game's font.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"

class aTutMarkupUtil {
 public:
  static const kToken cJump;
  static const kToken cAction;
  static const kToken cAttack;
  static const kToken cFire;
  static const kToken cFPMode;
  static const kToken cCamera;
  static const kToken cMovement;
  static const char* const cJumpChar;
  static const char* const cActionChar;
  static const char* const cAttackChar;
  static const char* const cFireChar;
  static const char* const cFPModeChar;
  static const char* const cCameraChar;
  static const char* const cMovementChar;

  // Tag by tag in a fixed order, each everywhere in the text.
  static void parseTutText(kString& text);
};
