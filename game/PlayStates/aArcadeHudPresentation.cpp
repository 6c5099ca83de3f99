// The arcade HUD: per player a reticle, health bar, score bar with multiplier and lives and
// the multiplier signs; for the game the clock, combined score, flash text and fade.
#include "engine/core/GuiSystem/kGuiParams.h"
#include "game/PlayStates/aHudPresentationBuild.h"
#include "game/PlayStates/aHudPresentations.h"

using namespace aHudBuild;

const kToken aArcadeHudPresentation::cPresentationName("arcadeHud");
const kToken aArcadeHudPresentation::cFadeInEvent("fadeInEvent");
const kToken aArcadeHudPresentation::cFadeOutEvent("fadeOutEvent");
const kToken aArcadeHudPresentation::cP1HealthEvent("p1HealthEvent");
const kToken aArcadeHudPresentation::cP2HealthEvent("p2HealthEvent");
const kToken aArcadeHudPresentation::cP1ReticleEvent("p1ReticleEvent");
const kToken aArcadeHudPresentation::cP2ReticleEvent("p2ReticleEvent");
const kToken aArcadeHudPresentation::cP1LockOnEvent("p1LockOnEvent");
const kToken aArcadeHudPresentation::cP2LockOnEvent("p2LockOnEvent");
const kToken aArcadeHudPresentation::cP1LockOffEvent("p1LockOffEvent");
const kToken aArcadeHudPresentation::cP2LockOffEvent("p2LockOffEvent");
const kToken aArcadeHudPresentation::cP1ScoreEvent("p1ScoreEvent");
const kToken aArcadeHudPresentation::cP2ScoreEvent("p2ScoreEvent");
const kToken aArcadeHudPresentation::cP1MultiplierEvent("p1MultiplierEvent");
const kToken aArcadeHudPresentation::cP2MultiplierEvent("p2MultiplierEvent");
const kToken aArcadeHudPresentation::cP1LifeEvent("p1LifeEvent");
const kToken aArcadeHudPresentation::cP2LifeEvent("p2LifeEvent");
const kToken aArcadeHudPresentation::cTimeEvent("timeEvent");
const kToken aArcadeHudPresentation::cFlashTextEvent("flashTextEvent");
const kToken aArcadeHudPresentation::cCombinedScoreEvent("combinedScoreEvent");
const kToken aArcadeHudPresentation::cLife1("life1");
const kToken aArcadeHudPresentation::cLife2("life2");
const kToken aArcadeHudPresentation::cLife3("life3");

namespace {

// What differs between the two players' halves.
struct tArcadePlayer {
  const char* reticleSet;
  const char* animationReticle;
  const char* healthSet;
  const char* animationHealth;
  const char* scoreSet;
  const char* lifeSet;
  const kToken& reticleEvent;
  const kToken& lockOnEvent;
  const kToken& lockOffEvent;
  const kToken& healthEvent;
  const kToken& scoreEvent;
  const kToken& multiplierEvent;
  const kToken& lifeEvent;
  u32 healthAlignment;
  u32 scoreAlignment;
  u32 signAlignment;
  // Player two's half mirrors player one's.
  float mirror;
};

const tArcadePlayer& arcadePlayer(s32 index) {
  using A = aArcadeHudPresentation;
  static const tArcadePlayer players[2] = {
      {"P1RETICLE", "p1ReticleAnim", "P1HEALTH", "p1HealthAnim", "P1SCORE", "P1LIFE", A::cP1ReticleEvent,
       A::cP1LockOnEvent, A::cP1LockOffEvent, A::cP1HealthEvent, A::cP1ScoreEvent, A::cP1MultiplierEvent,
       A::cP1LifeEvent, 6, 5, 5, 1.0f},
      {"P2RETICLE", "p2ReticleAnim", "P2HEALTH", "p2HealthAnim", "P2SCORE", "P2LIFE", A::cP2ReticleEvent,
       A::cP2LockOnEvent, A::cP2LockOffEvent, A::cP2HealthEvent, A::cP2ScoreEvent, A::cP2MultiplierEvent,
       A::cP2LifeEvent, 10, 9, 9, -1.0f}};
  return players[index];
}

kGuiEventHandler hudStringFrom(const kToken& event) {
  return kGuiEventHandler(event, kGuiActionList(copy(kGuiProperties::string(), kGuiParams::propertyValue())));
}

}  // namespace

aArcadeHudPresentation::aArcadeHudPresentation(bool singlePlayer, bool hideTimer, bool hideHealthBars,
                                               bool hideLives, bool hideScoreBars, bool hideCombinedScore)
    : aBasePresentation(cPresentationName, hudCamera(), false),
      m_singlePlayer(singlePlayer),
      m_hideTimer(hideTimer),
      m_hideHealthBars(hideHealthBars),
      m_hideLives(hideLives),
      m_hideScoreBars(hideScoreBars),
      m_hideCombinedScore(hideCombinedScore) {}

bool aArcadeHudPresentation::createPresentation() {
  kGuiPresentation& p = m_presentation;
  p.getDefaultLight()->setEnabled(false);
  p.getDefaultLight()->setVisible(false);
  p.getDefaultLayer()->setClearDepth(true);

  createReticules();
  kGuiSlide* slide = p.createSlide(false, kToken());
  kGuiLayout* layout = p.createLayout(1, kToken());
  if (slide == nullptr || layout == nullptr) return false;
  slide->setLocalTranslate(kVectorF3(0.0f, 100.0f, 0.0f));
  layout->setObjectSize(kGuiSize(kGuiAbsolute(0.4f * backBufferWidth() * widescreenScale()), kGuiActual(),
                                 kGuiAbsolute(0.4f * backBufferHeight())));
  slide->addChild(layout);
  if (!m_hideHealthBars) createHealthBars(layout);
  if (!m_hideScoreBars) createScoreBars(layout);
  if (!m_hideTimer) createTimer(layout);
  if (!m_hideCombinedScore) createCombinedScore(layout);
  createMultipliers(layout);
  createFlashText(slide);
  addFadeOverlay(p, *slide, cFadeInEvent, cFadeOutEvent);
  return true;
}

void aArcadeHudPresentation::createReticules() {
  kGuiPresentation& p = m_presentation;
  kToken layer;
  kGuiSlide* slide = createReticleSlide(p, layer);
  if (slide == nullptr) return;
  for (s32 i = 0; i < (m_singlePlayer ? 1 : 2); ++i) {
    const tArcadePlayer& player = arcadePlayer(i);
    const kToken animation(player.animationReticle);
    kGuiModel* reticle = p.createModel(hudTemplate(player.reticleSet, animation), kToken());
    kGuiGroup* group = createReticleGroup(p, player.reticleEvent, false);
    if (reticle == nullptr || group == nullptr) return;
    // Player two's reticle is fainter.
    if (i == 0)
      reticle->setLocalScale(kVectorF3(1.2f, 1.2f, 1.2f));
    else
      reticle->setAlpha(0.6f);
    reticle->setLayerName(layer);
    const auto lock = [&](const kToken& event, float fraction) {
      return kGuiEventHandler(event, kGuiActionList(playManually(animation),
                                                    interpolate(kGuiProperties::animTimeFraction(), 0.2f, fraction)));
    };
    insert(*reticle, cInitialState, handlers({lock(player.lockOnEvent, 1.0f), lock(player.lockOffEvent, 0.0f)}));
    group->addChild(reticle);
    slide->addChild(group);
  }
}

void aArcadeHudPresentation::createHealthBars(kGuiLayout* layout) {
  for (s32 i = 0; i < (m_singlePlayer ? 1 : 2); ++i) {
    const tArcadePlayer& player = arcadePlayer(i);
    const kToken animation(player.animationHealth);
    kGuiModel* bar = m_presentation.createModel(hudTemplate(player.healthSet, animation), kToken());
    if (bar == nullptr) return;
    bar->setCellAlignmentMask(player.healthAlignment);
    setManualExtents(*bar, kVectorF3(10.0f, 0.0f, 7.5f));
    setHeightFraction(*bar, 0.12f);
    insert(*bar, cInitialState,
           handlers({kGuiEventHandler(player.healthEvent,
                                      kGuiActionList(playManually(animation),
                                                     copyOver(kGuiProperties::animTimeFraction(), 0.4f,
                                                              kGuiParams::propertyValue())))}));
    layout->addChild(bar);
  }
}

void aArcadeHudPresentation::createScoreBars(kGuiLayout* layout) {
  kGuiPresentation& p = m_presentation;
  for (s32 i = 0; i < (m_singlePlayer ? 1 : 2); ++i) {
    const tArcadePlayer& player = arcadePlayer(i);
    const float m = player.mirror;
    kGuiText* score = createText(p, kString("0000000000"), 3.5f);
    kGuiText* multiplier = createText(p, kString("x1"), 3.5f);
    kGuiModel* bar = p.createModel(hudTemplate(player.scoreSet), kToken());
    kGuiGroup* group = p.createGroup(kToken());
    if (score == nullptr || multiplier == nullptr || bar == nullptr || group == nullptr) return;
    for (kGuiText* text : {score, multiplier}) {
      whiteOnBlack(*text);
      text->setObjectUniformScale(true);
    }
    score->setLocalTranslate(kVectorF3(-3.5f * m, -0.5f, 2.5f));
    insert(*score, cInitialState, handlers({hudStringFrom(player.scoreEvent)}));
    multiplier->setLocalTranslate(kVectorF3(9.0f * m, -0.5f, 2.5f));
    insert(*multiplier, cInitialState, handlers({hudStringFrom(player.multiplierEvent)}));
    setManualExtents(*bar, kVectorF3(12.5f, 0.0f, 5.0f));
    bar->setObjectUniformScale(true);
    group->setCellAlignmentMask(player.scoreAlignment);
    setHeightFraction(*group, 0.14f);
    group->addChild(score);
    group->addChild(multiplier);
    group->addChild(bar);
    layout->addChild(group);
    if (m_hideLives) continue;
    const kToken* lives[3] = {&cLife1, &cLife2, &cLife3};
    for (s32 life = 0; life < 3; ++life) {
      kGuiModel* icon = p.createModel(hudTemplate(player.lifeSet), kToken());
      if (icon == nullptr) return;
      icon->setLocalScale(kVectorF3(0.75f, 0.75f, 0.75f));
      icon->setObjectUniformScale(true);
      icon->setLocalTranslate(kVectorF3(static_cast<float>(life - 1) * 6.0f * m, 0.0f, -3.0f));
      insert(*icon, cInitialState,
             handlers({kGuiEventHandler(player.lifeEvent,
                                        kGuiActionList(copy(kGuiProperties::visible(), *lives[life])))}));
      group->addChild(icon);
    }
  }
}

void aArcadeHudPresentation::createTimer(kGuiLayout* layout) {
  kGuiPresentation& p = m_presentation;
  kGuiText* clock = createText(p, kString("00:00:00"), 3.75f);
  kGuiModel* frame = p.createModel(hudTemplate("TIMER"), kToken());
  kGuiGroup* group = p.createGroup(kToken());
  if (clock == nullptr || frame == nullptr || group == nullptr) return;
  clock->setCellAlignmentMask(1);
  whiteOnBlack(*clock);
  clock->setObjectUniformScale(true);
  clock->setLocalTranslate(kVectorF3(0.0f, -0.5f, 0.0f));
  insert(*clock, cInitialState, handlers({hudStringFrom(cTimeEvent)}));
  setManualExtents(*frame, kVectorF3(10.5f, 0.0f, 3.0f));
  frame->setObjectUniformScale(true);
  group->setCellAlignmentMask(1);
  setHeightFraction(*group, 0.08f);
  group->addChild(clock);
  group->addChild(frame);
  layout->addChild(group);
}

void aArcadeHudPresentation::createCombinedScore(kGuiLayout* layout) {
  kGuiText* total = createText(m_presentation, kString("0000000000"), 25.0f);
  if (total == nullptr) return;
  total->setCellAlignmentMask(2);
  total->setTintAmbient(kColour::WHITE);
  setManualExtents(*total, kVectorF3(100.0f, 0.0f, 25.0f));
  total->setObjectSize(kGuiSize(kGuiAbsolute(100.0f), kGuiAbsolute(0.0f), kGuiAbsolute(25.0f)));
  insert(*total, cInitialState, handlers({hudStringFrom(cCombinedScoreEvent)}));
  layout->addChild(total);
}

void aArcadeHudPresentation::createMultipliers(kGuiLayout* layout) {
  struct tSign {
    const char* set;
    const char* animation;
    const char* text;
    kVectorF3 extents[2];
  };
  static const tSign signs[] = {
      {"TIMESTWO", "timesTwoAnim", "x2", {kVectorF3(5.0f, 0.0f, 25.0f), kVectorF3(7.0f, 0.0f, 25.0f)}},
      {"TIMESFOUR", "timesFourAnim", "x4", {kVectorF3(15.0f, 0.0f, 25.0f), kVectorF3(15.0f, 0.0f, 25.0f)}},
      {"TIMESEIGHT", "timesEightAnim", "x8", {kVectorF3(5.0f, 0.0f, 35.0f), kVectorF3(5.0f, 0.0f, 35.0f)}},
      {"TIMESSIXTEEN", "timesSixteenAnim", "x16", {kVectorF3(15.0f, 0.0f, 50.0f), kVectorF3(15.0f, 0.0f, 50.0f)}}};
  for (s32 i = 0; i < (m_singlePlayer ? 1 : 2); ++i) {
    const tArcadePlayer& player = arcadePlayer(i);
    for (const tSign& sign : signs) {
      const kToken animation(sign.animation);
      kGuiModel* model = m_presentation.createModel(hudTemplate(sign.set, animation), kToken());
      if (model == nullptr) return;
      model->setCellAlignmentMask(player.signAlignment);
      // Only the sign of the multiplier's own text pops in.
      insert(*model, cInitialState,
             handlers({onFiltered(player.multiplierEvent, kGuiParams::propertyValue(), kString(sign.text),
                                  kGuiActionList(kGuiPlayAnimationAction(
                                      self(), animation, true, false, kGuiActions::playAnimationDefaultManual(),
                                      kGuiActions::playAnimationDefaultTimeScale())))}));
      const kVectorF3& e = sign.extents[i];
      setManualExtents(*model, e);
      model->setCellSize(kGuiSize(kGuiFraction(1.0f), kGuiActual(), kGuiFraction(1.0f)));
      model->setObjectSize(kGuiSize(kGuiAbsolute(e.x * 8.0f), kGuiAbsolute(e.y * 8.0f), kGuiAbsolute(e.z * 8.0f)));
      layout->addChild(model);
    }
  }
}

void aArcadeHudPresentation::createFlashText(kGuiSlide* slide) {
  kGuiText* flash = createText(m_presentation, kString("Flash Text!!"), 50.0f);
  if (flash == nullptr) return;
  whiteOnBlack(*flash);
  flash->setLocalScale(kVectorF3(0.0f, 0.0f, 0.0f));
  const kGuiEventHandler show(cFlashTextEvent, kGuiActionList(copy(kGuiProperties::string(), kGuiParams::propertyValue()),
                                                              enter(cVisibleState)));
  insert(*flash, cInitialState, handlers({show}));
  // Grows in and shows, then fades after three seconds; a new message starts it again.
  kGuiTimeline visible = handlers({show});
  visible.addActionList(
      0.0f, kGuiActionList(set(kGuiProperties::localScale(), kVectorF3(0.0f, 0.0f, 0.0f)),
                           kGuiInterpolatePropertyToAction<kVectorF3>(
                               self(), kGuiProperties::localScale(), 0.5f, kVectorF3(1.0f, 1.0f, 1.0f),
                               kGuiActions::interpolatePropertyToDefaultY1(),
                               kGuiActions::interpolatePropertyToDefaultY2(),
                               kGuiActions::interpolatePropertyToDefaultBezier()),
                           set(kGuiProperties::alpha(), 0.0f), interpolate(kGuiProperties::alpha(), 0.5f, 1.0f)));
  visible.addActionList(3.0f, kGuiActionList(interpolate(kGuiProperties::alpha(), 1.5f, 0.0f)));
  insert(*flash, cVisibleState, visible);
  slide->addChild(flash);
}
