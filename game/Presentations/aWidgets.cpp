#include "game/Presentations/aWidgets.h"

#include <cmath>
#include <string>

#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPickable.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiRenderable.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "engine/core/GuiSystem/kGuiTimeline.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"

const kTokenPath aWidgets::cGuiPath(kString("GAMEDATA/VISUALS/GUI/"));
const kTokenPath aWidgets::cSoundPath(kString("SOUNDS/MENU"));
const kToken aWidgets::cSelectSound("SELECT");
const kToken aWidgets::cToggleSound("TOGGLE");
const kToken aWidgets::cFocusSound("FOCUS");
const kTokenPath aWidgets::cFontTexturePath(kString("UI/FONT.NIF"));
const kTokenPath aWidgets::cFontTemplatePath(kString("UI/FONT.xml"));
const kColour aWidgets::cDefocusedColour(0.0f, 0.7f, 0.7f, 1.0f);
const kColour aWidgets::cFocusedColour(0.0f, 1.0f, 1.0f, 1.0f);

const kToken aWidgets::cInitialState("initialState");
const kToken aWidgets::cActiveState("activeState");
const kToken aWidgets::cWaitState("waitState");
const kToken aWidgets::cResetState("resetState");
const kToken aWidgets::cForcePressState("forcePressState");
const kToken aWidgets::cUpdateState("updateState");
const kToken aWidgets::cOnState("onState");
const kToken aWidgets::cOffState("offState");

const kToken aWidgets::cVibrationButton("vibrationButton");
const kToken aWidgets::cInvertXButton("invertXButton");
const kToken aWidgets::cInvertYButton("invertYButton");
const kToken aWidgets::cMusicSlider("musicSlider");
const kToken aWidgets::cEffectsSlider("effectsSlider");

const kToken aWidgets::cSquareButtonAnim("squareButtonAnim");
const kToken aWidgets::cWideButtonAnim("wideButtonAnim");
const kToken aWidgets::cLeftAnim("leftAnim");
const kToken aWidgets::cSliderAnim("sliderAnim");
const kToken aWidgets::cToggleAnim("toggleAnim");

namespace {

const kToken& cWidgetSelf = kGuiAction::cTargetSelf;
const kColour cWidgetBlack(0.0f, 0.0f, 0.0f, 1.0f);
const kColour cWidgetWhite(1.0f, 1.0f, 1.0f, 1.0f);

// A model set of the GUI folder: DIR/DIR.KM, DIR/DIR.NIF and, when named, its one
// animation DIR/DIR.KA.
kAnimationTemplate widgetGuiTemplate(const char* dir, const kToken& animation) {
  const std::string base = std::string(dir) + "/" + dir;
  kAnimationTemplate t{kTokenPath()};
  t.setModelFilename(aWidgets::cGuiPath + kTokenPath(kString((base + ".KM").c_str())));
  t.setMeshFilename(aWidgets::cGuiPath + kTokenPath(kString((base + ".NIF").c_str())));
  if (!animation.isEmpty()) t.addAnimation(animation, aWidgets::cGuiPath + kTokenPath(kString((base + ".KA").c_str())));
  return t;
}

template <class T>
kGuiSetPropertyAction<T> widgetSet(const kToken& target, const kToken& property, const T& value) {
  return kGuiSetPropertyAction<T>(target, property, value, 0, kGuiActions::setPropertyDefaultScalar());
}
kGuiSetPropertyAction<kVectorF3> widgetScaleTo(const kToken& target, float scale) {
  return widgetSet(target, kGuiProperties::localScale(), kVectorF3(scale, scale, scale));
}
kGuiSetPropertyAction<kColour> widgetEmissive(const kToken& target, const kColour& colour) {
  return widgetSet(target, kGuiProperties::tintEmissive(), colour);
}
kGuiSetPropertyAction<float> widgetFraction(const kToken& target, float value) {
  return widgetSet(target, kGuiProperties::animTimeFraction(), value);
}
kGuiInterpolatePropertyToAction<float> widgetFractionTo(const kToken& target, float duration, float value) {
  return kGuiInterpolatePropertyToAction<float>(target, kGuiProperties::animTimeFraction(), duration, value,
                                                kGuiActions::interpolatePropertyToDefaultY1(),
                                                kGuiActions::interpolatePropertyToDefaultY2(), false);
}
kGuiInterpolatePropertyToAction<float> widgetAlphaTo(const kToken& target, float duration, float value) {
  return kGuiInterpolatePropertyToAction<float>(target, kGuiProperties::alpha(), duration, value,
                                                kGuiActions::interpolatePropertyToDefaultY1(),
                                                kGuiActions::interpolatePropertyToDefaultY2(), false);
}
// The position of a manual animation follows the model's "animTimeFraction".
kGuiPlayAnimationAction widgetPlayManually(const kToken& target, const kToken& animation) {
  return kGuiPlayAnimationAction(target, animation, false, false, true, kGuiActions::playAnimationDefaultTimeScale());
}
kGuiSetStateAction widgetEnter(const kToken& target, const kToken& state) {
  return kGuiSetStateAction(target, state, true, true, true);
}
// Restarts the current state: the end action of a looping timeline.
kGuiSetStateAction widgetRestart() { return kGuiSetStateAction(cWidgetSelf, true, true, true); }

kGuiTimeline widgetAt0(const kGuiActionList& list, float duration = kGuiTimeline::cMaximumDuration) {
  kGuiTimeline timeline(duration);
  timeline.addActionList(0.0f, list);
  return timeline;
}

// The object's timeline of that state, or a fresh endless one when it has none or when a
// fresh one is asked for.
kGuiTimeline widgetStateOf(const kGuiObject& object, const kToken& state, bool existing = true) {
  const kGuiTimeline* timeline = existing ? object.getTimeline(state) : nullptr;
  return timeline != nullptr ? *timeline : kGuiTimeline(kGuiTimeline::cMaximumDuration);
}

// The press rule: accept on the focused control.
kGuiEventHandler widgetPressHandler(const kGuiActionList& actions) {
  kGuiEventHandler handler(kGuiPressEvent::name(), actions);
  handler.setArgumentFilter(kGuiParams::button(), kGuiPressEvent::accept());
  handler.setPropertyFilter(kGuiProperties::focused(), true);
  return handler;
}

// The press rule on the button's "focused" and "refocused" timelines (its own, or fresh ones
// when extend is false); entering "focused" also plays "FOCUS".
void widgetAddPress(kGuiInputButton& button, const kGuiActionList& actions, bool extend, bool startRefocused) {
  const kGuiEventHandler press = widgetPressHandler(actions);
  kGuiTimeline focusedState = widgetStateOf(button, kGuiInputButton::cFocusedState, extend);
  focusedState.addEventHandler(press);
  focusedState.addActionList(0.0f, kGuiActionList(kGuiPlaySoundEffectAction(aWidgets::cFocusSound)));
  button.insertState(kGuiInputButton::cFocusedState, focusedState, false);
  kGuiTimeline refocusedState = widgetStateOf(button, kGuiInputButton::cRefocusedState, extend);
  refocusedState.addEventHandler(press);
  button.insertState(kGuiInputButton::cRefocusedState, refocusedState, startRefocused);
}

kGuiActionList widgetFollowedBy(const kGuiActionList& first, const kGuiAction& action) {
  kGuiActionList list(first);
  list.addAction(action);
  return list;
}

// A label in the menu font: black ambient, diffuse and specular, the colour in the widgetEmissive
// tint.
kGuiText* widgetCreateLabel(kGuiPresentation& presentation, const kToken& label, float size, const kColour& colour) {
  kGuiText* text = presentation.createText(aWidgets::cFontTexturePath, aWidgets::cFontTemplatePath, kToken());
  if (text == nullptr) return nullptr;
  text->setString(kString(label.str()));
  text->setTextSize(size);
  text->setTintAmbient(cWidgetBlack);
  text->setTintDiffuse(cWidgetBlack);
  text->setTintSpecular(cWidgetBlack);
  text->setTintEmissive(colour);
  return text;
}

const kColour& widgetColourFor(bool focused) { return focused ? aWidgets::cFocusedColour : aWidgets::cDefocusedColour; }

// The label's colour states; "refocused" only where asked.
void widgetAddColourStates(kGuiText& text, bool withRefocused) {
  const kGuiTimeline focused = widgetAt0(kGuiActionList(widgetEmissive(cWidgetSelf, aWidgets::cFocusedColour)));
  text.insertState(kGuiInputButton::cFocusedState, focused, false);
  if (withRefocused) text.insertState(kGuiInputButton::cRefocusedState, focused, false);
  text.insertState(kGuiInputButton::cDefocusedState,
                   widgetAt0(kGuiActionList(widgetEmissive(cWidgetSelf, aWidgets::cDefocusedColour))), false);
}

kGuiPickable* widgetCreatePickable(kGuiPresentation& presentation, kGuiGroup& parent, const kVectorF3& extents) {
  kGuiPickable* pickable = presentation.createPickable(kToken());
  if (pickable == nullptr) return nullptr;
  pickable->setPickExtents(extents);
  parent.addChild(pickable);
  return pickable;
}

// What tells the square and the wide button apart.
struct tWidgetPushStyle {
  const char* modelDir;
  const kToken& animation;
  kVectorF3 textExtents;
  kVectorF3 pickExtents;
  bool textRefocused;    // the label has its own "refocused" state
  bool modelStartsAnim;  // the highlight timeline starts the animation and also serves "refocused"
};

kGuiInputButton* widgetCreatePushButton(kGuiPresentation& presentation, const kToken& label,
                                        const kGuiActionList& actions, bool focused, const kToken& name, bool extend,
                                        const tWidgetPushStyle& style) {
  kGuiInputButton* button = presentation.createInputButton(name);
  kGuiText* text = widgetCreateLabel(presentation, label, 1.0f, widgetColourFor(focused));
  kGuiModel* model = presentation.createModel(widgetGuiTemplate(style.modelDir, style.animation), kToken());
  if (button == nullptr || text == nullptr || model == nullptr) return nullptr;
  button->addChild(text);
  button->addChild(model);
  if (widgetCreatePickable(presentation, *button, style.pickExtents) == nullptr) return nullptr;
  const kToken& textName = text->getName();
  const kToken& modelName = model->getName();

  text->setExtentsCalculation(kGuiRenderable::eExtentsManual);
  text->setExtents(style.textExtents);
  text->setLocalTranslate(kVectorF3(0.0f, -0.1f, 0.0f));
  widgetAddColourStates(*text, style.textRefocused);

  // Focused, the highlight pulses with a two-second period.
  model->setLocalScale(kVectorF3(0.035f, 0.035f, 0.035f));
  kGuiTimeline pulse(2.0f);
  kGuiActionList start;
  if (style.modelStartsAnim) start.addAction(widgetPlayManually(cWidgetSelf, style.animation));
  start.addAction(widgetFraction(cWidgetSelf, 0.8f));
  start.addAction(widgetFractionTo(cWidgetSelf, 1.0f, 0.0f));
  pulse.addActionList(0.0f, start);
  pulse.addActionList(1.0f, kGuiActionList(widgetFractionTo(cWidgetSelf, 1.0f, 0.8f)));
  pulse.setTerminatingActionList(kGuiActionList(widgetRestart()));
  model->insertState(kGuiInputButton::cFocusedState, pulse, false);
  if (style.modelStartsAnim) model->insertState(kGuiInputButton::cRefocusedState, pulse, false);
  model->insertState(kGuiInputButton::cDefocusedState, widgetAt0(kGuiActionList(widgetFraction(cWidgetSelf, 1.0f))),
                     false);

  widgetAddPress(*button, widgetFollowedBy(actions, kGuiPlaySoundEffectAction(aWidgets::cSelectSound)), extend, false);

  const kToken& look = focused ? kGuiInputButton::cFocusedState : kGuiInputButton::cDefocusedState;
  kGuiActionList initial;
  initial.addAction(widgetSet(cWidgetSelf, kGuiProperties::focused(), focused));
  initial.addAction(widgetPlayManually(modelName, style.animation));
  initial.addAction(widgetEnter(modelName, look));
  initial.addAction(widgetSet(textName, kGuiProperties::visible(), true));
  initial.addAction(widgetEnter(textName, look));
  initial.addAction(widgetSet(cWidgetSelf, kGuiProperties::enabled(), true));
  initial.addAction(widgetSet(cWidgetSelf, kGuiProperties::focusable(), true));
  initial.addAction(
      widgetEnter(cWidgetSelf, focused ? kGuiInputButton::cRefocusedState : kGuiInputButton::cDefocusedState));
  button->insertState(aWidgets::cInitialState, widgetAt0(initial), true);

  // A switched-off button ticks no more, so the ring is put behind the plate here, where the
  // model still ticks once after it, not by the model's own state a tick later. Picking gives
  // focus without asking whether the button is on, so a locked one also stops being focusable.
  kGuiTimeline disabled = widgetStateOf(*button, kGuiInputButton::cDisabledState);
  kGuiActionList lock(widgetSet(textName, kGuiProperties::visible(), false),
                      widgetEnter(modelName, kGuiInputButton::cDefocusedState));
  lock.addAction(widgetPlayManually(modelName, style.animation));
  lock.addAction(widgetFraction(modelName, 1.0f));
  lock.addAction(widgetSet(cWidgetSelf, kGuiProperties::focused(), false));
  lock.addAction(widgetSet(cWidgetSelf, kGuiProperties::focusable(), false));
  lock.addAction(widgetSet(cWidgetSelf, kGuiProperties::enabled(), false));
  disabled.addActionList(0.0f, lock);
  button->insertState(kGuiInputButton::cDisabledState, disabled, false);
  return button;
}

}  // namespace

kGuiInputButton* aWidgets::createSquareButton(kGuiPresentation& presentation, const kToken& label,
                                              const kGuiActionList& actions, bool focused, const kToken& name,
                                              bool extend) {
  const tWidgetPushStyle style{
      "SQUAREBUTTON", cSquareButtonAnim, kVectorF3(2.0f, 0.01f, 2.0f), kVectorF3(2.5f, 0.001f, 2.5f), true, true};
  return widgetCreatePushButton(presentation, label, actions, focused, name, extend, style);
}

kGuiInputButton* aWidgets::createWideButton(kGuiPresentation& presentation, const kToken& label,
                                            const kGuiActionList& actions, bool focused, const kToken& name,
                                            bool extend) {
  const tWidgetPushStyle style{
      "WIDEBUTTON", cWideButtonAnim, kVectorF3(4.0f, 0.01f, 2.0f), kVectorF3(4.5f, 0.001f, 2.5f), false, false};
  return widgetCreatePushButton(presentation, label, actions, focused, name, extend, style);
}

void aWidgets::startLocked(kGuiInputButton& button) {
  const kGuiTimeline* disabled = button.getTimeline(kGuiInputButton::cDisabledState);
  if (disabled != nullptr) button.insertState(kGuiInputButton::cDisabledState, kGuiTimeline(*disabled), true);
}

kGuiInputButton* aWidgets::createCheckButton(kGuiPresentation& presentation, const kToken& name, const kToken& label,
                                             const kGuiActionList& actions, bool focused) {
  kGuiInputButton* button = presentation.createInputButton(name);
  kGuiModel* tick = presentation.createModel(widgetGuiTemplate("TOGGLE", cToggleAnim), kToken());
  // The square button's skeleton and clip on a taller plate of the check button's own: the label
  // sits below the plate's centre, and a square plate reaching down round it would run into the
  // main screen's hints.
  kAnimationTemplate plate = widgetGuiTemplate("SQUAREBUTTON", cSquareButtonAnim);
  plate.setMeshFilename(aWidgets::cGuiPath + kTokenPath(kString("CHECKBUTTON/CHECKBUTTON.NIF")));
  kGuiModel* model = presentation.createModel(plate, kToken());
  kGuiText* text = widgetCreateLabel(presentation, label, 1.0f, widgetColourFor(focused));
  if (button == nullptr || tick == nullptr || model == nullptr || text == nullptr) return nullptr;
  button->addToggleState(cOffState, true);
  button->addToggleState(cOnState, true);
  button->addChild(tick);
  button->addChild(model);
  button->addChild(text);

  tick->setLocalScale(kVectorF3(0.037f, 0.037f, 0.037f));
  tick->setLocalTranslate(kVectorF3(0.0f, -0.2f, 0.75f));
  tick->insertState(
      cOnState,
      widgetAt0(kGuiActionList(widgetPlayManually(cWidgetSelf, cToggleAnim), widgetFraction(cWidgetSelf, 0.0f))),
      false);
  tick->insertState(
      cOffState,
      widgetAt0(kGuiActionList(widgetPlayManually(cWidgetSelf, cToggleAnim), widgetFraction(cWidgetSelf, 1.0f))), true);

  model->setLocalScale(kVectorF3(0.035f, 0.035f, 0.035f));
  model->insertState(cInitialState,
                     widgetAt0(kGuiActionList(widgetPlayManually(cWidgetSelf, cSquareButtonAnim),
                                              widgetEnter(cWidgetSelf, focused ? kGuiInputButton::cFocusedState
                                                                               : kGuiInputButton::cDefocusedState))),
                     true);
  model->insertState(kGuiInputButton::cFocusedState, widgetAt0(kGuiActionList(widgetFraction(cWidgetSelf, 0.0f))),
                     false);
  model->insertState(kGuiInputButton::cDefocusedState, widgetAt0(kGuiActionList(widgetFraction(cWidgetSelf, 1.0f))),
                     false);

  text->setLocalTranslate(kVectorF3(0.0f, -0.5f, -1.2f));
  widgetAddColourStates(*text, true);

  // The toggle and its cue come before the caller's actions, so those read the new state.
  kGuiActionList toggle(kGuiToggleAction(cWidgetSelf, false), kGuiPlaySoundEffectAction(cToggleSound));
  for (u32 i = 0; i < actions.getActionCount(); ++i) toggle.addAction(actions.getAction(i));
  // A button made focused starts where its press is heard.
  widgetAddPress(*button, toggle, true, focused);

  kGuiTimeline pressed = widgetStateOf(*button, kGuiInputButton::cPressedState);
  pressed.setDuration(0.02f);
  button->insertState(kGuiInputButton::cPressedState, pressed, false);
  if (focused) button->setFocused(true, 0);
  if (widgetCreatePickable(presentation, *button, kVectorF3(2.5f, 0.001f, 2.3f)) == nullptr) return nullptr;
  return button;
}

kGuiInputButton* aWidgets::createDecreaseButton(kGuiPresentation& presentation, const kGuiActionList& actions) {
  kGuiInputButton* button = presentation.createInputButton(kToken());
  kGuiModel* model = presentation.createModel(widgetGuiTemplate("LEFT", cLeftAnim), kToken());
  if (button == nullptr || model == nullptr) return nullptr;
  button->addChild(model);
  model->setLocalTranslate(kVectorF3(0.0f, 0.1f, 0.0f));
  model->setLocalScale(kVectorF3(0.03f, 0.03f, 0.03f));

  // Pushed in (widgetFraction 0) while focused or forced; out and a little smaller otherwise.
  const kGuiActionList pushedIn(widgetPlayManually(cWidgetSelf, cLeftAnim), widgetFraction(cWidgetSelf, 0.0f),
                                widgetScaleTo(cWidgetSelf, 0.03f));
  model->insertState(
      kGuiInputButton::cPressedState,
      widgetAt0(kGuiActionList(widgetPlayManually(cWidgetSelf, cLeftAnim), widgetFraction(cWidgetSelf, 1.0f),
                               widgetScaleTo(cWidgetSelf, 0.03f), kGuiPlaySoundEffectAction(cToggleSound))),
      false);
  model->insertState(kGuiInputButton::cFocusedState, widgetAt0(pushedIn), false);
  model->insertState(kGuiInputButton::cRefocusedState, widgetAt0(pushedIn), false);
  model->insertState(kGuiInputButton::cDefocusedState,
                     widgetAt0(kGuiActionList(widgetPlayManually(cWidgetSelf, cLeftAnim),
                                              widgetFraction(cWidgetSelf, 1.0f), widgetScaleTo(cWidgetSelf, 0.025f))),
                     true);
  const kToken& modelName = model->getName();
  model->insertState(cForcePressState, widgetAt0(widgetFollowedBy(pushedIn, kGuiPlaySoundEffectAction(cToggleSound))),
                     false);

  widgetAddPress(*button, actions, true, false);
  button->insertState(kGuiInputButton::cDefocusedState, widgetStateOf(*button, kGuiInputButton::cDefocusedState), true);
  kGuiTimeline pressed = widgetStateOf(*button, kGuiInputButton::cPressedState);
  pressed.setDuration(0.2f);
  button->insertState(kGuiInputButton::cPressedState, pressed, false);
  kGuiTimeline forced(0.2f);
  forced.setTerminatingActionList(kGuiActionList(widgetEnter(cWidgetSelf, kGuiInputButton::cDefocusedState)));
  button->insertState(cForcePressState, forced, false);

  // Locked, the arrow hides, as a locked push button hides its label, and takes neither focus
  // nor presses. As with the push buttons, the model is set here, where it still ticks once
  // after the button switches off.
  kGuiTimeline disabled = widgetStateOf(*button, kGuiInputButton::cDisabledState);
  kGuiActionList lock(widgetPlayManually(modelName, cLeftAnim), widgetFraction(modelName, 1.0f),
                      widgetScaleTo(modelName, 0.025f));
  lock.addAction(widgetSet(modelName, kGuiProperties::visible(), false));
  lock.addAction(widgetSet(cWidgetSelf, kGuiProperties::focused(), false));
  lock.addAction(widgetSet(cWidgetSelf, kGuiProperties::focusable(), false));
  lock.addAction(widgetSet(cWidgetSelf, kGuiProperties::enabled(), false));
  disabled.addActionList(0.0f, lock);
  button->insertState(kGuiInputButton::cDisabledState, disabled, false);
  // Unlocked, it is back as built.
  kGuiActionList unlock(widgetSet(modelName, kGuiProperties::visible(), true),
                        widgetSet(cWidgetSelf, kGuiProperties::focusable(), true),
                        widgetSet(cWidgetSelf, kGuiProperties::enabled(), true));
  unlock.addAction(widgetEnter(cWidgetSelf, kGuiInputButton::cDefocusedState));
  button->insertState(cInitialState, widgetAt0(unlock), false);

  if (widgetCreatePickable(presentation, *button, kVectorF3(2.0f, 0.001f, 2.0f)) == nullptr) return nullptr;
  return button;
}

void aWidgets::lockArrow(kGuiInputButton& arrow, bool locked) {
  const kToken& state = locked ? kGuiInputButton::cDisabledState : cInitialState;
  const kGuiTimeline* timeline = arrow.getTimeline(state);
  if (timeline == nullptr || arrow.getInitialStateName() == state) return;
  // A switched-off arrow ticks no more: it is switched on to run its way back.
  if (!locked) arrow.setEnabled(true);
  arrow.insertState(state, kGuiTimeline(*timeline), true);
  arrow.handleState(state, kGuiNamedArgs());
}

kGuiSlider* aWidgets::createSliderButton(kGuiPresentation& presentation, const kToken& name, const kToken& label,
                                         const kGuiActionList& actions, bool focused, kGuiGroup*& group) {
  group = presentation.createGroup(kToken());
  kGuiText* text = widgetCreateLabel(presentation, label, 1.0f, widgetColourFor(focused));
  if (group == nullptr || text == nullptr) return nullptr;
  text->setLocalTranslate(kVectorF3(0.0f, -0.5f, 0.0f));
  group->addChild(text);
  const kToken& textName = text->getName();

  // Pointing at an arrow lights the label as focusing the slider does.
  kGuiInputButton* arrows[2] = {};
  for (s32 i = 0; i < 2; ++i) {
    const float step = i == 0 ? -0.1f : 0.1f;
    arrows[i] = createDecreaseButton(presentation,
                                     kGuiActionList(kGuiUpdateSliderAction(name, step, kGuiSlider::cChangedState,
                                                                           kGuiSlider::cCappedState, 0.0f, 1.0f)));
    if (arrows[i] == nullptr) return nullptr;
    kGuiTimeline focusing = widgetStateOf(*arrows[i], kGuiInputObject::cFocusingState);
    focusing.addActionList(0.0f,
                           kGuiActionList(widgetEmissive(textName, cFocusedColour), widgetScaleTo(textName, 1.0f)));
    arrows[i]->insertState(kGuiInputObject::cFocusingState, focusing, false);
    kGuiTimeline defocusing = widgetStateOf(*arrows[i], kGuiInputObject::cDefocusingState);
    defocusing.addActionList(0.0f,
                             kGuiActionList(widgetEmissive(textName, cDefocusedColour), widgetScaleTo(textName, 0.8f)));
    arrows[i]->insertState(kGuiInputObject::cDefocusingState, defocusing, true);
    group->addChild(arrows[i]);
  }
  arrows[0]->setLocalTranslate(kVectorF3(-4.0f, 0.0f, 0.0f));
  arrows[1]->setLocalTranslate(kVectorF3(4.0f, 0.0f, -0.1f));
  // A half turn about Y makes the decrease arrow point right.
  arrows[1]->setLocalRotate(kQuatF4(0.0f, std::sin(kMath::K_HALF_PI), 0.0f, std::cos(kMath::K_HALF_PI)));

  kGuiSlider* slider = presentation.createSlider(0.0f, 1.0f, 0.1f, 0, name);
  kGuiModel* bar = presentation.createModel(widgetGuiTemplate("SLIDER", cSliderAnim),
                                            kToken(kString(name.str()) + kString("Model")));
  if (slider == nullptr || bar == nullptr) return nullptr;
  group->addChild(slider);
  slider->addChild(bar);
  bar->setLocalScale(kVectorF3(0.03f, 0.03f, 0.03f));
  const kGuiActionList follow(
      widgetPlayManually(cWidgetSelf, cSliderAnim),
      kGuiInterpolatePropertyToPropertyAction(cWidgetSelf, kGuiProperties::animTimeFraction(), 0.2f, slider->getName(),
                                              kGuiProperties::slider(), kGuiActions::interpolatePropertyToDefaultY1(),
                                              kGuiActions::interpolatePropertyToDefaultY2(), false));
  bar->insertState(cUpdateState, widgetAt0(follow), false);
  kGuiActionList changed(actions);
  for (u32 i = 0; i < follow.getActionCount(); ++i) changed.addAction(follow.getAction(i));
  bar->insertState(kGuiSlider::cChangedState, widgetAt0(changed), false);

  // The framework's own move handling steps the value; these only push the matching arrow.
  kGuiEventHandler left(kGuiMoveEvent::name(), kGuiActionList(widgetEnter(arrows[0]->getName(), cForcePressState)));
  left.setArgumentFilter(kGuiParams::direction(), 0u);
  left.setPropertyFilter(kGuiProperties::focused(), true);
  kGuiEventHandler right(kGuiMoveEvent::name(), kGuiActionList(widgetEnter(arrows[1]->getName(), cForcePressState)));
  right.setArgumentFilter(kGuiParams::direction(), 1u);
  right.setPropertyFilter(kGuiProperties::focused(), true);

  kGuiTimeline focusedState = widgetStateOf(*slider, kGuiSlider::cFocusedState);
  focusedState.addEventHandler(left);
  focusedState.addEventHandler(right);
  focusedState.addActionList(
      0.0f,
      kGuiActionList(widgetEmissive(textName, cFocusedColour), widgetScaleTo(textName, 1.0f),
                     widgetSet(cWidgetSelf, kGuiProperties::alpha(), 1.0f), kGuiPlaySoundEffectAction(cFocusSound)));
  slider->insertState(kGuiSlider::cFocusedState, focusedState, false);
  kGuiTimeline refocusedState = widgetStateOf(*slider, kGuiSlider::cRefocusedState);
  refocusedState.addEventHandler(left);
  refocusedState.addEventHandler(right);
  refocusedState.addActionList(0.0f,
                               kGuiActionList(widgetEmissive(textName, cFocusedColour), widgetScaleTo(textName, 1.0f),
                                              widgetSet(cWidgetSelf, kGuiProperties::alpha(), 1.0f)));
  slider->insertState(kGuiSlider::cRefocusedState, refocusedState, focused);
  // An alpha of 8 draws fully opaque: renderables clamp it when they draw.
  kGuiTimeline defocusedState = widgetStateOf(*slider, kGuiSlider::cDefocusedState);
  defocusedState.addActionList(0.0f,
                               kGuiActionList(widgetEmissive(textName, cDefocusedColour), widgetScaleTo(textName, 0.8f),
                                              widgetSet(cWidgetSelf, kGuiProperties::alpha(), 8.0f)));
  slider->insertState(kGuiSlider::cDefocusedState, defocusedState, !focused);
  if (focused) slider->setFocused(true, 0);
  return slider;
}

kGuiInputButton* aWidgets::createDialogButton(kGuiPresentation& presentation, const kToken& label,
                                              const kToken& showEvent, const kToken& pressEvent,
                                              const kToken& hideEvent, bool focused) {
  kGuiInputButton* button = presentation.createInputButton(kToken());
  kGuiText* text = widgetCreateLabel(presentation, label, 33.0f, cWidgetWhite);
  kGuiModel* highlight = presentation.createModel(widgetGuiTemplate("CHOICESELECT", kToken()), kToken());
  if (button == nullptr || text == nullptr || highlight == nullptr) return nullptr;
  button->addChild(text);
  button->addChild(highlight);

  kGuiTimeline focusedState = widgetStateOf(*button, kGuiInputButton::cFocusedState);
  kGuiTimeline defocusedState = widgetStateOf(*button, kGuiInputButton::cDefocusedState);
  focusedState.addEventHandler(widgetPressHandler(kGuiActionList(kGuiFireEventAction(pressEvent, kGuiNamedArgs()))));
  if (!showEvent.isEmpty()) {
    const kGuiEventHandler show(showEvent, kGuiActionList(widgetSet(cWidgetSelf, kGuiProperties::visible(), true)));
    focusedState.addEventHandler(show);
    defocusedState.addEventHandler(show);
  }
  if (!hideEvent.isEmpty()) {
    const kGuiEventHandler hide(hideEvent, kGuiActionList(widgetSet(cWidgetSelf, kGuiProperties::visible(), false)));
    focusedState.addEventHandler(hide);
    defocusedState.addEventHandler(hide);
  }
  button->insertState(kGuiInputButton::cFocusedState, focusedState, focused);
  button->insertState(kGuiInputButton::cRefocusedState, focusedState, false);
  button->insertState(kGuiInputButton::cDefocusedState, defocusedState, !focused);
  if (focused) button->setFocused(true, 0);

  text->setExtentsCalculation(kGuiRenderable::eExtentsManual);
  text->setExtents(kVectorF3(110.0f, 0.0f, 33.0f));
  kGuiTimeline textFocused = widgetAt0(kGuiActionList(widgetSet(cWidgetSelf, kGuiProperties::alpha(), 1.0f)));
  kGuiTimeline textDefocused = widgetAt0(kGuiActionList(widgetSet(cWidgetSelf, kGuiProperties::alpha(), 0.6f)));
  if (!showEvent.isEmpty()) {
    // The show event carries the label.
    const kGuiEventHandler relabel(
        showEvent, kGuiActionList(kGuiSetPropertyToParameterAction(cWidgetSelf, kGuiProperties::string(),
                                                                   kGuiParams::propertyValue(), 0, 1.0f)));
    textFocused.addEventHandler(relabel);
    textDefocused.addEventHandler(relabel);
  }
  text->insertState(kGuiInputButton::cFocusedState, textFocused, focused);
  text->insertState(kGuiInputButton::cRefocusedState, textFocused, false);
  text->insertState(kGuiInputButton::cDefocusedState, textDefocused, !focused);

  highlight->setLocalScale(kVectorF3(7.3f, 7.3f, 7.3f));
  highlight->setLocalTranslate(kVectorF3(0.0f, -10.0f, 0.0f));
  kGuiTimeline glow(1.5f);
  glow.addActionList(0.0f, kGuiActionList(widgetAlphaTo(cWidgetSelf, 0.75f, 1.0f)));
  glow.addActionList(0.75f, kGuiActionList(widgetAlphaTo(cWidgetSelf, 0.75f, 0.2f)));
  glow.setTerminatingActionList(kGuiActionList(widgetRestart()));
  highlight->insertState(kGuiInputButton::cFocusedState, glow, focused);
  highlight->insertState(kGuiInputButton::cRefocusedState, glow, false);
  highlight->insertState(kGuiInputButton::cDefocusedState,
                         widgetAt0(kGuiActionList(widgetSet(cWidgetSelf, kGuiProperties::alpha(), 0.08f))), !focused);

  if (widgetCreatePickable(presentation, *button, kVectorF3(110.0f, 0.001f, 40.0f)) == nullptr) return nullptr;
  return button;
}

void aWidgets::addSliderSetHandler(kGuiTimeline& timeline, const kToken& event, const kToken& slider,
                                   const kToken& argument) {
  const kToken model(kString(slider.str()) + kString("Model"));
  timeline.addEventHandler(kGuiEventHandler(
      event, kGuiActionList(kGuiSetPropertyToParameterAction(slider, kGuiProperties::slider(), argument,
                                                             kGuiActions::setPropertyDefaultChannel(),
                                                             kGuiActions::setPropertyDefaultScalar()),
                            kGuiSetStateAction(model, cUpdateState, kGuiActions::setStateDefaultPropagate(),
                                               kGuiActions::setStateDefaultResetTime(),
                                               kGuiActions::setStateDefaultResetInterpolators()))));
}

void aWidgets::addCheckSetHandler(kGuiTimeline& timeline, const kToken& event, const kToken& button,
                                  const kToken& argument) {
  kGuiNamedArgs args;
  args.setArgumentValueToParameter(kGuiParams::toggleState(), argument);
  timeline.addEventHandler(
      kGuiEventHandler(event, kGuiActionList(kGuiAction(kGuiActions::setToggleStateName(), button, args))));
}
