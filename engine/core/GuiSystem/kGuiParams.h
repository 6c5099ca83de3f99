#pragma once
// The argument names of the GUI's actions, events and objects, each an interned token made
// on first use.
#include "engine/core/Foundation/kToken.h"

class kGuiParams {
 public:
  static const kToken& ambient();
  static const kToken& animationName();
  static const kToken& bezier();
  static const kToken& button();
  static const kToken& cappedState();
  static const kToken& changedState();
  static const kToken& channel();
  static const kToken& cueName();
  static const kToken& delta();
  static const kToken& direction();
  static const kToken& disabled();
  static const kToken& duration();
  static const kToken& enabled();
  static const kToken& eventDisabled();
  static const kToken& eventEnabled();
  static const kToken& eventName();
  static const kToken& hide();
  static const kToken& loop();
  static const kToken& manual();
  static const kToken& maximum();
  static const kToken& minimum();
  static const kToken& modal();
  static const kToken& picked();
  static const kToken& pickChanged();
  static const kToken& propagate();
  static const kToken& propertyName();
  static const kToken& propertyValue();
  static const kToken& reinit();
  static const kToken& reset();
  static const kToken& resetTime();
  static const kToken& resetInterpolators();
  static const kToken& scalar();
  static const kToken& screenX();
  static const kToken& screenY();
  static const kToken& slide();
  static const kToken& state();
  static const kToken& streamName();
  static const kToken& timeScale();
  static const kToken& toggleBackward();
  static const kToken& toggleState();
  static const kToken& visible();
  static const kToken& Y1();
  static const kToken& Y2();
};
