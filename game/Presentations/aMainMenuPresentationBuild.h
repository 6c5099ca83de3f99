#pragma once
// Short forms of the actions and models the main menu's building files make over and over.
// Set-state and set-property actions take the framework's defaults; eased interpolations
// run on the menu's ease-in, ease-out curve.
#include <cmath>

#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiTimeline.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/Presentations/aMainMenuPresentationNames.h"

namespace aMainMenuBuild {

inline const kToken& self() { return kGuiAction::cTargetSelf; }
inline const kToken& camera() { return kGuiAction::cTargetDefaultCamera; }

template <class T>
kGuiSetPropertyAction<T> set(const kToken& target, const kToken& property, const T& value) {
  return kGuiSetPropertyAction<T>(target, property, value, kGuiActions::setPropertyDefaultChannel(),
                                  kGuiActions::setPropertyDefaultScalar());
}
inline kGuiSetPropertyAction<bool> setVisible(const kToken& target, bool value) {
  return set(target, kGuiProperties::visible(), value);
}
inline kGuiSetPropertyAction<bool> setEnabled(const kToken& target, bool value) {
  return set(target, kGuiProperties::enabled(), value);
}
inline kGuiSetPropertyAction<bool> setEventEnabled(const kToken& target, bool value) {
  return set(target, kGuiProperties::eventEnabled(), value);
}
inline kGuiSetPropertyAction<bool> setFocused(const kToken& target, bool value) {
  return set(target, kGuiProperties::focused(), value);
}
inline kGuiSetPropertyAction<float> setFraction(const kToken& target, float value) {
  return set(target, kGuiProperties::animTimeFraction(), value);
}

inline kGuiSetStateAction enter(const kToken& target, const kToken& state) {
  return kGuiSetStateAction(target, state, kGuiActions::setStateDefaultPropagate(),
                            kGuiActions::setStateDefaultResetTime(), kGuiActions::setStateDefaultResetInterpolators());
}
// The state alone, its children left where they are.
inline kGuiSetStateAction enterAlone(const kToken& target, const kToken& state) {
  return kGuiSetStateAction(target, state, false, true, true);
}
// Re-enters the target's current state.
inline kGuiSetStateAction restart(const kToken& target) { return kGuiSetStateAction(target, true, true, true); }

inline kGuiFireEventAction fire(const kToken& event) { return kGuiFireEventAction(event, kGuiNamedArgs()); }
inline kGuiPlaySoundEffectAction cue(const kToken& sound) { return kGuiPlaySoundEffectAction(sound); }

// Eased from wherever the property is: slow out, slow in (y1 0.3 starts the move faster).
template <class T>
kGuiInterpolatePropertyToAction<T> ease(const kToken& target, const kToken& property, float duration, const T& value,
                                        float y1 = 0.0f) {
  return kGuiInterpolatePropertyToAction<T>(target, property, duration, value, y1, 1.0f, true);
}
inline kGuiInterpolatePropertyToAction<float> fractionTo(const kToken& target, float duration, float value) {
  return kGuiInterpolatePropertyToAction<float>(target, kGuiProperties::animTimeFraction(), duration, value,
                                                kGuiActions::interpolatePropertyToDefaultY1(),
                                                kGuiActions::interpolatePropertyToDefaultY2(), false);
}
inline kGuiPlayAnimationAction playManually(const kToken& target, const kToken& animation, bool reset) {
  return kGuiPlayAnimationAction(target, animation, reset, false, true, kGuiActions::playAnimationDefaultTimeScale());
}

// A turn about X; negative tilts the view down.
inline kQuatF4 aboutX(float radians) { return kQuatF4(std::sin(radians * 0.5f), 0.0f, 0.0f, std::cos(radians * 0.5f)); }
// The camera's orientation and position at a viewpoint, eased over the duration.
inline kGuiInterpolatePropertyToAction<kQuatF4> turnTo(float duration, float radians) {
  return ease(camera(), kGuiProperties::localRotate(), duration, aboutX(radians));
}
inline kGuiInterpolatePropertyToAction<kVectorF3> moveTo(float duration, const kVectorF3& to, float y1 = 0.0f) {
  return ease(camera(), kGuiProperties::localTranslate(), duration, to, y1);
}

inline kGuiTimeline at0(const kGuiActionList& list, float duration = kGuiTimeline::cMaximumDuration) {
  kGuiTimeline timeline(duration);
  timeline.addActionList(0.0f, list);
  return timeline;
}

// A handler of "press" with that button.
inline kGuiEventHandler onPress(const kToken& button, const kGuiActionList& actions) {
  kGuiEventHandler handler(kGuiPressEvent::name(), actions);
  handler.setArgumentFilter(kGuiParams::button(), button);
  return handler;
}

// A model set under the GUI folder, with up to two named animations.
inline kAnimationTemplate guiTemplate(const kTokenPath& model, const kTokenPath& mesh,
                                      const kToken& animation = kToken(), const kTokenPath& file = kTokenPath(),
                                      const kToken& animation2 = kToken(), const kTokenPath& file2 = kTokenPath()) {
  kAnimationTemplate t{kTokenPath()};
  t.setModelFilename(aMainMenuNames::cGuiPath + model);
  t.setMeshFilename(aMainMenuNames::cGuiPath + mesh);
  if (!animation.isEmpty()) t.addAnimation(animation, aMainMenuNames::cGuiPath + file);
  if (!animation2.isEmpty()) t.addAnimation(animation2, aMainMenuNames::cGuiPath + file2);
  return t;
}

// The light every page carries: a white point light 20 units in front of it, with no ambient
// unless the page keeps the light's own.
inline kGuiLight* addPageLight(kGuiPresentation& presentation, kGuiSlide& slide, bool blackAmbient = true) {
  kLightDesc desc;
  desc.setType(eLightPoint);
  desc.setStrength(1.0f);
  kGuiLight* light = presentation.createLight(desc, kToken());
  if (light == nullptr) return nullptr;
  light->setLocalTranslate(kVectorF3(0.0f, -20.0f, 0.0f));
  if (blackAmbient) light->setTintAmbient(kColour(0.0f, 0.0f, 0.0f, 1.0f));
  slide.addChild(light);
  return light;
}

inline kGuiActivateSlideAction openSlide(const kToken& slide) {
  return kGuiActivateSlideAction(slide, kGuiActions::activateSlideDefaultReinit(),
                                 kGuiActions::activateSlideDefaultVisible(), kGuiActions::activateSlideDefaultEnabled(),
                                 kGuiActions::activateSlideDefaultEventEnabled(),
                                 kGuiActions::activateSlideDefaultModal());
}
inline kGuiDeactivateSlideAction closeSlide(const kToken& slide) {
  return kGuiDeactivateSlideAction(slide, kGuiActions::deactivateSlideDefaultHide(),
                                   kGuiActions::deactivateSlideDefaultDisabled(),
                                   kGuiActions::deactivateSlideDefaultEventDisabled());
}

// The wide highlight behind a carousel's current entry: still at rest, pulsing with a
// two-second period while the entry has focus.
inline void makePulsingHighlight(kGuiModel& model) {
  model.insertState(aMainMenuNames::cInitialState,
                    at0(kGuiActionList(playManually(self(), aMainMenuNames::cWideButtonAnimationName, false),
                                       enter(self(), kGuiInputButton::cDefocusedState))),
                    true);
  kGuiTimeline pulse(2.0f);
  pulse.addActionList(0.0f, kGuiActionList(setFraction(self(), 0.7f), fractionTo(self(), 1.0f, 0.0f)));
  pulse.addActionList(1.0f, kGuiActionList(fractionTo(self(), 1.0f, 0.7f)));
  pulse.setTerminatingActionList(kGuiActionList(restart(self())));
  model.insertState(kGuiInputButton::cFocusedState, pulse, false);
  model.insertState(kGuiInputButton::cDefocusedState, at0(kGuiActionList(setFraction(self(), 1.0f))), false);
}

// A carousel entry: the toggle's untoggle state hides it, its own toggle state shows it at rest.
inline void makeToggleEntry(kGuiInputButton& button, const kToken& toggleState, const kToken& untoggleState) {
  button.insertState(untoggleState, at0(kGuiActionList(setVisible(self(), false), setEventEnabled(self(), false))),
                     false);
  button.insertState(toggleState,
                     at0(kGuiActionList(setVisible(self(), true), setEventEnabled(self(), true),
                                        enter(self(), kGuiInputButton::cDefocusedState))),
                     false);
}

// A label that lights up with its button's focus.
inline void makeFocusLabel(kGuiText& text) {
  text.insertState(kGuiInputButton::cFocusedState,
                   at0(kGuiActionList(set(self(), kGuiProperties::tintEmissive(), aMainMenuNames::cFocusedColour))),
                   false);
  text.insertState(kGuiInputButton::cDefocusedState,
                   at0(kGuiActionList(set(self(), kGuiProperties::tintEmissive(), aMainMenuNames::cDefocusedColour))),
                   false);
}

// A text in the menu font; extents and tints are the caller's.
inline kGuiText* createMenuText(kGuiPresentation& presentation, const kString& string) {
  kGuiText* text =
      presentation.createText(aMainMenuNames::cFontTexturePath, aMainMenuNames::cFontTemplatePath, kToken());
  if (text != nullptr) text->setString(string);
  return text;
}

}  // namespace aMainMenuBuild
