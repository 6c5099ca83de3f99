#include "game/PlayStates/aHudComponent.h"

#include <cmath>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/PlayStates/aHudPresentations.h"
#include "game/PlayStates/aTutMarkupUtil.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "game/Presentations/aBasePresentation.h"

const kToken aHudComponent::cFadeInEvent("fadeInEvent");
const kToken aHudComponent::cFadeOutEvent("fadeOutEvent");
const kToken aHudComponent::cCollectsEvent("collectsEvent");
const kToken aHudComponent::cMaxCollectsEvent("maxCollectsEvent");
const kToken aHudComponent::cShowCollectsEvent("showCollectsEvent");
const kToken aHudComponent::cTutEvent("tutEvent");
const kToken aHudComponent::cHideTutEvent("hideTutEvent");

const kToken aStoryHudComponent::cHealthEvent("healthEvent");
const kToken aStoryHudComponent::cHealthPulseEvent("healthPulseEvent");
const kToken aStoryHudComponent::cFuelEvent("fuelEvent");
const kToken aStoryHudComponent::cReticleEvent("reticleEvent");
const kToken aStoryHudComponent::cShowReticleEvent("showReticleEvent");
const kToken aStoryHudComponent::cShowNonReticleEvent("showNonReticleEvent");
const kToken aStoryHudComponent::cShowSpeechEvent("showSpeechEvent");
const kToken aStoryHudComponent::cTextSpeechEvent("textSpeechEvent");
const kToken aStoryHudComponent::cHintEvent("hintEvent");
const kToken aStoryHudComponent::cHideHintEvent("hideHintEvent");

const kToken aFlyingHudComponent::cSkarrowHealthEvent("skarrowHealthEvent");
const kToken aFlyingHudComponent::cReticleUpdateEvent("reticleUpdateEvent");
const kToken aFlyingHudComponent::cLockOnEvent("lockOnEvent");
const kToken aFlyingHudComponent::cLockOffEvent("lockOffEvent");

const kToken aArcadeHudComponent::cTimeEvent("timeEvent");
const kToken aArcadeHudComponent::cFlashTextEvent("flashTextEvent");
const kToken aArcadeHudComponent::cCombinedScoreEvent("combinedScoreEvent");
const kToken aArcadeHudComponent::cLife1("life1");
const kToken aArcadeHudComponent::cLife2("life2");
const kToken aArcadeHudComponent::cLife3("life3");

namespace {
// The per-player arcade events, player one first.
struct aHudArcadePlayerEvents {
  kToken health, multiplier, life, score, reticle, lockOn, lockOff;
};
const aHudArcadePlayerEvents& arcadeHudPlayerEvents(s32 player) {
  static const aHudArcadePlayerEvents events[aArcadeHudComponent::cMaxPlayers] = {
      {kToken("p1HealthEvent"), kToken("p1MultiplierEvent"), kToken("p1LifeEvent"), kToken("p1ScoreEvent"),
       kToken("p1ReticleEvent"), kToken("p1LockOnEvent"), kToken("p1LockOffEvent")},
      {kToken("p2HealthEvent"), kToken("p2MultiplierEvent"), kToken("p2LifeEvent"), kToken("p2ScoreEvent"),
       kToken("p2ReticleEvent"), kToken("p2LockOnEvent"), kToken("p2LockOffEvent")},
  };
  return events[player];
}

bool hudIsWideScreen() {
  return std::fabs(kRenderer::getParams().getAspectRatio() - 16.0f / 9.0f) <= kMath::K_EPSILON;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// aHudComponent

aHudComponent::~aHudComponent() { unload(); }

bool aHudComponent::initialise(const aiHudPlayers& players, const aGamePlayStatistics& statistics) {
  m_pPlayerManager = &players;
  m_pStatistics = &statistics;
  // A 16:9 picture is the 4:3 one stretched, so reticle positions are widened to match.
  if (hudIsWideScreen()) m_horizontalScale = 4.0f / 3.0f;
  return true;
}

void aHudComponent::tick(float) {}
void aHudComponent::setText(const kToken&) {}
void aHudComponent::setFlashText(const kToken&) {}
void aHudComponent::setHintText(const kToken&) {}
void aHudComponent::setTutText(const kToken&) {}
void aHudComponent::fadeIn(float) {}
void aHudComponent::fadeOut(float) {}
void aHudComponent::onLevelProgressionBacktrack() {}
void aHudComponent::onLevelComplete() { m_levelCompleted = true; }
void aHudComponent::toggleCollects() {}

void aHudComponent::unload() {
  if (m_pPresentation == nullptr) return;
  if (m_pPresentation->isPresentationLoaded()) m_pPresentation->unloadPresentation();
  delete m_pPresentation;
  m_pPresentation = nullptr;
}

void aHudComponent::render() {
  if (m_pPresentation != nullptr && m_pPresentation->isActive() && m_visible) m_pPresentation->render();
}

bool aHudComponent::beginAsyncLoad() {
  if (m_pPresentation != nullptr) m_pPresentation->loadPresentation();
  return true;
}

bool aHudComponent::updateAsyncLoad(float) {
  return m_pPresentation == nullptr || m_pPresentation->isPresentationLoaded();
}

bool aHudComponent::finishAsyncLoad() {
  if (m_pPresentation != nullptr) m_pPresentation->activate();
  return true;
}

float aHudComponent::healthRatio(const aiPlayerHud& hud) {
  float health = 0.0f;
  float maxHealth = 0.0f;
  hud.getHealthData(health, maxHealth);
  // A player without a maximum has nothing to show, rather than an infinite or NaN bar.
  return maxHealth > 0.0f ? health / maxHealth : 0.0f;
}

bool aHudComponent::floatChanged(float value, float last) { return std::fabs(value - last) > kMath::K_EPSILON; }

void aHudComponent::adoptPresentation(aBasePresentation* presentation) {
  unload();
  m_pPresentation = presentation;
  if (m_pPresentation != nullptr) m_pPresentation->createPresentation();
}

bool aHudComponent::canTick(bool needsStatistics) const {
  return m_pPlayerManager != nullptr && m_pPresentation != nullptr && (!needsStatistics || m_pStatistics != nullptr) &&
         m_pPresentation->isActive();
}

void aHudComponent::fire(const kToken& event, const kGuiNamedArgs& arguments) {
  if (m_pPresentation != nullptr) m_pPresentation->fireEvent(kGuiEvent(event, arguments));
}

void aHudComponent::fire(const kToken& event) { fire(event, kGuiNamedArgs()); }

void aHudComponent::fireFloat(const kToken& event, const kToken& name, float value) {
  kGuiNamedArgs arguments;
  arguments.setArgumentValue(name, value);
  fire(event, arguments);
}

void aHudComponent::fireText(const kToken& event, const kString& text) {
  kGuiNamedArgs arguments;
  arguments.setText(kGuiParams::propertyValue(), text);
  fire(event, arguments);
}

void aHudComponent::setReticleArguments(kGuiNamedArgs& arguments, float x, float y, bool shown) const {
  const kRendererParams& params = kRenderer::getParams();
  arguments.setArgumentValue(kGuiParams::visible(), shown && x > -1.0f && y > -1.0f);
  arguments.setArgumentValue(kGuiParams::screenX(),
                             m_horizontalScale * x * static_cast<float>(params.getBackBufferWidth()));
  arguments.setArgumentValue(kGuiParams::screenY(), (1.0f - y) * static_cast<float>(params.getBackBufferHeight()));
}

void aHudComponent::fireCollects(s32 collected, s32 spawned) {
  kGuiNamedArgs count;
  count.setArgumentValue(kGuiParams::propertyValue(), collected);
  fire(cCollectsEvent, count);
  kGuiNamedArgs maximum;
  maximum.setArgumentValue(kGuiParams::propertyValue(), spawned);
  fire(cMaxCollectsEvent, maximum);
}

kString aHudComponent::markedUp(const kToken& text) {
  kString marked(text);
  aTutMarkupUtil::parseTutText(marked);
  return marked;
}

// ---------------------------------------------------------------------------------------
// aStoryHudComponent

bool aStoryHudComponent::initialise(const aiHudPlayers& players, const aGamePlayStatistics& statistics) {
  adoptPresentation(new (kMemorySystem::whatHeap(this)) aHudPresentation());
  return aHudComponent::initialise(players, statistics);
}

void aStoryHudComponent::tick(float timeStep) {
  if (!canTick(true)) return;
  const aiPlayerHud* hud = m_pPlayerManager->getPlayerHud(0);
  if (hud == nullptr) {
    // Nothing shows the HUD again during the level.
    m_visible = false;
    return;
  }

  const float health = healthRatio(*hud);
  if (floatChanged(health, m_lastHealthRatio)) {
    if (m_lastHealthRatio > cLowHealthRatio && health <= cLowHealthRatio) {
      kGuiNamedArgs pulse;
      pulse.setArgumentValue(kGuiParams::propertyValue(), true);
      fire(cHealthPulseEvent, pulse);
    } else if (m_lastHealthRatio <= cLowHealthRatio && health > cLowHealthRatio) {
      kGuiNamedArgs pulse;
      pulse.setArgumentValue(kGuiParams::propertyValue(), false);
      fire(cHealthPulseEvent, pulse);
    }
    fireFloat(cHealthEvent, kGuiParams::propertyValue(), health);
    m_lastHealthRatio = health;
  }

  const bool fuelShown = hud->showDezizerEviFuelRatio();
  const float fuel = hud->getDezizerEviFuelRatio();
  if (fuelShown != m_fuelShown || floatChanged(fuel, m_lastFuelRatio)) {
    kGuiNamedArgs arguments;
    arguments.setArgumentValue(kGuiParams::propertyValue(), fuel);
    arguments.setArgumentValue(kGuiParams::visible(), fuelShown);
    fire(cFuelEvent, arguments);
    m_fuelShown = fuelShown;
    m_lastFuelRatio = fuel;
  }

  float x = -1.0f;
  float y = -1.0f;
  hud->getReticleScreenPosition(x, y);
  kColour colour;
  hud->getReticleBaseColour(colour);
  if (floatChanged(x, m_lastReticleX) || floatChanged(y, m_lastReticleY) || colour != m_lastReticleColour) {
    kGuiNamedArgs arguments;
    setReticleArguments(arguments, x, y, true);
    arguments.setArgumentValue(kGuiParams::propertyValue(), colour);
    fire(cReticleEvent, arguments);
    m_lastReticleX = x;
    m_lastReticleY = y;
    m_lastReticleColour = colour;
  }

  aiPlayerHud::eReticleType type = aiPlayerHud::RETICLE_DEFAULT;
  hud->getReticleType(type);
  const bool noReticle = type == aiPlayerHud::RETICLE_NONE;
  if (noReticle != m_nonReticleShown) {
    fire(noReticle ? cShowNonReticleEvent : cShowReticleEvent);
    m_nonReticleShown = noReticle;
  }

  // The spawned count is looked up only when there may be something to send.
  const s32 collected = m_pStatistics->getCurrentPuffwicksCollected(0);
  if (collected != m_lastCollected && !m_levelCompleted) {
    const s32 spawned = m_pStatistics->getCurrentPuffwicksSpawned(0);
    if (spawned > 0) {
      fireCollects(collected, spawned);
      m_lastCollected = collected;
    }
  }

  m_pPresentation->tick(timeStep);
}

void aStoryHudComponent::setText(const kToken& text) {
  kGuiNamedArgs shown;
  shown.setArgumentValue(kGuiParams::visible(), !text.isEmpty());
  fire(cShowSpeechEvent, shown);
  if (!text.isEmpty()) fireText(cTextSpeechEvent, kString(text));
}

void aStoryHudComponent::setHintText(const kToken& text) {
  if (text.isEmpty()) {
    fire(cHideHintEvent);
  } else {
    fireText(cHintEvent, markedUp(text));
  }
}

void aStoryHudComponent::setTutText(const kToken& text) {
  if (text.isEmpty()) {
    fire(cHideTutEvent);
  } else {
    fireText(cTutEvent, markedUp(text));
  }
}

void aStoryHudComponent::fadeIn(float duration) { fireFloat(cFadeInEvent, kGuiParams::duration(), duration); }

void aStoryHudComponent::fadeOut(float duration) { fireFloat(cFadeOutEvent, kGuiParams::duration(), duration); }

void aStoryHudComponent::onLevelProgressionBacktrack() {
  m_lastCollected = -1;
  setHintText(kToken::EMPTY);
  setTutText(kToken::EMPTY);
  setText(kToken::EMPTY);
}

// The counter is sent once the level counts a collectible; a level with none would show the
// screen's placeholder, so the menu's counter gets the real count first.
void aStoryHudComponent::toggleCollects() {
  if (m_lastCollected < 0 && m_pStatistics != nullptr)
    fireCollects(m_pStatistics->getCurrentPuffwicksCollected(0), m_pStatistics->getCurrentPuffwicksSpawned(0));
  fire(cShowCollectsEvent);
}

// ---------------------------------------------------------------------------------------
// aFlyingHudComponent

bool aFlyingHudComponent::initialise(const aiHudPlayers& players, const aGamePlayStatistics& statistics) {
  adoptPresentation(new (kMemorySystem::whatHeap(this)) aSkarrowHudPresentation());
  return aHudComponent::initialise(players, statistics);
}

void aFlyingHudComponent::tick(float timeStep) {
  if (!canTick(true)) return;
  const aiPlayerHud* hud = m_pPlayerManager->getPlayerHud(0);
  if (hud == nullptr) {
    m_visible = false;
    return;
  }

  const float health = healthRatio(*hud);
  if (floatChanged(health, m_lastHealthRatio)) {
    fireFloat(cSkarrowHealthEvent, kGuiParams::propertyValue(), health);
    m_lastHealthRatio = health;
  }

  float x = -1.0f;
  float y = -1.0f;
  hud->getReticleScreenPosition(x, y);
  aiPlayerHud::eReticleType type = aiPlayerHud::RETICLE_DEFAULT;
  hud->getReticleType(type);
  const bool shown = type == aiPlayerHud::RETICLE_DEFAULT;
  if (floatChanged(x, m_lastReticleX) || floatChanged(y, m_lastReticleY) || shown != m_reticleShown) {
    kGuiNamedArgs arguments;
    setReticleArguments(arguments, x, y, shown);
    fire(cReticleUpdateEvent, arguments);
    m_lastReticleX = x;
    m_lastReticleY = y;
    m_reticleShown = shown;
  }

  const bool target = hud->hasCurrentTarget();
  if (target != m_lockedOn) {
    fire(target ? cLockOnEvent : cLockOffEvent);
    m_lockedOn = target;
  }

  // Counted even after the level completes, unlike the story HUD.
  const s32 collected = m_pStatistics->getCurrentPuffwicksCollected(0);
  if (collected != m_lastCollected && collected > 0) {
    fireCollects(collected, m_pStatistics->getCurrentPuffwicksSpawned(0));
    m_lastCollected = collected;
    m_collectsSent = true;
  }

  m_pPresentation->tick(timeStep);
}

void aFlyingHudComponent::setTutText(const kToken& text) {
  if (text.isEmpty()) {
    fire(cHideTutEvent);
  } else {
    fireText(cTutEvent, markedUp(text));
  }
}

void aFlyingHudComponent::fadeIn(float duration) { fireFloat(cFadeInEvent, kGuiParams::duration(), duration); }

void aFlyingHudComponent::fadeOut(float duration) { fireFloat(cFadeOutEvent, kGuiParams::duration(), duration); }

// As the story HUD's: before the first pickup the counter has never been sent.
void aFlyingHudComponent::toggleCollects() {
  if (!m_collectsSent && m_pStatistics != nullptr) {
    fireCollects(m_pStatistics->getCurrentPuffwicksCollected(0), m_pStatistics->getCurrentPuffwicksSpawned(0));
    m_collectsSent = true;
  }
  fire(cShowCollectsEvent);
}

// ---------------------------------------------------------------------------------------
// aArcadeHudComponent

aArcadeHudComponent::aArcadeHudComponent(bool singlePlayer, bool noTimer, bool noHealthBars, bool noLives,
                                         bool noScoreBars, bool noCombinedScore)
    : m_singlePlayer(singlePlayer),
      m_noTimer(noTimer),
      m_noHealthBars(noHealthBars),
      m_noLives(noLives),
      m_noScoreBars(noScoreBars),
      m_noCombinedScore(noCombinedScore) {}

bool aArcadeHudComponent::initialise(const aiHudPlayers& players, const aGamePlayStatistics& statistics) {
  adoptPresentation(new (kMemorySystem::whatHeap(this)) aArcadeHudPresentation(
      m_singlePlayer, m_noTimer, m_noHealthBars, m_noLives, m_noScoreBars, m_noCombinedScore));
  return aHudComponent::initialise(players, statistics);
}

void aArcadeHudComponent::tick(float timeStep) {
  if (!canTick(false)) return;
  // The HUD has room for two players; further entries are not shown.
  s32 count = m_pPlayerManager->getPlayerHudCount();
  if (count > cMaxPlayers) count = cMaxPlayers;
  bool scoreChanged = false;
  s64 scoreSum = 0;
  for (s32 i = 0; i < count; ++i) {
    const aiPlayerHud* hud = m_pPlayerManager->getPlayerHud(i);
    if (hud == nullptr) {
      m_visible = false;
      return;
    }
    const aHudArcadePlayerEvents& events = arcadeHudPlayerEvents(i);

    if (!m_noHealthBars) {
      const float health = healthRatio(*hud);
      if (floatChanged(health, m_healthRatio[i])) {
        fireFloat(events.health, kGuiParams::propertyValue(), health);
        m_healthRatio[i] = health;
      }
    }

    s32 multiplier = 0;
    hud->getMultiplier(multiplier);
    if (multiplier != m_multiplier[i]) {
      fireText(events.multiplier, kString::format("x%d", multiplier));
      m_multiplier[i] = multiplier;
    }

    if (!m_noLives) {
      s32 lives = 0;
      hud->getLives(lives);
      if (lives != m_lives[i]) {
        kGuiNamedArgs arguments;
        arguments.setArgumentValue(cLife1, lives >= 1);
        arguments.setArgumentValue(cLife2, lives >= 2);
        arguments.setArgumentValue(cLife3, lives >= 3);
        fire(events.life, arguments);
        m_lives[i] = lives;
      }
    }

    s32 score = 0;
    hud->getScore(score);
    // Once the level's completion is reported its statistics are closed: the scores shown stay
    // those the statistics hold, whatever a shot still in flight adds.
    if (isLevelCompleted()) score = m_score[i];
    if (!m_noScoreBars && score != m_score[i]) {
      fireText(events.score, formatScore(score));
      m_score[i] = score;
      scoreChanged = true;
    }
    scoreSum += score;

    float x = -1.0f;
    float y = -1.0f;
    hud->getReticleScreenPosition(x, y);
    aiPlayerHud::eReticleType type = aiPlayerHud::RETICLE_DEFAULT;
    hud->getReticleType(type);
    const bool shown = type == aiPlayerHud::RETICLE_DEFAULT;
    if (floatChanged(x, m_reticleX[i]) || floatChanged(y, m_reticleY[i]) || shown != m_reticleShown[i]) {
      kGuiNamedArgs arguments;
      setReticleArguments(arguments, x, y, shown);
      fire(events.reticle, arguments);
      m_reticleX[i] = x;
      m_reticleY[i] = y;
      m_reticleShown[i] = shown;
    }

    const bool target = hud->hasCurrentTarget();
    if (target != m_lockedOn[i]) {
      fire(target ? events.lockOn : events.lockOff);
      m_lockedOn[i] = target;
    }
  }

  if (!m_noCombinedScore && scoreChanged) fireText(cCombinedScoreEvent, formatScore(scoreSum));

  m_pPresentation->tick(timeStep);
}

void aArcadeHudComponent::setText(const kToken& text) {
  // The clock stops with the completion, as the statistics' time does.
  if (!isLevelCompleted()) fireText(cTimeEvent, kString(text));
}

void aArcadeHudComponent::setFlashText(const kToken& text) { fireText(cFlashTextEvent, kString(text)); }

void aArcadeHudComponent::fadeIn(float duration) { fireFloat(cFadeInEvent, kGuiParams::duration(), duration); }

void aArcadeHudComponent::fadeOut(float duration) { fireFloat(cFadeOutEvent, kGuiParams::duration(), duration); }

kString aArcadeHudComponent::formatScore(s64 score) {
  return kString::format("%010lld", static_cast<long long>(score));
}
