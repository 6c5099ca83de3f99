#include "game/Presentations/aInGamePresentation.h"

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/GuiSystem/kGuiScene.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "game/Presentations/aMainMenuPresentationBuild.h"
#include "game/Presentations/aScreenBuild.h"
#include "game/Presentations/aWidgets.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"

const kToken aInGamePresentation::cPresentationName("ingame");
const kToken aInGamePresentation::cResumeEvent("resumeEvent");
const kToken aInGamePresentation::cQuitEvent("quitEvent");
const kToken aInGamePresentation::cMusicChangedEvent("musicChangedEvent");
const kToken aInGamePresentation::cEffectsChangedEvent("effectsChangedEvent");
const kToken aInGamePresentation::cInvertXChangedEvent("invertXChangedEvent");
const kToken aInGamePresentation::cInvertYChangedEvent("invertYChangedEvent");
const kToken aInGamePresentation::cVibrateChangedEvent("vibrateChangedEvent");
const kToken aInGamePresentation::cFocusEvent("focusEvent");
const kToken aInGamePresentation::cPlayerSetEvent("playerSetEvent");
const kToken aInGamePresentation::cMusicSetEvent("musicSetEvent");
const kToken aInGamePresentation::cEffectsSetEvent("effectsSetEvent");
const kToken aInGamePresentation::cInvertXSetEvent("invertXSetEvent");
const kToken aInGamePresentation::cInvertYSetEvent("invertYSetEvent");
const kToken aInGamePresentation::cVibrateSetEvent("vibrateSetEvent");
const kToken aInGamePresentation::cMusic("music");
const kToken aInGamePresentation::cEffects("effects");
const kToken aInGamePresentation::cInvertX("invertX");
const kToken aInGamePresentation::cInvertY("invertY");
const kToken aInGamePresentation::cVibrate("vibrate");
const kToken aInGamePresentation::cOnState("onState");
const kToken aInGamePresentation::cOffState("offState");
const kToken aInGamePresentation::cPhone("phone");
const kToken aInGamePresentation::cMainSlide("mainSlide");
const kToken aInGamePresentation::cSoundSlide("soundSlide");
const kToken aInGamePresentation::cControlsSlide("controlsSlide");
const kToken aInGamePresentation::cHintGroup("hintGroup");
const kToken aInGamePresentation::cPlayerText("playerText");
const kToken aInGamePresentation::cFocusState("focusState");
const kToken aInGamePresentation::cDefocusState("defocusState");
const kToken aInGamePresentation::cInitialState("initialState");
const kToken aInGamePresentation::cUpdateState("updateState");
const kToken aInGamePresentation::cPhoneAnimationName("phoneAnim");
const kToken aInGamePresentation::cPauseSound("PAUSE");
const kTokenPath aInGamePresentation::cSoundPath(kString("SOUNDS/MENU"));

namespace {

const kToken cInGameSelectGlyph(">");
const kToken cInGameBackGlyph("<");
const kToken cInGamePhoneSlideState("active");


kGuiInterpolatePropertyToAction<kVectorF3> inGameScaleTo(float duration, float scale) {
  return kGuiInterpolatePropertyToAction<kVectorF3>(
      kGuiAction::cTargetSelf, kGuiProperties::localScale(), duration, kVectorF3(scale, scale, scale),
      kGuiActions::interpolatePropertyToDefaultY1(), kGuiActions::interpolatePropertyToDefaultY2(),
      kGuiActions::interpolatePropertyToDefaultBezier());
}

kGuiPlayAnimationAction inGamePlayPhone() {
  return kGuiPlayAnimationAction(kGuiAction::cTargetSelf, aInGamePresentation::cPhoneAnimationName, false, false, true,
                                 kGuiActions::playAnimationDefaultTimeScale());
}

kGuiSetStateAction inGamePhoneTo(const kToken& state) {
  return kGuiSetStateAction(aInGamePresentation::cPhone, state, true, true, true);
}

// A page slide hidden and deaf until a button or the phone opens it.
kGuiSlide* inGamePage(kGuiPresentation& p, const kToken& name, float distance, bool enabled) {
  kGuiSlide* slide = p.createSlide(false, name);
  if (slide == nullptr) return nullptr;
  slide->setLocalTranslate(kVectorF3(0.0f, distance, 0.0f));
  slide->setVisible(false);
  slide->setEnabled(enabled);
  slide->setEventEnabled(false);
  return slide;
}

}  // namespace

aInGamePresentation::aInGamePresentation()
    : aBasePresentation(cPresentationName, aScreenBuild::sceneCamera(5000.0f), true) {}

void aInGamePresentation::initialise(s32 playerCount, bool controlsDisabled) {
  m_playerCount = playerCount;
  m_controlsDisabled = controlsDisabled;
}

bool aInGamePresentation::createPresentation() {
  m_presentation.getDefaultLayer()->setClearDepth(true);
  m_presentation.addAudioBank(cSoundPath);
  if (createPhoneSlide()) {
    createMainSlide();
    createSoundSlide();
    createControlsSlide();
    createHintSlide();
  }
  createCursorSlide();
  return true;
}

bool aInGamePresentation::createPhoneSlide() {
  kGuiSlide* slide = m_presentation.createSlide(false, kToken());
  kGuiModel* phone = m_presentation.createModel(aHudBuild::hudTemplate("PHONE", cPhoneAnimationName), cPhone);
  kLightDesc desc;
  desc.setType(eLightPoint);
  desc.setStrength(1.2f);
  kGuiLight* light = m_presentation.createLight(desc, kToken());
  if (slide == nullptr || phone == nullptr || light == nullptr) return false;
  slide->setLocalTranslate(kVectorF3(0.0f, 75.0f, 4.0f));
  slide->setLocalScale(kVectorF3(1.4f, 1.4f, 1.4f));

  // The pages follow the game's options whichever is open.
  kGuiTimeline options;
  aWidgets::addSliderSetHandler(options, cMusicSetEvent, aWidgets::cMusicSlider, cMusic);
  aWidgets::addSliderSetHandler(options, cEffectsSetEvent, aWidgets::cEffectsSlider, cEffects);
  aWidgets::addCheckSetHandler(options, cVibrateSetEvent, aWidgets::cVibrationButton, cVibrate);
  aWidgets::addCheckSetHandler(options, cInvertXSetEvent, aWidgets::cInvertXButton, cInvertX);
  aWidgets::addCheckSetHandler(options, cInvertYSetEvent, aWidgets::cInvertYButton, cInvertY);
  if (m_playerCount == 2)
    options.addEventHandler(kGuiEventHandler(
        cPlayerSetEvent, kGuiActionList(kGuiSetPropertyToParameterAction(
                             cPlayerText, kGuiProperties::string(), kGuiParams::propertyValue(),
                             kGuiActions::setPropertyDefaultChannel(), kGuiActions::setPropertyDefaultScalar()))));
  slide->insertState(cInGamePhoneSlideState, options, true);

  light->setTintAmbient(kColour::BLACK);
  light->setTintSpecular(kColour::BLACK);
  light->setTintEmissive(kColour::BLACK);
  light->setLocalTranslate(kVectorF3(-80.0f, -20.0f, 200.0f));
  slide->addChild(light);

  // Collapsed until opened: it grows, opens halfway, then shows the main page and hints.
  phone->setLocalScale(kVectorF3(0.01f, 0.01f, 0.01f));
  kGuiTimeline focus;
  focus.addActionList(0.0f, kGuiActionList(inGameScaleTo(0.5f, 1.0f), kGuiPlaySoundEffectAction(cPauseSound)));
  focus.addActionList(0.5f, kGuiActionList(inGamePlayPhone(), aHudBuild::interpolate(kGuiProperties::animTimeFraction(),
                                                                                    0.6f, 0.5f)));
  focus.addActionList(1.0f, kGuiActionList(kGuiActivateSlideAction(cMainSlide, false, true, true, true, false),
                                           aMainMenuBuild::set(cHintGroup, kGuiProperties::visible(), true)));
  phone->insertState(cFocusState, focus, false);
  // Closing: the page and hints go at once, the phone shuts and shrinks, then the owner hears.
  kGuiTimeline defocus;
  kGuiActionList close(inGamePlayPhone(), aHudBuild::interpolate(kGuiProperties::animTimeFraction(), 0.6f, 0.0f),
                       kGuiDeactivateSlideAction(cMainSlide, true, true, true),
                       aMainMenuBuild::set(cHintGroup, kGuiProperties::visible(), false));
  close.addAction(kGuiPlaySoundEffectAction(cPauseSound));
  defocus.addActionList(0.0f, close);
  defocus.addActionList(0.6f, kGuiActionList(inGameScaleTo(0.5f, 0.01f)));
  defocus.addActionList(1.0f, kGuiActionList(aMainMenuBuild::fire(cResumeEvent)));
  defocus.addEventHandler(kGuiEventHandler(cFocusEvent, kGuiActionList(inGamePhoneTo(cFocusState))));
  phone->insertState(cDefocusState, defocus, true);
  slide->addChild(phone);
  return true;
}

void aInGamePresentation::addBack(kGuiSlide& slide, const kGuiActionList& actions) {
  kGuiEventHandler back(kGuiPressEvent::name(), actions);
  back.setArgumentFilter(kGuiParams::button(), kGuiPressEvent::back());
  kGuiTimeline timeline;
  timeline.addEventHandler(back);
  slide.insertState(cInitialState, timeline, true);
}

void aInGamePresentation::createMainSlide() {
  kGuiSlide* slide = inGamePage(m_presentation, cMainSlide, 20.0f, false);
  if (slide == nullptr) return;
  addBack(*slide, kGuiActionList(inGamePhoneTo(cDefocusState)));
  const struct {
    const kToken& label;
    kVectorF3 at;
    kGuiActionList actions;
    bool enabled;
  } buttons[] = {
      {INGAME_MENU_RESUME, kVectorF3(-2.75f, 0.0f, 2.75f), kGuiActionList(inGamePhoneTo(cDefocusState)), true},
      {INGAME_MENU_QUIT, kVectorF3(2.75f, 0.0f, 2.75f), kGuiActionList(aMainMenuBuild::fire(cQuitEvent)), true},
      {INGAME_MENU_SOUND, kVectorF3(-2.75f, 0.0f, -2.75f),
       kGuiActionList(aMainMenuBuild::closeSlide(cMainSlide), aMainMenuBuild::openSlide(cSoundSlide)), true},
      {INGAME_MENU_CONTROLS, kVectorF3(2.75f, 0.0f, -2.75f),
       kGuiActionList(aMainMenuBuild::closeSlide(cMainSlide), aMainMenuBuild::openSlide(cControlsSlide)), !m_controlsDisabled},
  };
  for (const auto& b : buttons) {
    kGuiInputButton* button = aWidgets::createSquareButton(m_presentation, getTranslationText(b.label), b.actions,
                                                           false, kToken(), true);
    if (button == nullptr) continue;
    button->setLocalTranslate(b.at);
    button->setLocalScale(kVectorF3(1.15f, 1.15f, 1.15f));
    if (!b.enabled) aWidgets::startLocked(*button);
    slide->addChild(button);
  }
}

void aInGamePresentation::createSoundSlide() {
  kGuiSlide* slide = inGamePage(m_presentation, cSoundSlide, 18.0f, true);
  if (slide == nullptr) return;
  addBack(*slide, kGuiActionList(aMainMenuBuild::closeSlide(cSoundSlide), aMainMenuBuild::openSlide(cMainSlide)));
  const aScreenBuild::tOptionControl sliders[] = {
      {aWidgets::cMusicSlider, MAIN_MENU_OPTIONS_MUSIC_VOLUME, cMusicChangedEvent, cMusic, kVectorF3(0.0f, 0.0f, 3.0f)},
      {aWidgets::cEffectsSlider, MAIN_MENU_OPTIONS_EFFECTS_VOLUME, cEffectsChangedEvent, cEffects,
       kVectorF3(0.0f, 0.0f, -3.0f)}};
  aScreenBuild::addOptionSliders(m_presentation, *this, *slide, sliders, 2, kGuiActionList());
}

void aInGamePresentation::createControlsSlide() {
  kGuiSlide* slide = inGamePage(m_presentation, cControlsSlide, 20.0f, true);
  if (slide == nullptr) return;
  addBack(*slide, kGuiActionList(aMainMenuBuild::closeSlide(cControlsSlide), aMainMenuBuild::openSlide(cMainSlide)));
  const aScreenBuild::tOptionControl checks[] = {
      {aWidgets::cInvertXButton, MAIN_MENU_OPTIONS_INVERT_X, cInvertXChangedEvent, cInvertX,
       kVectorF3(-2.75f, 0.0f, 2.75f)},
      {aWidgets::cInvertYButton, MAIN_MENU_OPTIONS_INVERT_Y, cInvertYChangedEvent, cInvertY,
       kVectorF3(2.75f, 0.0f, 2.75f)},
      {aWidgets::cVibrationButton, MAIN_MENU_OPTIONS_VIBRATE, cVibrateChangedEvent, cVibrate,
       kVectorF3(-2.75f, 0.0f, -2.75f)},
  };
  aScreenBuild::addOptionChecks(m_presentation, *this, *slide, checks, 3, 1.15f);
}

void aInGamePresentation::createHintSlide() {
  kGuiSlide* slide = m_presentation.createSlide(false, kToken());
  kGuiCamera* camera = m_presentation.createCamera(aScreenBuild::hintCamera(), kToken());
  if (slide == nullptr || camera == nullptr) return;
  slide->addChild(camera);
  const kToken layer = aScreenBuild::addLayer(m_presentation, *slide);
  kGuiGroup* group = m_presentation.createGroup(cHintGroup);
  if (layer.isEmpty() || group == nullptr) return;
  group->setVisible(false);
  slide->addChild(group);
  if (m_playerCount == 2) {
    if (kGuiText* player = m_presentation.createText(aWidgets::cFontTexturePath, aWidgets::cFontTemplatePath,
                                                     cPlayerText)) {
      player->setTextSize(2.0f);
      player->setTintEmissive(kColour::CYAN);
      player->setLocalTranslate(kVectorF3(0.0f, 20.0f, 14.0f));
      group->addChild(player);
    }
  }
  const kString select = kString(getTranslationText(MAIN_MENU_SELECT)) + " " + cInGameSelectGlyph.str();
  const kString back = kString(cInGameBackGlyph.str()) + " " + kString(getTranslationText(MAIN_MENU_BACK));
  aScreenBuild::addHint(m_presentation, *group, layer, select, kVectorF3(8.0f, 20.0f, -15.0f),
                        kVectorF3(8.1f, 20.5f, -15.1f), 2.5f, 2.5f);
  aScreenBuild::addHint(m_presentation, *group, layer, back, kVectorF3(-8.0f, 20.0f, -15.0f),
                        kVectorF3(-7.9f, 20.5f, -15.1f), 2.5f, 2.5f);
}
