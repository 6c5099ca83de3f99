#pragma once
// Typed constructors of actions: each fills the action's name, target and every argument it
// lists from typed values in their text form, so screens never spell argument names.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/GuiSystem/kGuiAction.h"
#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"

template <class T>
class kGuiSetPropertyAction : public kGuiAction {
 public:
  kGuiSetPropertyAction(const kToken& target, const kToken& property, const T& value, u32 channel, float scalar)
      : kGuiAction(kGuiActions::setPropertyName(), target, kGuiNamedArgs()) {
    kGuiNamedArgs& args = getArguments();
    args.setArgumentValue(kGuiParams::propertyName(), property);
    args.setArgumentValue(kGuiParams::propertyValue(), value);
    args.setArgumentValue(kGuiParams::channel(), channel);
    args.setArgumentValue(kGuiParams::scalar(), scalar);
  }
};

class kGuiSetPropertyToParameterAction : public kGuiAction {
 public:
  kGuiSetPropertyToParameterAction(const kToken& target, const kToken& property, const kToken& parameter,
                                   u32 channel, float scalar);
};

// The common filling of the three "interpolatePropertyTo" constructors.
class kGuiInterpolatePropertyToBase : public kGuiAction {
 protected:
  kGuiInterpolatePropertyToBase(const kToken& target, const kToken& property, float duration, const kString& value,
                                float y1, float y2, bool bezier);
};

template <class T>
class kGuiInterpolatePropertyToAction : public kGuiInterpolatePropertyToBase {
 public:
  kGuiInterpolatePropertyToAction(const kToken& target, const kToken& property, float duration, const T& value,
                                  float y1, float y2, bool bezier)
      : kGuiInterpolatePropertyToBase(target, property, duration, kGuiStringConverter::toString<T>(value), y1, y2,
                                      bezier) {}
};

class kGuiInterpolatePropertyToParameterAction : public kGuiInterpolatePropertyToBase {
 public:
  kGuiInterpolatePropertyToParameterAction(const kToken& target, const kToken& property, float duration,
                                           const kToken& parameter, float y1, float y2, bool bezier);
};

class kGuiInterpolatePropertyToPropertyAction : public kGuiInterpolatePropertyToBase {
 public:
  kGuiInterpolatePropertyToPropertyAction(const kToken& target, const kToken& property, float duration,
                                          const kToken& sourceObject, const kToken& sourceProperty, float y1,
                                          float y2, bool bezier);
};

class kGuiPlayAnimationAction : public kGuiAction {
 public:
  kGuiPlayAnimationAction(const kToken& target, const kToken& animation, bool reset, bool loop, bool manual,
                          float timeScale);
};

class kGuiSetStateAction : public kGuiAction {
 public:
  kGuiSetStateAction(const kToken& target, const kToken& state, bool propagate, bool resetTime,
                     bool resetInterpolators);
  // No "state": the target re-enters its current state.
  kGuiSetStateAction(const kToken& target, bool propagate, bool resetTime, bool resetInterpolators);
};

class kGuiActivateSlideAction : public kGuiAction {
 public:
  kGuiActivateSlideAction(const kToken& slide, bool reinit, bool visible, bool enabled, bool eventEnabled,
                          bool modal);
  kGuiActivateSlideAction(const kToken& slide, kToken state, bool reinit, bool visible, bool enabled,
                          bool eventEnabled, bool modal);
};

class kGuiDeactivateSlideAction : public kGuiAction {
 public:
  kGuiDeactivateSlideAction(const kToken& slide, bool hide, bool disabled, bool eventDisabled);
};

class kGuiFireEventAction : public kGuiAction {
 public:
  // The event name replaces any "eventName" among the arguments.
  kGuiFireEventAction(const kToken& eventName, const kGuiNamedArgs& arguments);
};

class kGuiPlaySoundEffectAction : public kGuiAction {
 public:
  explicit kGuiPlaySoundEffectAction(const kToken& cue);
};

class kGuiPlayMusicAction : public kGuiAction {
 public:
  kGuiPlayMusicAction(const kTokenPath& stream, bool loop, bool ambient);
};

class kGuiToggleAction : public kGuiAction {
 public:
  kGuiToggleAction(const kToken& target, bool toggleBackward);
};

class kGuiSetToggleStateAction : public kGuiAction {
 public:
  kGuiSetToggleStateAction(const kToken& target, const kToken& toggleState);
};

class kGuiUpdateSliderAction : public kGuiAction {
 public:
  kGuiUpdateSliderAction(const kToken& target, float delta, const kToken& changedState, const kToken& cappedState,
                         float minimum, float maximum);
};

class kGuiPickObjectAction : public kGuiAction {
 public:
  kGuiPickObjectAction(const kToken& target, bool picked, u32 channel);
  // With "pickChanged": whether the pick pass this comes from changes the target's focus (see
  // kGuiInputObject::actionPickObject).
  kGuiPickObjectAction(const kToken& target, bool picked, u32 channel, bool pickChanged);
};

// Direction and channel come from the arguments of the event it runs for.
class kGuiMoveFocusAction : public kGuiAction {
 public:
  explicit kGuiMoveFocusAction(const kToken& target);
};
