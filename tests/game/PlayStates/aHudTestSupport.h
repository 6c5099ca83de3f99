#pragma once
// HUD component tests: scripted players whose HUD values a test sets per tick, the least of
// a player manager the HUDs read them through, a recorder of every event a HUD screen
// hears, and a recording renderer for the back buffer the reticles are placed on.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "game/Presentations/aBasePresentation.h"
#include "tests/support/RecordingRenderer.h"

namespace hudtest {

// One player's HUD values, read by the component on its next tick.
class ScriptedHud : public aiPlayerHud {
 public:
  float health = 100.0f;
  float maxHealth = 100.0f;
  bool fuelShown = false;
  float fuel = 0.0f;
  float reticleX = -1.0f;
  float reticleY = -1.0f;
  kColour colour;
  eReticleType type = RETICLE_DEFAULT;
  s32 lives = 0;
  s32 score = 0;
  s32 multiplier = 1;
  bool target = false;

  s32 getThunk(const char*) const override { return 0; }
  const kToken& getName() const override { return kToken::EMPTY; }
  bool hasGameActiveState() const override { return true; }
  bool hasHealth() const override { return true; }
  void getHealthData(float& current, float& maximum) const override {
    current = health;
    maximum = maxHealth;
  }
  bool showDezizerEviFuelRatio() const override { return fuelShown; }
  bool isDezizerEviCurrentlyLifting() const override { return false; }
  float getDezizerEviFuelRatio() const override { return fuel; }
  kVectorF3 getPlayerLocation() const override { return kVectorF3(); }
  void getReticleScreenPosition(float& x, float& y) const override {
    x = reticleX;
    y = reticleY;
  }
  void getReticleBaseColour(kColour& c) const override { c = colour; }
  void getReticleType(eReticleType& t) const override { t = type; }
  void getLives(s32& l) const override { l = lives; }
  void getScore(s32& s) const override { s = score; }
  void getMultiplier(s32& m) const override { m = multiplier; }
  bool hasCurrentTarget() const override { return target; }
};

// The player manager as the HUDs see it: one entry per player, null for a player without
// a HUD interface.
class ScriptedPlayers : public aiHudPlayers {
 public:
  std::vector<ScriptedHud*> huds;

  const aiPlayerHud* getPlayerHud(s32 index) const override {
    return index >= 0 && index < static_cast<s32>(huds.size()) ? huds[static_cast<size_t>(index)] : nullptr;
  }
  s32 getPlayerHudCount() const override { return static_cast<s32>(huds.size()); }
};

// "name arg=value ..." with the arguments in their (name) order.
inline std::string describeHudEvent(const kGuiEvent& event) {
  std::string text = event.getName().str();
  const kGuiNamedArgs& args = event.getEventArguments();
  for (u32 i = 0; i < args.getArgumentCount(); ++i) {
    kString value;
    const kToken& name = args.getArgumentAtIndex(i, value);
    text += std::string(" ") + name.str() + "=" + value.str();
  }
  return text;
}

// Every event any HUD screen hears.
inline const std::vector<const char*>& allHudEventNames() {
  static const std::vector<const char*> names = {
      "healthEvent", "healthPulseEvent", "fadeInEvent", "fadeOutEvent", "reticleEvent", "showReticleEvent",
      "showNonReticleEvent", "fuelEvent", "collectsEvent", "maxCollectsEvent", "showSpeechEvent", "textSpeechEvent",
      "tutEvent", "hideTutEvent", "hintEvent", "hideHintEvent", "showCollectsEvent", "skarrowHealthEvent",
      "reticleUpdateEvent", "lockOnEvent", "lockOffEvent", "p1HealthEvent", "p2HealthEvent", "p1ReticleEvent",
      "p2ReticleEvent", "p1LockOnEvent", "p1LockOffEvent", "p2LockOnEvent", "p2LockOffEvent", "p1ScoreEvent",
      "p2ScoreEvent", "p1MultiplierEvent", "p2MultiplierEvent", "timeEvent", "p1LifeEvent", "p2LifeEvent",
      "flashTextEvent", "combinedScoreEvent"};
  return names;
}

class HudEventRecorder : public kiGuiEventListener {
 public:
  void onEvent(const kGuiEvent& event) override { events.push_back(describeHudEvent(event)); }

  // The events whose names start with one of the prefixes, in order.
  std::vector<std::string> only(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> kept;
    for (const std::string& event : events)
      for (const char* prefix : prefixes)
        if (event.rfind(prefix, 0) == 0) {
          kept.push_back(event);
          break;
        }
    return kept;
  }

  std::vector<std::string> events;
};

inline u64 hudEngineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

// A HUD component made, initialised, loaded and activated as the play and load states do,
// on a 640 x 480 back buffer of the given aspect, its screen's events recorded. An aspect of
// 0 uses the renderer the test installed, and leaves it.
template <class Component>
class HudHarness {
 public:
  template <class... Args>
  explicit HudHarness(float aspect, Args... flags) : m_ownsRenderer(aspect > 0.0f) {
    if (m_ownsRenderer) (new rendertest::RecordingRenderer(kRendererParams(0x58, 640, 480, aspect)))->install();
    component = new (kMemorySystem::getDefaultHeap()) Component(flags...);
    statistics.levelStarted(kToken("hudTestLevel"), 2);
  }
  ~HudHarness() {
    delete static_cast<aHudComponent*>(component);
    if (m_ownsRenderer) kRenderer::destroy();
  }
  HudHarness(const HudHarness&) = delete;
  HudHarness& operator=(const HudHarness&) = delete;

  // Initialises, listens and loads; the screen is active afterwards. Without an asset system
  // the screen loads at once; over a disc, loadFrame runs the application's frames until it
  // has (at most 600 of them).
  void start(const std::function<void()>& loadFrame = nullptr) {
    ASSERT_TRUE(component->initialise(players, statistics));
    ASSERT_NE(component->getPresentation(), nullptr);
    for (const char* name : allHudEventNames()) component->getPresentation()->registerEventListener(kToken(name), &recorder);
    ASSERT_TRUE(component->beginAsyncLoad());
    for (int frame = 0; frame < 600 && loadFrame && !component->updateAsyncLoad(0.0f); ++frame) loadFrame();
    ASSERT_TRUE(component->updateAsyncLoad(0.0f));
    ASSERT_TRUE(component->finishAsyncLoad());
    ASSERT_TRUE(component->getPresentation()->isActive());
  }
  // One tick; the events it fired.
  std::vector<std::string> tick() {
    recorder.events.clear();
    component->tick(1.0f / 60.0f);
    return recorder.events;
  }
  template <class Call>
  std::vector<std::string> record(Call call) {
    recorder.events.clear();
    call(*component);
    return recorder.events;
  }

  ScriptedHud hud;
  ScriptedHud hud2;
  ScriptedPlayers players;
  aGamePlayStatistics statistics;
  HudEventRecorder recorder;
  Component* component = nullptr;

 private:
  bool m_ownsRenderer;
};

using Events = std::vector<std::string>;

}  // namespace hudtest
