#pragma once
// The sixteen actions the GUI knows: their definitions (arguments, defaults and performing
// operation), name tokens and typed defaults.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/GuiSystem/kGuiAction.h"
#include "platform/types.h"

class kGuiActions {
 public:
  static const kGuiActionDef cDefinitionActivateSlide;
  static const kGuiActionDef cDefinitionDeactivateSlide;
  static const kGuiActionDef cDefinitionEnableToggleState;
  static const kGuiActionDef cDefinitionFireEvent;
  static const kGuiActionDef cDefinitionInterpolatePropertyTo;
  static const kGuiActionDef cDefinitionInterpolatePropertyBy;
  static const kGuiActionDef cDefinitionMoveFocus;
  static const kGuiActionDef cDefinitionPickObject;
  static const kGuiActionDef cDefinitionPlayAnimation;
  static const kGuiActionDef cDefinitionPlayMusic;
  static const kGuiActionDef cDefinitionPlaySoundEffect;
  static const kGuiActionDef cDefinitionSetProperty;
  static const kGuiActionDef cDefinitionSetState;
  static const kGuiActionDef cDefinitionSetToggleState;
  static const kGuiActionDef cDefinitionToggle;
  static const kGuiActionDef cDefinitionUpdateSliderProperty;

  static const kToken& activateSlideName();
  static const kToken& deactivateSlideName();
  static const kToken& enableToggleStateName();
  static const kToken& fireEventName();
  static const kToken& interpolatePropertyToName();
  static const kToken& moveFocusName();
  static const kToken& pickObjectName();
  static const kToken& playAnimationName();
  static const kToken& playMusicName();
  static const kToken& playSoundEffectName();
  static const kToken& setPropertyName();
  static const kToken& setStateName();
  static const kToken& setToggleStateName();
  static const kToken& toggleName();
  static const kToken& updateSliderPropertyName();

  static bool activateSlideDefaultReinit() { return false; }
  static bool activateSlideDefaultVisible() { return true; }
  static bool activateSlideDefaultEnabled() { return true; }
  static bool activateSlideDefaultEventEnabled() { return true; }
  static bool activateSlideDefaultModal() { return false; }
  static bool deactivateSlideDefaultHide() { return true; }
  static bool deactivateSlideDefaultDisabled() { return true; }
  static bool deactivateSlideDefaultEventDisabled() { return true; }
  static bool interpolatePropertyToDefaultBezier() { return false; }
  static float interpolatePropertyToDefaultY1() { return 1.0f / 3.0f; }
  static float interpolatePropertyToDefaultY2() { return 2.0f / 3.0f; }
  static bool playAnimationDefaultManual() { return false; }
  static float playAnimationDefaultTimeScale() { return 1.0f; }
  static const kTokenPath& playMusicDefaultStreamName();
  static bool playMusicDefaultLoop() { return true; }
  static bool playMusicDefaultAmbient() { return false; }
  static const kToken& playSoundEffectDefaultCueName() { return kToken::EMPTY; }
  static u32 setPropertyDefaultChannel() { return 0; }
  static float setPropertyDefaultScalar() { return 1.0f; }
  static bool setStateDefaultPropagate() { return true; }
  static bool setStateDefaultResetTime() { return true; }
  static bool setStateDefaultResetInterpolators() { return true; }
  static bool toggleDefaultToggleBackward() { return false; }
};
