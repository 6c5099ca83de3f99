#include "engine/core/GuiSystem/kGuiActionClasses.h"

kGuiSetPropertyToParameterAction::kGuiSetPropertyToParameterAction(const kToken& target, const kToken& property,
                                                                   const kToken& parameter, u32 channel,
                                                                   float scalar)
    : kGuiAction(kGuiActions::setPropertyName(), target, kGuiNamedArgs()) {
  kGuiNamedArgs& args = getArguments();
  args.setArgumentValue(kGuiParams::propertyName(), property);
  args.setArgumentValueToParameter(kGuiParams::propertyValue(), parameter);
  args.setArgumentValue(kGuiParams::channel(), channel);
  args.setArgumentValue(kGuiParams::scalar(), scalar);
}

kGuiInterpolatePropertyToBase::kGuiInterpolatePropertyToBase(const kToken& target, const kToken& property,
                                                             float duration, const kString& value, float y1,
                                                             float y2, bool bezier)
    : kGuiAction(kGuiActions::interpolatePropertyToName(), target, kGuiNamedArgs()) {
  kGuiNamedArgs& args = getArguments();
  args.setArgumentValue(kGuiParams::propertyName(), property);
  args.setText(kGuiParams::propertyValue(), value);
  args.setArgumentValue(kGuiParams::duration(), duration);
  args.setArgumentValue(kGuiParams::Y1(), y1);
  args.setArgumentValue(kGuiParams::Y2(), y2);
  args.setArgumentValue(kGuiParams::bezier(), bezier);
}

kGuiInterpolatePropertyToParameterAction::kGuiInterpolatePropertyToParameterAction(
    const kToken& target, const kToken& property, float duration, const kToken& parameter, float y1, float y2,
    bool bezier)
    : kGuiInterpolatePropertyToBase(target, property, duration, kString("{") + kString(parameter) + "}", y1, y2,
                                    bezier) {}

kGuiInterpolatePropertyToPropertyAction::kGuiInterpolatePropertyToPropertyAction(
    const kToken& target, const kToken& property, float duration, const kToken& sourceObject,
    const kToken& sourceProperty, float y1, float y2, bool bezier)
    : kGuiInterpolatePropertyToBase(target, property, duration,
                                    kString("[") + kString(sourceObject) + "]" + kString(sourceProperty), y1, y2,
                                    bezier) {}

kGuiPlayAnimationAction::kGuiPlayAnimationAction(const kToken& target, const kToken& animation, bool reset, bool loop,
                                                 bool manual, float timeScale)
    : kGuiAction(kGuiActions::playAnimationName(), target, kGuiNamedArgs()) {
  kGuiNamedArgs& args = getArguments();
  args.setArgumentValue(kGuiParams::animationName(), animation);
  args.setArgumentValue(kGuiParams::reset(), reset);
  args.setArgumentValue(kGuiParams::loop(), loop);
  args.setArgumentValue(kGuiParams::manual(), manual);
  args.setArgumentValue(kGuiParams::timeScale(), timeScale);
}

kGuiSetStateAction::kGuiSetStateAction(const kToken& target, const kToken& state, bool propagate, bool resetTime,
                                       bool resetInterpolators)
    : kGuiSetStateAction(target, propagate, resetTime, resetInterpolators) {
  getArguments().setArgumentValue(kGuiParams::state(), state);
}

kGuiSetStateAction::kGuiSetStateAction(const kToken& target, bool propagate, bool resetTime, bool resetInterpolators)
    : kGuiAction(kGuiActions::setStateName(), target, kGuiNamedArgs()) {
  kGuiNamedArgs& args = getArguments();
  args.setArgumentValue(kGuiParams::propagate(), propagate);
  args.setArgumentValue(kGuiParams::resetTime(), resetTime);
  args.setArgumentValue(kGuiParams::resetInterpolators(), resetInterpolators);
}

kGuiActivateSlideAction::kGuiActivateSlideAction(const kToken& slide, bool reinit, bool visible, bool enabled,
                                                 bool eventEnabled, bool modal)
    : kGuiAction(kGuiActions::activateSlideName(), kGuiAction::cTargetPresentation, kGuiNamedArgs()) {
  kGuiNamedArgs& args = getArguments();
  args.setArgumentValue(kGuiParams::slide(), slide);
  args.setArgumentValue(kGuiParams::reinit(), reinit);
  args.setArgumentValue(kGuiParams::visible(), visible);
  args.setArgumentValue(kGuiParams::enabled(), enabled);
  args.setArgumentValue(kGuiParams::eventEnabled(), eventEnabled);
  args.setArgumentValue(kGuiParams::modal(), modal);
}

kGuiActivateSlideAction::kGuiActivateSlideAction(const kToken& slide, kToken state, bool reinit, bool visible,
                                                 bool enabled, bool eventEnabled, bool modal)
    : kGuiActivateSlideAction(slide, reinit, visible, enabled, eventEnabled, modal) {
  getArguments().setArgumentValue(kGuiParams::state(), state);
}

kGuiDeactivateSlideAction::kGuiDeactivateSlideAction(const kToken& slide, bool hide, bool disabled,
                                                     bool eventDisabled)
    : kGuiAction(kGuiActions::deactivateSlideName(), kGuiAction::cTargetPresentation, kGuiNamedArgs()) {
  kGuiNamedArgs& args = getArguments();
  args.setArgumentValue(kGuiParams::slide(), slide);
  args.setArgumentValue(kGuiParams::hide(), hide);
  args.setArgumentValue(kGuiParams::disabled(), disabled);
  args.setArgumentValue(kGuiParams::eventDisabled(), eventDisabled);
}

kGuiFireEventAction::kGuiFireEventAction(const kToken& eventName, const kGuiNamedArgs& arguments)
    : kGuiAction(kGuiActions::fireEventName(), kGuiAction::cTargetPresentation, arguments) {
  getArguments().setArgumentValue(kGuiParams::eventName(), eventName);
}

kGuiPlaySoundEffectAction::kGuiPlaySoundEffectAction(const kToken& cue)
    : kGuiAction(kGuiActions::playSoundEffectName(), kGuiAction::cTargetPresentation, kGuiNamedArgs()) {
  getArguments().setArgumentValue(kGuiParams::cueName(), cue);
}

kGuiPlayMusicAction::kGuiPlayMusicAction(const kTokenPath& stream, bool loop, bool ambient)
    : kGuiAction(kGuiActions::playMusicName(), kGuiAction::cTargetPresentation, kGuiNamedArgs()) {
  kGuiNamedArgs& args = getArguments();
  args.setArgumentValue(kGuiParams::streamName(), stream);
  args.setArgumentValue(kGuiParams::loop(), loop);
  args.setArgumentValue(kGuiParams::ambient(), ambient);
}

kGuiToggleAction::kGuiToggleAction(const kToken& target, bool toggleBackward)
    : kGuiAction(kGuiActions::toggleName(), target, kGuiNamedArgs()) {
  getArguments().setArgumentValue(kGuiParams::toggleBackward(), toggleBackward);
}

kGuiSetToggleStateAction::kGuiSetToggleStateAction(const kToken& target, const kToken& toggleState)
    : kGuiAction(kGuiActions::setToggleStateName(), target, kGuiNamedArgs()) {
  getArguments().setArgumentValue(kGuiParams::toggleState(), toggleState);
}

kGuiUpdateSliderAction::kGuiUpdateSliderAction(const kToken& target, float delta, const kToken& changedState,
                                               const kToken& cappedState, float minimum, float maximum)
    : kGuiAction(kGuiActions::updateSliderPropertyName(), target, kGuiNamedArgs()) {
  kGuiNamedArgs& args = getArguments();
  args.setArgumentValue(kGuiParams::delta(), delta);
  args.setArgumentValue(kGuiParams::changedState(), changedState);
  args.setArgumentValue(kGuiParams::cappedState(), cappedState);
  args.setArgumentValue(kGuiParams::minimum(), minimum);
  args.setArgumentValue(kGuiParams::maximum(), maximum);
}

kGuiPickObjectAction::kGuiPickObjectAction(const kToken& target, bool picked, u32 channel)
    : kGuiAction(kGuiActions::pickObjectName(), target, kGuiNamedArgs()) {
  kGuiNamedArgs& args = getArguments();
  args.setArgumentValue(kGuiParams::picked(), picked);
  args.setArgumentValue(kGuiParams::channel(), channel);
}

kGuiPickObjectAction::kGuiPickObjectAction(const kToken& target, bool picked, u32 channel, bool pickChanged)
    : kGuiPickObjectAction(target, picked, channel) {
  getArguments().setArgumentValue(kGuiParams::pickChanged(), pickChanged);
}

kGuiMoveFocusAction::kGuiMoveFocusAction(const kToken& target)
    : kGuiAction(kGuiActions::moveFocusName(), target, kGuiNamedArgs()) {
  kGuiNamedArgs& args = getArguments();
  args.setArgumentValueToParameter(kGuiParams::direction(), kGuiParams::direction());
  args.setArgumentValueToParameter(kGuiParams::channel(), kGuiParams::channel());
}
