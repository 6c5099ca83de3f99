// The flying and arcade HUDs: what each tick sends for what the players report, their
// text operations and the arcade HUD's left-out elements.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStates/aHudPresentations.h"
#include "tests/game/PlayStates/aHudTestSupport.h"

using hudtest::Events;
using hudtest::HudHarness;
using hudtest::ScriptedHud;

namespace {

class FlyingHudTest : public ::testing::Test {
 protected:
  FlyingHudTest() : hud(4.0f / 3.0f) {}
  void SetUp() override {
    hud.players.huds = {&hud.hud};
    hud.start();
  }
  HudHarness<aFlyingHudComponent> hud;
};

TEST_F(FlyingHudTest, ScreenIsTheFlyingHud) {
  EXPECT_NE(dynamic_cast<aSkarrowHudPresentation*>(hud.component->getPresentation()), nullptr);
}

TEST_F(FlyingHudTest, EachTickSendsWhatChanged) {
  // Per tick: health, reticle position and type, target; the events expected.
  const struct {
    float health;
    float x, y;
    aiPlayerHud::eReticleType type;
    bool target;
    Events events;
  } ticks[] = {
      // No position yet: one reticle event, not visible.
      {100, -1, -1, aiPlayerHud::RETICLE_DEFAULT, false,
       {"skarrowHealthEvent propertyValue=1.00",
        "reticleUpdateEvent screenX=-640.00 screenY=960.00 visible=false"}},
      {100, -1, -1, aiPlayerHud::RETICLE_DEFAULT, false, {}},
      // Low health sends no pulse here.
      {20, -1, -1, aiPlayerHud::RETICLE_DEFAULT, false, {"skarrowHealthEvent propertyValue=0.20"}},
      {20, 0.5f, 0.5f, aiPlayerHud::RETICLE_DEFAULT, true,
       {"reticleUpdateEvent screenX=320.00 screenY=240.00 visible=true", "lockOnEvent"}},
      {20, 0.5f, 0.5f, aiPlayerHud::RETICLE_DEFAULT, true, {}},
      // Reticle type none hides it where it stands.
      {20, 0.5f, 0.5f, aiPlayerHud::RETICLE_NONE, false,
       {"reticleUpdateEvent screenX=320.00 screenY=240.00 visible=false", "lockOffEvent"}},
      {20, 0.5f, 0.5f, aiPlayerHud::RETICLE_NONE, false, {}},
  };
  for (size_t i = 0; i < std::size(ticks); ++i) {
    hud.hud.health = ticks[i].health;
    hud.hud.reticleX = ticks[i].x;
    hud.hud.reticleY = ticks[i].y;
    hud.hud.type = ticks[i].type;
    hud.hud.target = ticks[i].target;
    EXPECT_EQ(hud.tick(), ticks[i].events) << "tick " << i;
  }
}

TEST_F(FlyingHudTest, CollectiblesStartAtTheFirstPickupAndGoOnAfterCompletion) {
  hud.statistics.recordPuffwickSpawned(0, 5.0f);
  hud.tick();
  EXPECT_EQ(hud.recorder.only({"collects", "maxCollects"}), Events{}) << "nothing before the first pickup";
  hud.statistics.recordPuffwickCollected(0, 1.0f);
  EXPECT_EQ(hud.tick(), (Events{"collectsEvent propertyValue=1", "maxCollectsEvent propertyValue=5"}));
  hud.component->onLevelComplete();
  hud.statistics.recordPuffwickCollected(0, 1.0f);
  EXPECT_EQ(hud.tick(), (Events{"collectsEvent propertyValue=2", "maxCollectsEvent propertyValue=5"}));
}

// The menu shows the counter: with no pickup yet it would read the screen's placeholder maximum,
// so the first showing sends the level's counts; once a count was sent, showing sends no more.
TEST_F(FlyingHudTest, TheMenusCounterShowsTheLevelsCountsNotThePlaceholder) {
  const auto toggle = [](aHudComponent& c) { c.toggleCollects(); };
  EXPECT_EQ(hud.record(toggle),
            (Events{"collectsEvent propertyValue=0", "maxCollectsEvent propertyValue=0", "showCollectsEvent"}))
      << "a level without collectibles";
  EXPECT_EQ(hud.record(toggle), Events{"showCollectsEvent"}) << "closing";
}

TEST_F(FlyingHudTest, AfterAPickupTheMenusCounterIsShownWithoutSendingItAgain) {
  hud.statistics.recordPuffwickSpawned(0, 3.0f);
  hud.statistics.recordPuffwickCollected(0, 1.0f);
  hud.tick();
  EXPECT_EQ(hud.record([](aHudComponent& c) { c.toggleCollects(); }), Events{"showCollectsEvent"});
}

TEST_F(FlyingHudTest, OnlyTutorialTextFadesAndTheCounterReachTheScreen) {
  const struct {
    const char* name;
    void (*call)(aHudComponent&);
    Events events;
  } cases[] = {
      {"tutorial", [](aHudComponent& c) { c.setTutText(kToken("<FIRE> shoots")); }, {"tutEvent propertyValue=< shoots"}},
      {"tutorial off", [](aHudComponent& c) { c.setTutText(kToken::EMPTY); }, {"hideTutEvent"}},
      {"fade in", [](aHudComponent& c) { c.fadeIn(0.75f); }, {"fadeInEvent duration=0.75"}},
      {"fade out", [](aHudComponent& c) { c.fadeOut(0.75f); }, {"fadeOutEvent duration=0.75"}},
      {"counter", [](aHudComponent& c) { c.toggleCollects(); },
       {"collectsEvent propertyValue=0", "maxCollectsEvent propertyValue=0", "showCollectsEvent"}},
      {"speech", [](aHudComponent& c) { c.setText(kToken("hi")); }, {}},
      {"hint", [](aHudComponent& c) { c.setHintText(kToken("hi")); }, {}},
      {"backtrack", [](aHudComponent& c) { c.onLevelProgressionBacktrack(); }, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(hud.record(c.call), c.events) << c.name;
}

TEST_F(FlyingHudTest, AMissingPlayerHidesTheHud) {
  hud.players.huds.clear();
  EXPECT_EQ(hud.tick(), Events{});
  EXPECT_FALSE(hud.component->isVisible());
}

// Two players, every element shown.
class ArcadeHudTest : public ::testing::Test {
 protected:
  ArcadeHudTest() : hud(16.0f / 9.0f, false, false, false, false, false, false) {}
  void SetUp() override {
    hud.players.huds = {&hud.hud, &hud.hud2};
    hud.start();
  }
  HudHarness<aArcadeHudComponent> hud;
};

TEST_F(ArcadeHudTest, TheFirstTickSendsEachPlayersValuesInOrder) {
  hud.hud.multiplier = 2;
  hud.hud.lives = 3;
  hud.hud.score = 1234;
  hud.hud.reticleX = 0.5f;
  hud.hud.reticleY = 0.5f;
  hud.hud2.health = 50.0f;
  hud.hud2.lives = 1;
  hud.hud2.target = true;
  EXPECT_EQ(hud.tick(), (Events{
                            "p1HealthEvent propertyValue=1.00",
                            "p1MultiplierEvent propertyValue=x2",
                            "p1LifeEvent life1=true life2=true life3=true",
                            "p1ScoreEvent propertyValue=0000001234",
                            "p1ReticleEvent screenX=426.67 screenY=240.00 visible=true",
                            "p2HealthEvent propertyValue=0.50",
                            "p2MultiplierEvent propertyValue=x1",
                            "p2LifeEvent life1=true life2=false life3=false",
                            "p2ReticleEvent screenX=-853.33 screenY=960.00 visible=false",
                            "p2LockOnEvent",
                            "combinedScoreEvent propertyValue=0000001234",
                        }));
  EXPECT_EQ(hud.tick(), Events{}) << "nothing changed";
}

TEST_F(ArcadeHudTest, PerPlayerChangesAcrossTicks) {
  hud.tick();
  const struct {
    void (*change)(ScriptedHud& p1, ScriptedHud& p2);
    Events events;
  } ticks[] = {
      {[](ScriptedHud&, ScriptedHud& p2) { p2.score = 500; },
       {"p2ScoreEvent propertyValue=0000000500", "combinedScoreEvent propertyValue=0000000500"}},
      {[](ScriptedHud& p1, ScriptedHud&) { p1.score = 250; },
       {"p1ScoreEvent propertyValue=0000000250", "combinedScoreEvent propertyValue=0000000750"}},
      {[](ScriptedHud& p1, ScriptedHud& p2) {
         p1.score = 1;
         p2.score = 2;
       },
       {"p1ScoreEvent propertyValue=0000000001", "p2ScoreEvent propertyValue=0000000002",
        "combinedScoreEvent propertyValue=0000000003"}},
      {[](ScriptedHud& p1, ScriptedHud&) { p1.lives = 2; }, {"p1LifeEvent life1=true life2=true life3=false"}},
      {[](ScriptedHud& p1, ScriptedHud&) { p1.lives = 0; }, {"p1LifeEvent life1=false life2=false life3=false"}},
      {[](ScriptedHud&, ScriptedHud& p2) { p2.multiplier = 10; }, {"p2MultiplierEvent propertyValue=x10"}},
      {[](ScriptedHud& p1, ScriptedHud&) { p1.target = true; }, {"p1LockOnEvent"}},
      {[](ScriptedHud& p1, ScriptedHud&) { p1.target = false; }, {"p1LockOffEvent"}},
      {[](ScriptedHud&, ScriptedHud& p2) { p2.type = aiPlayerHud::RETICLE_NONE; },
       {"p2ReticleEvent screenX=-853.33 screenY=960.00 visible=false"}},
      {[](ScriptedHud& p1, ScriptedHud&) { p1.maxHealth = 0.0f; }, {"p1HealthEvent propertyValue=0.00"}},
      // Two full scores add up past 32 bits.
      {[](ScriptedHud& p1, ScriptedHud& p2) {
         p1.score = INT_MAX;
         p2.score = INT_MAX;
       },
       {"p1ScoreEvent propertyValue=2147483647", "p2ScoreEvent propertyValue=2147483647",
        "combinedScoreEvent propertyValue=4294967294"}},
  };
  for (size_t i = 0; i < std::size(ticks); ++i) {
    ticks[i].change(hud.hud, hud.hud2);
    EXPECT_EQ(hud.tick(), ticks[i].events) << "tick " << i;
  }
}

TEST_F(ArcadeHudTest, TextGoesOutUnchanged) {
  EXPECT_EQ(hud.record([](aHudComponent& c) { c.setText(kToken("01:30")); }), Events{"timeEvent propertyValue=01:30"});
  EXPECT_EQ(hud.record([](aHudComponent& c) { c.setFlashText(kToken("<JUMP>!")); }),
            Events{"flashTextEvent propertyValue=<JUMP>!"});
  EXPECT_EQ(hud.record([](aHudComponent& c) { c.fadeOut(0.75f); }), Events{"fadeOutEvent duration=0.75"});
  EXPECT_EQ(hud.record([](aHudComponent& c) { c.setTutText(kToken("a")); }), Events{});
  EXPECT_EQ(hud.record([](aHudComponent& c) { c.toggleCollects(); }), Events{});
}

// After the level's completion is reported (its statistics closed), points still scored and the
// play state's clock, which starts again from nought, no longer reach the screen: the HUD keeps
// what the statistics show. Lives, reticles and the rest go on.
TEST_F(ArcadeHudTest, TheScoresAndClockStayAsTheStatisticsCloseThem) {
  hud.hud.score = 2400;
  hud.record([](aHudComponent& c) { c.setText(kToken(" 00 : 00 : 22")); });
  hud.tick();
  hud.component->onLevelComplete();
  hud.hud.score = 2800;
  hud.hud2.score = 100;
  hud.hud.lives = 1;
  EXPECT_EQ(hud.tick(), Events{"p1LifeEvent life1=true life2=false life3=false"});
  EXPECT_EQ(hud.record([](aHudComponent& c) { c.setText(kToken(" 00 : 00 : 00")); }), Events{});
  EXPECT_EQ(hud.record([](aHudComponent& c) { c.setFlashText(kToken("GAME OVER")); }),
            Events{"flashTextEvent propertyValue=GAME OVER"});
}

TEST_F(ArcadeHudTest, AMissingSecondPlayerStopsTheTickAfterTheFirst) {
  hud.players.huds = {&hud.hud, nullptr};
  const Events events = hud.tick();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "p1HealthEvent propertyValue=1.00");
  EXPECT_EQ(hud.recorder.only({"p2", "combined"}), Events{});
  EXPECT_FALSE(hud.component->isVisible());
}

TEST_F(ArcadeHudTest, PlayersBeyondTwoAreNotShown) {
  ScriptedHud third;
  hud.players.huds.push_back(&third);
  hud.tick();
  third.score = 99;
  EXPECT_EQ(hud.tick(), Events{});
  EXPECT_TRUE(hud.component->isVisible());
}

TEST(ArcadeHudFlags, LeftOutElementsSendNothingAndReachTheScreen) {
  // Flags: single player, no timer, no health bars, no lives, no score bars, no combined score.
  const struct {
    const char* name;
    bool flags[6];
    std::vector<const char*> absent;
    std::vector<const char*> present;
  } cases[] = {
      {"all shown", {false, false, false, false, false, false}, {}, {"p1Health", "p1Life", "p1Score", "combined"}},
      {"no health bars", {false, false, true, false, false, false}, {"p1Health"}, {"p1Life", "p1Score", "combined"}},
      {"no lives", {false, false, false, true, false, false}, {"p1Life"}, {"p1Health", "p1Score", "combined"}},
      {"no score bars", {false, false, false, false, true, false}, {"p1Score", "combined"}, {"p1Health", "p1Life"}},
      {"no combined score", {false, false, false, false, false, true}, {"combined"}, {"p1Score", "p1Multiplier"}},
  };
  for (const auto& c : cases) {
    const bool* f = c.flags;
    HudHarness<aArcadeHudComponent> hud(4.0f / 3.0f, f[0], f[1], f[2], f[3], f[4], f[5]);
    hud.players.huds = {&hud.hud};
    hud.start();
    auto* screen = dynamic_cast<aArcadeHudPresentation*>(hud.component->getPresentation());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->hasHealthBars(), !f[2]) << c.name;
    EXPECT_EQ(screen->hasLives(), !f[3]) << c.name;
    EXPECT_EQ(screen->hasScoreBars(), !f[4]) << c.name;
    EXPECT_EQ(screen->hasCombinedScore(), !f[5]) << c.name;
    hud.hud.lives = 2;
    hud.hud.score = 10;
    hud.tick();
    for (const char* prefix : c.absent) EXPECT_EQ(hud.recorder.only({prefix}), Events{}) << c.name << " " << prefix;
    for (const char* prefix : c.present) EXPECT_EQ(hud.recorder.only({prefix}).size(), 1u) << c.name << " " << prefix;
  }
  HudHarness<aArcadeHudComponent> single(4.0f / 3.0f, true, true, false, false, false, false);
  single.players.huds = {&single.hud};
  single.start();
  auto* screen = dynamic_cast<aArcadeHudPresentation*>(single.component->getPresentation());
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isSinglePlayer());
  EXPECT_FALSE(screen->hasTimer());
}

// After the first tick, steady values send nothing and take no memory.
template <class Component, class... Flags>
void expectSteadyTicksAreSilent(const char* name, Flags... flags) {
  HudHarness<Component> hud(16.0f / 9.0f, flags...);
  hud.players.huds = {&hud.hud, &hud.hud2};
  hud.hud.reticleX = 0.4f;
  hud.hud.reticleY = 0.7f;
  hud.hud.lives = 2;
  hud.hud.score = 300;
  hud.hud.target = true;
  hud.hud2.multiplier = 4;
  hud.statistics.recordPuffwickSpawned(0, 2.0f);
  hud.statistics.recordPuffwickCollected(0, 1.0f);
  hud.start();
  EXPECT_FALSE(hud.tick().empty()) << name;
  const u64 before = hudtest::hudEngineMallocs();
  for (int i = 0; i < 10; ++i) hud.component->tick(1.0f / 60.0f);
  EXPECT_EQ(hudtest::hudEngineMallocs(), before) << name;
  EXPECT_EQ(hud.tick(), Events{}) << name;
}

TEST(HudSteadyTicks, FlyingAndArcadeSendAndAllocateNothingWhileNothingChanges) {
  expectSteadyTicksAreSilent<aFlyingHudComponent>("flying");
  expectSteadyTicksAreSilent<aArcadeHudComponent>("arcade", false, false, false, false, false, false);
}

TEST(ArcadeHudScore, FormatsAnySumOfTwoScores) {
  const struct {
    s64 sum;
    const char* text;
  } cases[] = {{0, "0000000000"}, {1234, "0000001234"}, {4294967294LL, "4294967294"}, {-5, "-000000005"}};
  for (const auto& c : cases) EXPECT_STREQ(aArcadeHudComponent::formatScore(c.sum).str(), c.text) << c.sum;
}

}  // namespace
