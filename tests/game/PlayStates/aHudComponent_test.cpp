// The HUD base and the story HUD: what each tick sends for what the player reports, the
// text operations, loading, and the component's lifetime.
#include "game/PlayStates/aHudComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "game/PlayStates/aHudPresentations.h"
#include "game/PlayStates/aKillRewardComponent.h"
#include "tests/game/PlayStates/aHudTestSupport.h"

using hudtest::Events;
using hudtest::HudHarness;

namespace {

constexpr float kHudAspect43 = 4.0f / 3.0f;
constexpr float kHudAspect169 = 16.0f / 9.0f;

class StoryHudTest : public ::testing::Test {
 protected:
  explicit StoryHudTest(float aspect = kHudAspect43) : hud(aspect) {}
  void SetUp() override {
    hud.players.huds = {&hud.hud};
    hud.start();
  }
  HudHarness<aStoryHudComponent> hud;
};

// One tick of a story-HUD table: the player's health and maximum, and the events expected.
struct HealthTick {
  float health;
  float maxHealth;
  Events events;
};

struct HealthCase {
  const char* name;
  std::vector<HealthTick> ticks;
};

const HealthCase kStoryHealthCases[] = {
    {"PulseBothWaysAndZeroMaximum",
     {
         {50, 100, {"healthPulseEvent propertyValue=false", "healthEvent propertyValue=0.50"}},
         {50, 100, {}},
         {30, 100, {"healthPulseEvent propertyValue=true", "healthEvent propertyValue=0.30"}},
         {20, 100, {"healthEvent propertyValue=0.20"}},
         {35, 100, {"healthEvent propertyValue=0.35"}},
         {40, 100, {"healthPulseEvent propertyValue=false", "healthEvent propertyValue=0.40"}},
         // A maximum of 0 or less shows an empty bar rather than dividing by it.
         {40, 0, {"healthPulseEvent propertyValue=true", "healthEvent propertyValue=0.00"}},
         {40, -5, {}},
         {100, 100, {"healthPulseEvent propertyValue=false", "healthEvent propertyValue=1.00"}},
     }},
    {"StartingLowSendsNoPulseUntilAboveOnce",
     {
         {20, 100, {"healthEvent propertyValue=0.20"}},
         {10, 100, {"healthEvent propertyValue=0.10"}},
         {36, 100, {"healthPulseEvent propertyValue=false", "healthEvent propertyValue=0.36"}},
         {35, 100, {"healthPulseEvent propertyValue=true", "healthEvent propertyValue=0.35"}},
     }},
};

TEST(StoryHudHealth, PulseOnCrossingTheLowMarkAndTheRatioOnChange) {
  for (const HealthCase& c : kStoryHealthCases) {
    HudHarness<aStoryHudComponent> fresh(kHudAspect43);
    fresh.players.huds = {&fresh.hud};
    fresh.start();
    for (size_t i = 0; i < c.ticks.size(); ++i) {
      fresh.hud.health = c.ticks[i].health;
      fresh.hud.maxHealth = c.ticks[i].maxHealth;
      fresh.tick();
      EXPECT_EQ(fresh.recorder.only({"health"}), c.ticks[i].events) << c.name << " tick " << i;
    }
  }
}

TEST_F(StoryHudTest, FuelIsSentWhenTheFlagOrTheRatioChanges) {
  const struct {
    bool shown;
    float ratio;
    Events events;
  } ticks[] = {
      {false, 0.0f, {"fuelEvent propertyValue=0.00 visible=false"}},
      {false, 0.0f, {}},
      {true, 0.0f, {"fuelEvent propertyValue=0.00 visible=true"}},
      {true, 0.5f, {"fuelEvent propertyValue=0.50 visible=true"}},
      {true, 0.5f + 1e-8f, {}},  // within the epsilon
      {false, 0.5f, {"fuelEvent propertyValue=0.50 visible=false"}},
  };
  for (size_t i = 0; i < std::size(ticks); ++i) {
    hud.hud.fuelShown = ticks[i].shown;
    hud.hud.fuel = ticks[i].ratio;
    hud.tick();
    EXPECT_EQ(hud.recorder.only({"fuel"}), ticks[i].events) << "tick " << i;
  }
}

TEST_F(StoryHudTest, ReticleTypeSwitchesBetweenTheReticleAndNone) {
  const struct {
    aiPlayerHud::eReticleType type;
    Events events;
  } ticks[] = {
      {aiPlayerHud::RETICLE_DEFAULT, {}},
      {aiPlayerHud::RETICLE_NONE, {"showNonReticleEvent"}},
      {aiPlayerHud::RETICLE_NONE, {}},
      {aiPlayerHud::RETICLE_DEFAULT, {"showReticleEvent"}},
  };
  for (size_t i = 0; i < std::size(ticks); ++i) {
    hud.hud.type = ticks[i].type;
    hud.tick();
    EXPECT_EQ(hud.recorder.only({"show"}), ticks[i].events) << "tick " << i;
  }
}

TEST(StoryHudReticle, PositionIsScaledForTheScreenAndSentWithItsColourOnChange) {
  const kColour red(1.0f, 0.0f, 0.0f, 1.0f);
  const std::string redText = kGuiStringConverter::toString(red).str();
  const std::string blackText = kGuiStringConverter::toString(kColour::BLACK).str();
  const struct {
    float aspect;
    float x, y;
    kColour colour;
    Events events;
  } ticks[][4] = {
      {{kHudAspect43, 0.5f, 0.25f, kColour::BLACK,
        {"reticleEvent propertyValue=" + blackText + " screenX=320.00 screenY=360.00 visible=true"}},
       {kHudAspect43, 0.5f, 0.25f, kColour::BLACK, {}},
       {kHudAspect43, 0.5f, 0.25f, red,
        {"reticleEvent propertyValue=" + redText + " screenX=320.00 screenY=360.00 visible=true"}},
       {kHudAspect43, -1.0f, -1.0f, red,
        {"reticleEvent propertyValue=" + redText + " screenX=-640.00 screenY=960.00 visible=false"}}},
      // A 16:9 picture is the 4:3 one stretched: 4/3 x 0.5 x 640.
      {{kHudAspect169, 0.5f, 0.25f, kColour::BLACK,
        {"reticleEvent propertyValue=" + blackText + " screenX=426.67 screenY=360.00 visible=true"}},
       {kHudAspect169, 0.5f, 0.25f, kColour::BLACK, {}},
       {kHudAspect169, 0.0f, 1.0f, kColour::BLACK,
        {"reticleEvent propertyValue=" + blackText + " screenX=0.00 screenY=0.00 visible=true"}},
       {kHudAspect169, 0.0f, -1.0f, kColour::BLACK,
        {"reticleEvent propertyValue=" + blackText + " screenX=0.00 screenY=960.00 visible=false"}}},
  };
  for (const auto& screen : ticks) {
    HudHarness<aStoryHudComponent> hud(screen[0].aspect);
    hud.players.huds = {&hud.hud};
    hud.start();
    EXPECT_FLOAT_EQ(hud.component->getHorizontalScale(), screen[0].aspect == kHudAspect169 ? 4.0f / 3.0f : 1.0f);
    for (size_t i = 0; i < std::size(screen); ++i) {
      hud.hud.reticleX = screen[i].x;
      hud.hud.reticleY = screen[i].y;
      hud.hud.colour = screen[i].colour;
      hud.tick();
      EXPECT_EQ(hud.recorder.only({"reticle"}), screen[i].events) << "aspect " << screen[i].aspect << " tick " << i;
    }
  }
}

TEST_F(StoryHudTest, CollectiblesAreSentOnlyWhileSpawnedAndUntilTheLevelCompletes) {
  const Events none;
  hud.tick();
  hud.tick();
  EXPECT_EQ(hud.recorder.only({"collects", "maxCollects"}), none) << "nothing spawned";

  hud.statistics.recordPuffwickSpawned(0, 3.0f);
  hud.tick();
  EXPECT_EQ(hud.recorder.only({"collects", "maxCollects"}),
            (Events{"collectsEvent propertyValue=0", "maxCollectsEvent propertyValue=3"}));
  hud.tick();
  EXPECT_EQ(hud.recorder.only({"collects", "maxCollects"}), none);

  hud.statistics.recordPuffwickCollected(0, 1.0f);
  hud.tick();
  EXPECT_EQ(hud.recorder.only({"collects", "maxCollects"}),
            (Events{"collectsEvent propertyValue=1", "maxCollectsEvent propertyValue=3"}));

  hud.component->onLevelComplete();
  EXPECT_TRUE(hud.component->isLevelCompleted());
  hud.statistics.recordPuffwickCollected(0, 1.0f);
  hud.tick();
  EXPECT_EQ(hud.recorder.only({"collects", "maxCollects"}), none);
}

TEST_F(StoryHudTest, BacktrackHidesTheTextsAndSendsTheCounterAgain) {
  hud.statistics.recordPuffwickSpawned(0, 2.0f);
  hud.tick();
  hud.tick();
  EXPECT_EQ(hud.recorder.events, Events{}) << "nothing changed";

  EXPECT_EQ(hud.record([](aHudComponent& c) { c.onLevelProgressionBacktrack(); }),
            (Events{"hideHintEvent", "hideTutEvent", "showSpeechEvent visible=false"}));
  EXPECT_EQ(hud.tick(), (Events{"collectsEvent propertyValue=0", "maxCollectsEvent propertyValue=2"}));
}

TEST_F(StoryHudTest, TextOperationsSendTheirEventsAndMarkUpTutorialAndHintText) {
  const struct {
    const char* name;
    void (*call)(aHudComponent&);
    Events events;
  } cases[] = {
      {"speech", [](aHudComponent& c) { c.setText(kToken("Over <JUMP> here")); },
       {"showSpeechEvent visible=true", "textSpeechEvent propertyValue=Over <JUMP> here"}},
      {"speech off", [](aHudComponent& c) { c.setText(kToken::EMPTY); }, {"showSpeechEvent visible=false"}},
      {"tutorial", [](aHudComponent& c) { c.setTutText(kToken("Press <JUMP> to jump")); },
       {"tutEvent propertyValue=Press > to jump"}},
      {"tutorial off", [](aHudComponent& c) { c.setTutText(kToken::EMPTY); }, {"hideTutEvent"}},
      {"hint", [](aHudComponent& c) { c.setHintText(kToken("<ACTION> opens")); }, {"hintEvent propertyValue=] opens"}},
      {"hint off", [](aHudComponent& c) { c.setHintText(kToken::EMPTY); }, {"hideHintEvent"}},
      {"fade in", [](aHudComponent& c) { c.fadeIn(aHudComponent::cDefaultFadeTime); }, {"fadeInEvent duration=0.75"}},
      {"fade out", [](aHudComponent& c) { c.fadeOut(1.5f); }, {"fadeOutEvent duration=1.50"}},
      {"collectible counter before any count", [](aHudComponent& c) { c.toggleCollects(); },
       {"collectsEvent propertyValue=0", "maxCollectsEvent propertyValue=0", "showCollectsEvent"}},
      {"flash text is not the story HUD's", [](aHudComponent& c) { c.setFlashText(kToken("x")); }, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(hud.record(c.call), c.events) << c.name;
}

// Once the tick has sent the level's counts, the menu's counter is shown without sending them again.
TEST_F(StoryHudTest, TheMenusCounterIsSentOnlyWhenNoCountWasSent) {
  hud.statistics.recordPuffwickSpawned(0, 2.0f);
  hud.tick();
  EXPECT_EQ(hud.record([](aHudComponent& c) { c.toggleCollects(); }), Events{"showCollectsEvent"});
}

TEST_F(StoryHudTest, NothingIsSentOrAllocatedWhileNothingChanges) {
  hud.hud.health = 40.0f;
  hud.hud.fuelShown = true;
  hud.hud.fuel = 0.25f;
  hud.hud.reticleX = 0.3f;
  hud.hud.reticleY = 0.6f;
  hud.statistics.recordPuffwickSpawned(0, 4.0f);
  EXPECT_EQ(hud.tick().size(), 6u) << "health, pulse, fuel, reticle and the two counter events";
  const u64 before = hudtest::hudEngineMallocs();
  for (int i = 0; i < 10; ++i) hud.component->tick(1.0f / 60.0f);
  EXPECT_EQ(hudtest::hudEngineMallocs(), before);
  EXPECT_EQ(hud.recorder.events.size(), 6u);
}

TEST_F(StoryHudTest, AMissingPlayerHidesTheHudForTheRestOfTheLevel) {
  hud.players.huds = {nullptr};
  EXPECT_EQ(hud.tick(), Events{});
  EXPECT_FALSE(hud.component->isVisible());
  hud.players.huds = {&hud.hud};
  hud.tick();
  EXPECT_FALSE(hud.component->isVisible()) << "nothing shows it again";
}

TEST(HudComponentLifecycle, TicksDoNothingUntilTheScreenIsActiveAndUnloadEndsIt) {
  HudHarness<aStoryHudComponent> hud(kHudAspect43);
  hud.players.huds = {&hud.hud};
  // Not initialised: no screen, no players; loading succeeds at once.
  EXPECT_TRUE(hud.component->beginAsyncLoad());
  EXPECT_TRUE(hud.component->updateAsyncLoad(0.0f));
  EXPECT_TRUE(hud.component->finishAsyncLoad());
  hud.component->tick(0.1f);
  hud.component->render();

  ASSERT_TRUE(hud.component->initialise(hud.players, hud.statistics));
  EXPECT_EQ(hud.component->getPlayerManager(), &hud.players);
  EXPECT_EQ(hud.component->getStatistics(), &hud.statistics);
  ASSERT_NE(dynamic_cast<aHudPresentation*>(hud.component->getPresentation()), nullptr);
  hud.component->getPresentation()->registerEventListener(kToken("healthEvent"), &hud.recorder);
  hud.tick();
  EXPECT_EQ(hud.recorder.events, Events{}) << "the screen is not active yet";

  hud.component->beginAsyncLoad();
  ASSERT_TRUE(hud.component->updateAsyncLoad(0.0f));
  hud.component->finishAsyncLoad();
  EXPECT_EQ(hud.tick(), Events{"healthEvent propertyValue=1.00"}) << "the first active tick sends every value";

  hud.component->unload();
  EXPECT_EQ(hud.component->getPresentation(), nullptr);
  hud.hud.health = 10.0f;
  EXPECT_EQ(hud.tick(), Events{});
  EXPECT_TRUE(hud.component->updateAsyncLoad(0.0f));
}

TEST(HudComponentLifecycle, ComponentsAreDestroyedWholeThroughTheBase) {
  static_assert(std::has_virtual_destructor_v<aHudComponent>);
  static_assert(std::has_virtual_destructor_v<aKillRewardComponent>);
  hudtest::ScriptedPlayers players;
  aGamePlayStatistics statistics;
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  aHudComponent* components[] = {new (heap) aStoryHudComponent(), new (heap) aFlyingHudComponent(),
                                 new (heap) aArcadeHudComponent(false, false, false, false, false, false)};
  for (aHudComponent* component : components) {
    ASSERT_TRUE(component->initialise(players, statistics));
    component->beginAsyncLoad();
    component->finishAsyncLoad();
    delete component;  // the sanitizer reports a screen left behind or a mismatched delete
  }
}

TEST(HudComponentBase, TheBaseOperationsOnlyMarkCompletion) {
  hudtest::ScriptedPlayers players;
  aGamePlayStatistics statistics;
  aHudComponent base;
  EXPECT_TRUE(base.initialise(players, statistics));
  EXPECT_EQ(base.getPresentation(), nullptr);
  base.setText(kToken("a"));
  base.setTutText(kToken("a"));
  base.fadeIn(1.0f);
  base.onLevelProgressionBacktrack();
  base.tick(1.0f);
  EXPECT_TRUE(base.isVisible());
  EXPECT_FALSE(base.isLevelCompleted());
  base.onLevelComplete();
  EXPECT_TRUE(base.isLevelCompleted());
}

}  // namespace
