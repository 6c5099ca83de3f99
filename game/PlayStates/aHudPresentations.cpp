// The story and flying-level HUDs; the arcade HUD is in aArcadeHudPresentation.cpp.
#include "game/PlayStates/aHudPresentations.h"

#include <cmath>

#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/Math/kQuatF4.h"
#include "game/PlayStates/aHudPresentationBuild.h"

using namespace aHudBuild;

const kToken aHudPresentation::cPresentationName("hud");
const kToken aHudPresentation::cHealthEvent("healthEvent");
const kToken aHudPresentation::cHealthPulseEvent("healthPulseEvent");
const kToken aHudPresentation::cFadeInEvent("fadeInEvent");
const kToken aHudPresentation::cFadeOutEvent("fadeOutEvent");
const kToken aHudPresentation::cReticuleEvent("reticleEvent");
const kToken aHudPresentation::cShowReticuleEvent("showReticleEvent");
const kToken aHudPresentation::cShowNonReticuleEvent("showNonReticleEvent");
const kToken aHudPresentation::cFuelEvent("fuelEvent");
const kToken aHudPresentation::cCollectsEvent("collectsEvent");
const kToken aHudPresentation::cMaxCollectsEvent("maxCollectsEvent");
const kToken aHudPresentation::cShowCollectsEvent("showCollectsEvent");
const kToken aHudPresentation::cShowSpeechEvent("showSpeechEvent");
const kToken aHudPresentation::cTextSpeechEvent("textSpeechEvent");
const kToken aHudPresentation::cTutEvent("tutEvent");
const kToken aHudPresentation::cHideTutEvent("hideTutEvent");
const kToken aHudPresentation::cHintEvent("hintEvent");
const kToken aHudPresentation::cHideHintEvent("hideHintEvent");
const kToken aHudPresentation::cVisibleEvent("visibleEvent");

const kToken aSkarrowHudPresentation::cPresentationName("skarrowHud");
const kToken aSkarrowHudPresentation::cFadeInEvent("fadeInEvent");
const kToken aSkarrowHudPresentation::cFadeOutEvent("fadeOutEvent");
const kToken aSkarrowHudPresentation::cHealthEvent("skarrowHealthEvent");
const kToken aSkarrowHudPresentation::cReticleEvent("reticleUpdateEvent");
const kToken aSkarrowHudPresentation::cLockOnEvent("lockOnEvent");
const kToken aSkarrowHudPresentation::cLockOffEvent("lockOffEvent");
const kToken aSkarrowHudPresentation::cCollectsEvent("collectsEvent");
const kToken aSkarrowHudPresentation::cMaxCollectsEvent("maxCollectsEvent");
const kToken aSkarrowHudPresentation::cShowCollectsEvent("showCollectsEvent");
const kToken aSkarrowHudPresentation::cTutEvent("tutEvent");
const kToken aSkarrowHudPresentation::cHideTutEvent("hideTutEvent");

namespace {

const kToken cHealthAnimationName("healthAnim");
const kToken cFuelAnimationName("fuleAnim");
const kToken cSpeechAnimationName("speechAnim");
const kToken cReticuleAnimationName("p1ReticleAnim");
const kToken cSkarrowHealthAnimationName("skarrowHealthAnim");

// The main layout: a column 0.4 of the screen wide (wider on 16:9) and high.
kGuiLayout* createHudMainLayout(kGuiPresentation& p, kGuiSlide& slide) {
  kGuiLayout* layout = p.createLayout(1, kToken());
  if (layout == nullptr) return nullptr;
  layout->setObjectSize(kGuiSize(kGuiAbsolute(0.4f * backBufferWidth() * widescreenScale()), kGuiActual(),
                                 kGuiAbsolute(0.4f * backBufferHeight())));
  slide.addChild(layout);
  return layout;
}

// The default light is off; the default layer clears depth over the level.
void prepareHudDefaults(kGuiPresentation& p, bool hideLight) {
  p.getDefaultLight()->setEnabled(false);
  if (hideLight) p.getDefaultLight()->setVisible(false);
  p.getDefaultLayer()->setClearDepth(true);
}

// A gauge's fraction follows the event's value over the time.
kGuiEventHandler hudGaugeHandler(const kToken& event, const kToken& animation, float duration) {
  return kGuiEventHandler(event, kGuiActionList(playManually(animation), copyOver(kGuiProperties::animTimeFraction(),
                                                                                  duration, kGuiParams::propertyValue())));
}

kGuiEventHandler hudLockHandler(const kToken& event, const kToken& animation, float fraction) {
  return kGuiEventHandler(event,
                          kGuiActionList(playManually(animation), interpolate(kGuiProperties::animTimeFraction(), 0.2f,
                                                                              fraction)));
}

kGuiEventHandler hudShowHandler(const kToken& event, bool visible) {
  return kGuiEventHandler(event, kGuiActionList(set(kGuiProperties::visible(), visible)));
}

kLightDesc hudPointLight(float strength, float radius) {
  kLightDesc desc;
  desc.setType(eLightPoint);
  desc.setStrength(strength);
  if (radius > 0.0f) desc.setRadius(radius);
  return desc;
}

}  // namespace

aHudPresentation::aHudPresentation() : aBasePresentation(cPresentationName, hudCamera(), false) {}

bool aHudPresentation::createPresentation() {
  kGuiPresentation& p = m_presentation;
  prepareHudDefaults(p, false);

  // The reticle and its non-targeting shape, placed by the reticle event.
  kToken reticleLayer;
  kGuiSlide* reticleSlide = createReticleSlide(p, reticleLayer);
  kGuiGroup* reticle = createReticleGroup(p, cReticuleEvent, true);
  kGuiModel* targeting = p.createModel(hudTemplate("P1RETICLE"), kToken());
  kGuiModel* nonTargeting = p.createModel(hudTemplate("NONRETICLE"), kToken());
  if (reticleSlide == nullptr || reticle == nullptr || targeting == nullptr || nonTargeting == nullptr) return false;
  reticleSlide->addChild(reticle);
  targeting->setLayerName(reticleLayer);
  insert(*targeting, cInitialState,
         handlers({hudShowHandler(cShowReticuleEvent, true), hudShowHandler(cShowNonReticuleEvent, false)}));
  reticle->addChild(targeting);
  nonTargeting->setLayerName(reticleLayer);
  nonTargeting->setVisible(false);
  insert(*nonTargeting, cInitialState,
         handlers({hudShowHandler(cShowNonReticuleEvent, true), hudShowHandler(cShowReticuleEvent, false)}));
  reticle->addChild(nonTargeting);

  kGuiSlide* slide = p.createSlide(false, kToken());
  if (slide == nullptr) return false;
  slide->setLocalTranslate(kVectorF3(0.0f, 200.0f, 0.0f));
  kGuiLayout* layout = createHudMainLayout(p, *slide);
  if (layout == nullptr) return false;
  insert(*layout, cInitialState,
         handlers({kGuiEventHandler(cVisibleEvent, kGuiActionList(copy(kGuiProperties::visible(),
                                                                      kGuiParams::visible())))}));

  // Health: the gauge wobbles while health is low; each state hears only its own pulse value.
  kGuiLayer* healthLayer = p.createLayer(kToken());
  if (healthLayer == nullptr) return false;
  healthLayer->setClearDepth(true);
  slide->addChild(healthLayer);
  kGuiLight* healthLight =
      createLayerLight(p, hudPointLight(2.0f, 1000.0f), healthLayer->getName(), kVectorF3(2.0f, -10.0f, 2.0f), true);
  kGuiModel* health = p.createModel(hudTemplate("HEALTH", cHealthAnimationName), kToken());
  kGuiGroup* healthGroup = p.createGroup(kToken());
  if (healthLight == nullptr || health == nullptr || healthGroup == nullptr) return false;
  health->setLayerName(healthLayer->getName());
  health->setCellAlignmentMask(5);
  setManualExtents(*health, kVectorF3(6.0f, 1.5f, 8.5f));
  health->setAlpha(1.0f);
  health->setObjectUniformScale(true);
  const kGuiEventHandler healthRatio = hudGaugeHandler(cHealthEvent, cHealthAnimationName, 0.4f);
  kGuiTimeline steady = handlers(
      {healthRatio, onFiltered(cHealthPulseEvent, kGuiParams::propertyValue(), true,
                               kGuiActionList(enter(cVisibleState, true, true, false)))});
  steady.addActionList(0.0f, kGuiActionList(set(kGuiProperties::localRotate(), kQuatF4::identity())));
  insert(*health, cInitialState, steady);
  // A tilt of 0.03 pi in the screen plane and back, over and over.
  const float half = -0.03f * 3.14159265f * 0.5f;
  kGuiTimeline wobble(0.4f);
  wobble.addEventHandler(healthRatio);
  wobble.addEventHandler(onFiltered(cHealthPulseEvent, kGuiParams::propertyValue(), false,
                                    kGuiActionList(enter(cInitialState, true, true, false))));
  wobble.addActionList(0.0f, kGuiActionList(kGuiInterpolatePropertyToAction<kQuatF4>(
                                 self(), kGuiProperties::localRotate(), 0.2f,
                                 kQuatF4(0.0f, std::sin(half), 0.0f, std::cos(half)),
                                 kGuiActions::interpolatePropertyToDefaultY1(),
                                 kGuiActions::interpolatePropertyToDefaultY2(),
                                 kGuiActions::interpolatePropertyToDefaultBezier())));
  wobble.addActionList(0.2f, kGuiActionList(kGuiInterpolatePropertyToAction<kQuatF4>(
                                 self(), kGuiProperties::localRotate(), 0.2f, kQuatF4::identity(),
                                 kGuiActions::interpolatePropertyToDefaultY1(),
                                 kGuiActions::interpolatePropertyToDefaultY2(),
                                 kGuiActions::interpolatePropertyToDefaultBezier())));
  wobble.setTerminatingActionList(kGuiActionList(enter(cVisibleState)));
  insert(*health, cVisibleState, wobble);
  layout->addChild(health);
  healthGroup->setCellAlignmentMask(5);
  setHeightFraction(*healthGroup, 0.19f);
  healthGroup->addChild(healthLight);
  healthGroup->addChild(health);
  layout->addChild(healthGroup);

  kGuiGroup* tutorial = createTutorialGroup(p, cTutEvent, cHideTutEvent);
  if (tutorial == nullptr) return false;
  layout->addChild(tutorial);

  kGuiModel* fuel = p.createModel(hudTemplate("FUEL", cFuelAnimationName), kToken());
  if (fuel == nullptr) return false;
  fuel->setVisible(false);
  fuel->setCellAlignmentMask(6);
  setManualExtents(*fuel, kVectorF3(7.0f, 1.5f, 4.5f));
  setHeightFraction(*fuel, 0.12f);
  insert(*fuel, cInitialState,
         handlers({kGuiEventHandler(cFuelEvent,
                                    kGuiActionList(playManually(cFuelAnimationName),
                                                   copy(kGuiProperties::animTimeFraction(), kGuiParams::propertyValue()),
                                                   copy(kGuiProperties::visible(), kGuiParams::visible())))}));
  layout->addChild(fuel);

  kGuiLayer* counterLayer = p.createLayer(kToken());
  if (counterLayer == nullptr) return false;
  counterLayer->setClearDepth(true);
  slide->addChild(counterLayer);
  kGuiLight* counterLight =
      createLayerLight(p, hudPointLight(4.0f, 1000.0f), counterLayer->getName(), kVectorF3(0.0f, -10.0f, -10.0f), true);
  if (counterLight == nullptr) return false;
  addCounterGroup(p, *layout, *counterLight, counterLayer->getName(), cCollectsEvent, cMaxCollectsEvent,
                  cShowCollectsEvent);

  // Speech: a bubble behind one line of dialogue.
  kGuiText* speechText = createText(p, cPlaceholderText, 40.0f);
  kGuiModel* bubble = p.createModel(hudTemplate("SPEECH", cSpeechAnimationName), kToken());
  kGuiGroup* speech = p.createGroup(kToken());
  if (speechText == nullptr || bubble == nullptr || speech == nullptr) return false;
  speechText->setTextAlignmentMask(5);
  speechText->setTintEmissive(kColour::WHITE);
  setManualExtents(*speechText, kVectorF3(221.5f, 10.0f, 60.0f));
  speechText->setObjectUniformScale(true);
  insert(*speechText, cInitialState,
         handlers({kGuiEventHandler(cTextSpeechEvent, kGuiActionList(copy(kGuiProperties::string(),
                                                                          kGuiParams::propertyValue())))}));
  bubble->setLocalScale(kVectorF3(4.2f, 4.2f, 4.2f));
  bubble->setLocalTranslate(kVectorF3(-6.0f, 30.0f, 0.0f));
  bubble->setObjectUniformScale(true);
  speech->setVisible(false);
  speech->setCellAlignmentMask(2);
  setHeightFraction(*speech, 0.17f);
  insert(*speech, cInitialState,
         handlers({kGuiEventHandler(cShowSpeechEvent, kGuiActionList(copy(kGuiProperties::visible(),
                                                                          kGuiParams::visible())))}));
  speech->addChild(speechText);
  speech->addChild(bubble);
  layout->addChild(speech);

  // Hint: a line over its shadow.
  kGuiText* hintText = createText(p, kString("Continue <"), 40.0f);
  kGuiText* hintShadow = createText(p, kString("Continue <"), 40.0f);
  kGuiGroup* hint = p.createGroup(kToken());
  if (hintText == nullptr || hintShadow == nullptr || hint == nullptr) return false;
  const kGuiEventHandler hintString(cHintEvent,
                                    kGuiActionList(copy(kGuiProperties::string(), kGuiParams::propertyValue())));
  for (kGuiText* t : {hintText, hintShadow}) {
    t->setTextAlignmentMask(4);
    insert(*t, cInitialState, handlers({hintString}));
  }
  whiteOnBlack(*hintText);
  allBlack(*hintShadow);
  hintShadow->setLocalTranslate(kVectorF3(3.0f, 1.0f, -3.0f));
  hint->setVisible(false);
  hint->setCellAlignmentMask(10);
  setHeightFraction(*hint, 0.068f);
  insert(*hint, cInitialState, handlers({hudShowHandler(cHintEvent, true), hudShowHandler(cHideHintEvent, false)}));
  hint->addChild(hintText);
  hint->addChild(hintShadow);
  layout->addChild(hint);

  addFadeOverlay(p, *slide, cFadeInEvent, cFadeOutEvent);
  return true;
}

aSkarrowHudPresentation::aSkarrowHudPresentation() : aBasePresentation(cPresentationName, hudCamera(), false) {}

bool aSkarrowHudPresentation::createPresentation() {
  kGuiPresentation& p = m_presentation;
  prepareHudDefaults(p, true);

  kToken reticleLayer;
  kGuiSlide* reticleSlide = createReticleSlide(p, reticleLayer);
  kGuiModel* reticle = p.createModel(hudTemplate("P1RETICLE", cReticuleAnimationName), kToken());
  kGuiGroup* reticleGroup = createReticleGroup(p, cReticleEvent, false);
  if (reticleSlide == nullptr || reticle == nullptr || reticleGroup == nullptr) return false;
  reticle->setTintEmissive(kColour::YELLOW);
  reticle->setLayerName(reticleLayer);
  insert(*reticle, cInitialState,
         handlers({hudLockHandler(cLockOnEvent, cReticuleAnimationName, 1.0f),
                   hudLockHandler(cLockOffEvent, cReticuleAnimationName, 0.0f)}));
  reticleGroup->addChild(reticle);
  reticleSlide->addChild(reticleGroup);

  kGuiSlide* slide = p.createSlide(false, kToken());
  if (slide == nullptr) return false;
  slide->setLocalTranslate(kVectorF3(0.0f, 50.0f, 0.0f));
  kGuiLayout* layout = createHudMainLayout(p, *slide);
  kGuiModel* health = p.createModel(hudTemplate("SKARROWHEALTH", cSkarrowHealthAnimationName), kToken());
  if (layout == nullptr || health == nullptr) return false;
  health->setCellAlignmentMask(6);
  setManualExtents(*health, kVectorF3(10.0f, 1.5f, 7.5f));
  setHeightFraction(*health, 0.12f);
  insert(*health, cInitialState, handlers({hudGaugeHandler(cHealthEvent, cSkarrowHealthAnimationName, 0.4f)}));
  layout->addChild(health);

  kGuiGroup* tutorial = createTutorialGroup(p, cTutEvent, cHideTutEvent);
  kGuiLayer* counterLayer = p.createLayer(kToken());
  if (tutorial == nullptr || counterLayer == nullptr) return false;
  layout->addChild(tutorial);
  counterLayer->setClearDepth(true);
  slide->addChild(counterLayer);
  kGuiLight* counterLight =
      createLayerLight(p, hudPointLight(1.0f, 0.0f), counterLayer->getName(), kVectorF3(0.0f, -10.0f, 0.0f), false);
  if (counterLight == nullptr) return false;
  addCounterGroup(p, *layout, *counterLight, counterLayer->getName(), cCollectsEvent, cMaxCollectsEvent,
                  cShowCollectsEvent);

  addFadeOverlay(p, *slide, cFadeInEvent, cFadeOutEvent);
  return true;
}
