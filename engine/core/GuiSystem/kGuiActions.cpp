#include "engine/core/GuiSystem/kGuiActions.h"

#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/Math/kMath.h"

#define QV_GUI_ACTION_NAME(accessor, text)  \
  const kToken& kGuiActions::accessor() {   \
    static const kToken s_token(text);      \
    return s_token;                         \
  }

QV_GUI_ACTION_NAME(activateSlideName, "activateSlide")
QV_GUI_ACTION_NAME(deactivateSlideName, "deactivateSlide")
QV_GUI_ACTION_NAME(enableToggleStateName, "enableToggleState")
QV_GUI_ACTION_NAME(fireEventName, "fireEvent")
QV_GUI_ACTION_NAME(interpolatePropertyToName, "interpolatePropertyTo")
QV_GUI_ACTION_NAME(moveFocusName, "moveFocus")
QV_GUI_ACTION_NAME(pickObjectName, "pickObject")
QV_GUI_ACTION_NAME(playAnimationName, "playAnimation")
QV_GUI_ACTION_NAME(playMusicName, "playMusic")
QV_GUI_ACTION_NAME(playSoundEffectName, "playSoundEffect")
QV_GUI_ACTION_NAME(setPropertyName, "setProperty")
QV_GUI_ACTION_NAME(setStateName, "setState")
QV_GUI_ACTION_NAME(setToggleStateName, "setToggleState")
QV_GUI_ACTION_NAME(toggleName, "toggle")
QV_GUI_ACTION_NAME(updateSliderPropertyName, "updateSliderProperty")

#undef QV_GUI_ACTION_NAME

const kTokenPath& kGuiActions::playMusicDefaultStreamName() {
  static const kTokenPath s_empty;
  return s_empty;
}

namespace {

typedef kGuiActionDef::tMemberCallback tGuiCallback;

kGuiActionDef kGuiActionsStart(const kToken& name, tGuiCallback callback) { return kGuiActionDef(name, callback); }

kGuiActionDef kGuiActionsBuildActivateSlide() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::activateSlideName(), &kiGuiActionPuppet::actionActivateSlide);
  d.addRequiredArgument(kGuiParams::slide());
  d.addDefaultArgument(kGuiParams::state(), kToken::EMPTY);
  d.addDefaultArgument(kGuiParams::reinit(), kGuiActions::activateSlideDefaultReinit());
  d.addDefaultArgument(kGuiParams::visible(), kGuiActions::activateSlideDefaultVisible());
  d.addDefaultArgument(kGuiParams::enabled(), kGuiActions::activateSlideDefaultEnabled());
  d.addDefaultArgument(kGuiParams::eventEnabled(), kGuiActions::activateSlideDefaultEventEnabled());
  d.addDefaultArgument(kGuiParams::modal(), kGuiActions::activateSlideDefaultModal());
  return d;
}

kGuiActionDef kGuiActionsBuildDeactivateSlide() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::deactivateSlideName(), &kiGuiActionPuppet::actionDeactivateSlide);
  d.addRequiredArgument(kGuiParams::slide());
  d.addDefaultArgument(kGuiParams::state(), kToken::EMPTY);
  d.addDefaultArgument(kGuiParams::hide(), kGuiActions::deactivateSlideDefaultHide());
  d.addDefaultArgument(kGuiParams::disabled(), kGuiActions::deactivateSlideDefaultDisabled());
  d.addDefaultArgument(kGuiParams::eventDisabled(), kGuiActions::deactivateSlideDefaultEventDisabled());
  return d;
}

kGuiActionDef kGuiActionsBuildEnableToggleState() {
  kGuiActionDef d =
      kGuiActionsStart(kGuiActions::enableToggleStateName(), &kiGuiActionPuppet::actionEnableToggleState);
  d.addRequiredArgument(kGuiParams::toggleState());
  d.addRequiredArgument(kGuiParams::enabled());
  return d;
}

kGuiActionDef kGuiActionsBuildFireEvent() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::fireEventName(), &kiGuiActionPuppet::actionFireEvent);
  d.addRequiredArgument(kGuiParams::eventName());
  return d;
}

// The curve arguments the two interpolations share.
void kGuiActionsAddCurve(kGuiActionDef& d) {
  d.addDefaultArgument(kGuiParams::bezier(), kGuiActions::interpolatePropertyToDefaultBezier());
  d.addDefaultArgument(kGuiParams::Y1(), kGuiActions::interpolatePropertyToDefaultY1());
  d.addDefaultArgument(kGuiParams::Y2(), kGuiActions::interpolatePropertyToDefaultY2());
}

kGuiActionDef kGuiActionsBuildInterpolatePropertyTo() {
  kGuiActionDef d =
      kGuiActionsStart(kGuiActions::interpolatePropertyToName(), &kiGuiActionPuppet::actionInterpolatePropertyTo);
  d.addRequiredArgument(kGuiParams::propertyName());
  d.addRequiredArgument(kGuiParams::duration());
  d.addRequiredArgument(kGuiParams::propertyValue());
  kGuiActionsAddCurve(d);
  return d;
}

kGuiActionDef kGuiActionsBuildInterpolatePropertyBy() {
  kGuiActionDef d = kGuiActionsStart(kToken("interpolatePropertyBy"), &kiGuiActionPuppet::actionInterpolatePropertyBy);
  d.addRequiredArgument(kGuiParams::propertyName());
  d.addRequiredArgument(kGuiParams::duration());
  d.addRequiredArgument(kGuiParams::delta());
  kGuiActionsAddCurve(d);
  return d;
}

kGuiActionDef kGuiActionsBuildMoveFocus() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::moveFocusName(), &kiGuiActionPuppet::actionMoveFocus);
  d.addRequiredArgument(kGuiParams::direction());
  d.addDefaultArgument(kGuiParams::channel(), u32(0));
  return d;
}

kGuiActionDef kGuiActionsBuildPickObject() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::pickObjectName(), &kiGuiActionPuppet::actionPickObject);
  d.addRequiredArgument(kGuiParams::picked());
  d.addDefaultArgument(kGuiParams::channel(), u32(0));
  return d;
}

kGuiActionDef kGuiActionsBuildPlayAnimation() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::playAnimationName(), &kiGuiActionPuppet::actionPlayAnimation);
  d.addRequiredArgument(kGuiParams::animationName());
  d.addDefaultArgument(kGuiParams::reset(), true);
  d.addDefaultArgument(kGuiParams::loop(), false);
  d.addDefaultArgument(kGuiParams::manual(), kGuiActions::playAnimationDefaultManual());
  d.addDefaultArgument(kGuiParams::timeScale(), kGuiActions::playAnimationDefaultTimeScale());
  return d;
}

kGuiActionDef kGuiActionsBuildPlayMusic() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::playMusicName(), &kiGuiActionPuppet::actionPlayMusic);
  d.addDefaultArgument(kGuiParams::streamName(), kGuiActions::playMusicDefaultStreamName());
  d.addDefaultArgument(kGuiParams::loop(), kGuiActions::playMusicDefaultLoop());
  d.addDefaultArgument(kGuiParams::ambient(), kGuiActions::playMusicDefaultAmbient());
  return d;
}

kGuiActionDef kGuiActionsBuildPlaySoundEffect() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::playSoundEffectName(), &kiGuiActionPuppet::actionPlaySoundEffect);
  d.addDefaultArgument(kGuiParams::cueName(), kGuiActions::playSoundEffectDefaultCueName());
  return d;
}

kGuiActionDef kGuiActionsBuildSetProperty() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::setPropertyName(), &kiGuiActionPuppet::actionSetProperty);
  d.addRequiredArgument(kGuiParams::propertyName());
  d.addRequiredArgument(kGuiParams::propertyValue());
  d.addDefaultArgument(kGuiParams::channel(), kGuiActions::setPropertyDefaultChannel());
  d.addDefaultArgument(kGuiParams::scalar(), kGuiActions::setPropertyDefaultScalar());
  return d;
}

kGuiActionDef kGuiActionsBuildSetState() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::setStateName(), &kiGuiActionPuppet::actionSetState);
  d.addDefaultArgument(kGuiParams::propagate(), kGuiActions::setStateDefaultPropagate());
  d.addDefaultArgument(kGuiParams::resetTime(), kGuiActions::setStateDefaultResetTime());
  d.addDefaultArgument(kGuiParams::resetInterpolators(), kGuiActions::setStateDefaultResetInterpolators());
  return d;
}

kGuiActionDef kGuiActionsBuildSetToggleState() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::setToggleStateName(), &kiGuiActionPuppet::actionSetToggleState);
  d.addRequiredArgument(kGuiParams::toggleState());
  return d;
}

kGuiActionDef kGuiActionsBuildToggle() {
  kGuiActionDef d = kGuiActionsStart(kGuiActions::toggleName(), &kiGuiActionPuppet::actionToggle);
  d.addDefaultArgument(kGuiParams::toggleBackward(), kGuiActions::toggleDefaultToggleBackward());
  return d;
}

kGuiActionDef kGuiActionsBuildUpdateSliderProperty() {
  kGuiActionDef d =
      kGuiActionsStart(kGuiActions::updateSliderPropertyName(), &kiGuiActionPuppet::actionUpdateSliderProperty);
  d.addRequiredArgument(kGuiParams::delta());
  d.addRequiredArgument(kGuiParams::changedState());
  d.addDefaultArgument(kGuiParams::minimum(), -kMath::K_FLOAT_MAX);
  d.addDefaultArgument(kGuiParams::maximum(), kMath::K_FLOAT_MAX);
  return d;
}

}  // namespace

const kGuiActionDef kGuiActions::cDefinitionActivateSlide = kGuiActionsBuildActivateSlide();
const kGuiActionDef kGuiActions::cDefinitionDeactivateSlide = kGuiActionsBuildDeactivateSlide();
const kGuiActionDef kGuiActions::cDefinitionEnableToggleState = kGuiActionsBuildEnableToggleState();
const kGuiActionDef kGuiActions::cDefinitionFireEvent = kGuiActionsBuildFireEvent();
const kGuiActionDef kGuiActions::cDefinitionInterpolatePropertyTo = kGuiActionsBuildInterpolatePropertyTo();
const kGuiActionDef kGuiActions::cDefinitionInterpolatePropertyBy = kGuiActionsBuildInterpolatePropertyBy();
const kGuiActionDef kGuiActions::cDefinitionMoveFocus = kGuiActionsBuildMoveFocus();
const kGuiActionDef kGuiActions::cDefinitionPickObject = kGuiActionsBuildPickObject();
const kGuiActionDef kGuiActions::cDefinitionPlayAnimation = kGuiActionsBuildPlayAnimation();
const kGuiActionDef kGuiActions::cDefinitionPlayMusic = kGuiActionsBuildPlayMusic();
const kGuiActionDef kGuiActions::cDefinitionPlaySoundEffect = kGuiActionsBuildPlaySoundEffect();
const kGuiActionDef kGuiActions::cDefinitionSetProperty = kGuiActionsBuildSetProperty();
const kGuiActionDef kGuiActions::cDefinitionSetState = kGuiActionsBuildSetState();
const kGuiActionDef kGuiActions::cDefinitionSetToggleState = kGuiActionsBuildSetToggleState();
const kGuiActionDef kGuiActions::cDefinitionToggle = kGuiActionsBuildToggle();
const kGuiActionDef kGuiActions::cDefinitionUpdateSliderProperty = kGuiActionsBuildUpdateSliderProperty();
