// The arcade play state over an initialised level whose creatures are made in memory: the
// level-event handlers and their argument layouts, the HUD flags, creature calls, overseer
// settings and time limits per game type and play mode, and the tick's rules frame by frame
// (the timer text, the score cap, game over, the wind-down and the completion after it).
#include "game/PlayStates/aArcadePlayState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/FlyingLevelSystem/aiPlayerSkarrow.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aCollectiblePickupManager.h"
#include "game/PlayStates/aHudComponent.h"
#include "tests/game/PlayStates/PlayLevelTestSupport.h"

namespace arcade_state_test {

typedef std::vector<std::string> tLog;

// A creature: a test player that also offers the flying player's interface and logs the
// arcade set-up calls.
class TestSkarrow : public playtest::TestPlayer, public aiPlayerSkarrow {
 public:
  s32 getThunk(const char* name) const override {
    if (std::string(name != nullptr ? name : "") == "aiPlayerSkarrow")
      return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const aiPlayerSkarrow*>(this)) -
                              reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
    return TestPlayer::getThunk(name);
  }
  const kTransform& getLocalTransform() const override { return m_transform; }
  const kVectorF3& getLocalVelocity() const override { return m_zero; }
  float getCurrentSpeed() const override { return 0.0f; }
  bool getVisible() const override { return true; }
  const kVectorF3& getLocalReticulePosition() const override { return m_zero; }
  const kVectorF3& getReticuleVelocity() const override { return m_zero; }
  float getMaximumLocalSpeed() const override { return 0.0f; }
  void setSinglePlayer(bool single) override { calls.push_back(single ? "single" : "notSingle"); }
  void setSuddenDeath() override { calls.push_back("suddenDeath"); }
  void setCoOp() override { calls.push_back("coOp"); }

  tLog calls;

 private:
  kTransform m_transform;
  kVectorF3 m_zero{0.0f, 0.0f, 0.0f};
};

class TestSkarrowArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(TestSkarrowArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<TestSkarrow>(*this, record, error);
  }
};

// A HUD that writes what the arcade state asks of it.
class SpyHud : public aHudComponent {
 public:
  explicit SpyHud(tLog& log) : m_log(log) {}
  void setText(const kToken& text) override { m_log.push_back(std::string("text") + text.str()); }
  void setFlashText(const kToken& text) override { m_log.push_back(std::string("flash ") + text.str()); }
  void fadeIn(float time) override { m_log.push_back("fadeIn " + std::to_string(time).substr(0, 4)); }
  void fadeOut(float time) override { m_log.push_back("fadeOut " + std::to_string(time).substr(0, 4)); }
  void onLevelComplete() override { m_log.push_back("complete"); }

 private:
  tLog& m_log;
};

class SpiedArcadePlayState : public aArcadePlayState {
 public:
  explicit SpiedArcadePlayState(tLog& log) : m_log(log) {}
  void createHud() override { setHud(new (kMemorySystem::getDefaultHeap()) SpyHud(m_log)); }

 private:
  tLog& m_log;
};

class ArcadePlayStateTest : public ::testing::Test, public aiActHandler {
 protected:
  void SetUp() override {
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    registerFactory_aDebugFlyCamera();
    playtest::addPlayKinds(owner_);
    TestSkarrowArchetype::getFactory().reg(kToken("TestSkarrowArchetype"), &TestSkarrowArchetype::instantiate);
    const char* creature = "inherits Thing;\noverride string typeName = \"TestSkarrow\";\n"
                           "override string[] objectMask = {\"Player\"};\n";
    owner_.add("Skarrow", creature);
    owner_.add("Skarrow2", creature);
    kABCHeap& heap = kMemorySystem::getDefaultHeap();
    data_ = new (heap) aGameData();
    statistics_ = new (heap) aGamePlayStatistics();
    options_ = new (heap) aLevelOptions();
    options_->reference = kToken("Level1");
    options_->playMode = aLevelOptions::ePlayModeArcade;
    options_->gameType = aArcadePlayState::GAMETYPE_CLASSIC;
    levelData_ = new (heap) aLevelWorkingData(*data_, *statistics_);
    playOptions_ = new (heap) aPlayOptions(*options_);
    aEnemyOverseer::set(new (heap) aEnemyOverseer());
    aEnemyOverseer::get()->setSpawningActive(true);
  }
  void TearDown() override {
    engine_.release();
    delete state_;
    state_ = nullptr;
    aEnemyOverseer::destroy();
    delete playOptions_;
    delete levelData_;
    delete options_;
    delete statistics_;
    delete data_;
    kDDFSystem::destroy();
    reports_.clear();
    log_.clear();
  }
  void reset() {
    TearDown();
    SetUp();
  }
  void setActComplete(const tActCompleteData& data) override { reports_.push_back(data); }

  // The state initialised with these creatures as its players (a spied HUD unless real), the
  // load finished and the clock running.
  aArcadePlayState& start(std::vector<const char*> players, bool realHud = false) {
    for (const char* name : players) options_->players.addPlayer(kToken(name), true);
    state_ = realHud ? new (kMemorySystem::getDefaultHeap()) aArcadePlayState()
                     : new (kMemorySystem::getDefaultHeap()) SpiedArcadePlayState(log_);
    EXPECT_TRUE(state_->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
    kGameLevel& level = state_->getWorkingData().getLevel();
    playtest::startObjects(level, owner_);
    for (const char* name : {"Skarrow", "Skarrow2"})
      EXPECT_NE(level.getGameObjectManager()->loadArchetype(kToken(name)), nullptr);
    state_->getPostLevelLoadCallback()();
    state_->onFocus(engine_);
    log_.clear();
    return *state_;
  }
  TestSkarrow* creature(s32 index) {
    return dynamic_cast<TestSkarrow*>(state_->getWorkingData().getLevel().getActualPlayerObject(index));
  }
  void startEvent(const char* name, const kMessageVariantArray& args) {
    state_->getWorkingData().getLevel().getEventManager()->startEvent(7, kToken(name), args);
  }
  void stats(s32 player, s32 lives, s32 score) {
    startEvent("playstate_playerStatsUpdated", kMessageVariantArray(player, lives, score, s32(2), 0.5f));
  }
  tLog drain() {
    tLog seen = log_;
    log_.clear();
    return seen;
  }

  ddftest::tMemoryDDFOwner owner_;
  aGameEngine engine_;
  aGameData* data_ = nullptr;
  aGamePlayStatistics* statistics_ = nullptr;
  aLevelOptions* options_ = nullptr;
  aLevelExtraData extra_;
  aLevelWorkingData* levelData_ = nullptr;
  aPlayOptions* playOptions_ = nullptr;
  aArcadePlayState* state_ = nullptr;
  std::vector<tActCompleteData> reports_;
  tLog log_;
};

TEST_F(ArcadePlayStateTest, TheTwelveHandlersListenForTheStartOfTheirEvents) {
  aArcadePlayState& state = start({"Skarrow"});
  const kEventManager& events = *state.getWorkingData().getLevel().getEventManager();
  for (const char* name :
       {"levelEvent_levelComplete", "levelEvent_checkpointReached", "levelEvent_backtrackLevel",
        "levelEvent_enemyDeath", "levelEvent_collectibleCollected", "playstate_playerLivesLost",
        "playstate_playerResetMultiplier", "playstate_playerStatsUpdated", "playstate_flashText",
        "playstate_playerFiredShot", "playstate_playerShotMissed", "playstate_playerInjured"}) {
    const kEventManager::tListenerList* listeners = events.getEventListeners(kToken(name), kiEventListener::eEventStatusStart);
    ASSERT_NE(listeners, nullptr) << name;
    EXPECT_EQ(listeners->getCount(), 1) << name;
  }
  // The story state's own completion name is not an arcade event.
  EXPECT_EQ(events.getEventListeners(kToken("LEVEL_COMPLETE"), kiEventListener::eEventStatusStart), nullptr);
}

TEST_F(ArcadePlayStateTest, EventsReachTheirHandlersOnlyWithTheirArgumentLayouts) {
  const kToken puffwick = aCollectiblePickupManager::COLLECTIBLE_TYPE_PUFFWICK;
  const struct {
    const char* name;
    const char* event;
    kMessageVariantArray args;
    bool advance;
    bool collected;
    s32 records;
    const char* hud;
  } cases[] = {
      {"a checkpoint", "levelEvent_checkpointReached", kMessageVariantArray(s32(2)), true, false, 0, nullptr},
      {"a checkpoint as a float", "levelEvent_checkpointReached", kMessageVariantArray(2.0f), false, false, 0, nullptr},
      {"a pickup: type then name", "levelEvent_collectibleCollected", kMessageVariantArray(puffwick, kToken("Gem_4")),
       false, true, 0, nullptr},
      {"a pickup without its name", "levelEvent_collectibleCollected", kMessageVariantArray(puffwick), false, false,
       0, nullptr},
      {"statistics", "playstate_playerStatsUpdated", kMessageVariantArray(s32(0), s32(3), s32(50), s32(2), 0.5f),
       false, false, 1, nullptr},
      {"statistics without the health", "playstate_playerStatsUpdated",
       kMessageVariantArray(s32(0), s32(3), s32(50), s32(2)), false, false, 0, nullptr},
      {"a flash text", "playstate_flashText", kMessageVariantArray(kToken("Wave")), false, false, 0, "flash Wave"},
      {"a flash text as a number", "playstate_flashText", kMessageVariantArray(s32(1)), false, false, 0, nullptr},
      {"a shot", "playstate_playerFiredShot", kMessageVariantArray(s32(0)), false, false, 0, nullptr},
      {"a reset multiplier", "playstate_playerResetMultiplier", kMessageVariantArray(s32(0), s32(1)), false, false, 0,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    aArcadePlayState& state = start({"Skarrow"});
    startEvent(c.event, c.args);
    EXPECT_EQ(state.isAdvancePending(), c.advance);
    EXPECT_EQ(data_->getCollectiblePickupManager().isCollectiblePickedUp(kToken("Gem_4")), c.collected);
    EXPECT_EQ(state.getPlayerRecords().getCount(), c.records);
    EXPECT_EQ(drain(), c.hud != nullptr ? tLog{c.hud} : tLog{});
    EXPECT_EQ(state.getEndCountdown(), 0.0f);
  }
}

TEST_F(ArcadePlayStateTest, StatisticsAreRecordedInPlayerOrder) {
  aArcadePlayState& state = start({"Skarrow", "Skarrow2"});
  startEvent("playstate_playerStatsUpdated", kMessageVariantArray(s32(1), s32(2), s32(700), s32(3), 0.25f));
  startEvent("playstate_playerStatsUpdated", kMessageVariantArray(s32(0), s32(1), s32(40), s32(4), 0.75f));
  const auto& records = state.getPlayerRecords();
  ASSERT_EQ(records.getCount(), 2);
  EXPECT_EQ(records[0].key(), 0);
  EXPECT_EQ(records[0].data().score, 40);
  EXPECT_EQ(records[0].data().multiplier, 4);
  EXPECT_EQ(records[1].key(), 1);
  EXPECT_EQ(records[1].data().lives, 2);
  EXPECT_EQ(records[1].data().score, 700);
  EXPECT_FLOAT_EQ(records[1].data().healthRatio, 0.25f);
}

TEST_F(ArcadePlayStateTest, HudFlagsFollowTheGameTypeAndPlayMode) {
  const struct {
    const char* gameType;
    s32 playMode;
    s32 players;
    bool single, noLives, noScoreBars, noCombined;
  } cases[] = {
      {"Classic", 1, 1, true, false, false, true},     {"TimeAttack", 1, 1, true, false, false, true},
      {"SuddenDeath", 1, 1, true, true, true, true},   {"Classic", 2, 2, false, false, false, false},
      {"TimeAttack", 2, 2, false, false, false, false}, {"SuddenDeath", 2, 2, false, true, true, true},
      {"Classic", 1, 2, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gameType) + " mode " + std::to_string(c.playMode));
    const aArcadePlayState::tHudFlags f = aArcadePlayState::getHudFlags(kToken(c.gameType), c.playMode, c.players);
    EXPECT_EQ(f.singlePlayer, c.single);
    EXPECT_FALSE(f.noTimer);
    EXPECT_FALSE(f.noHealthBars);
    EXPECT_EQ(f.noLives, c.noLives);
    EXPECT_EQ(f.noScoreBars, c.noScoreBars);
    EXPECT_EQ(f.noCombinedScore, c.noCombined);
  }
}

TEST_F(ArcadePlayStateTest, TheRealHudIsTheArcadeHud) {
  aArcadePlayState& state = start({"Skarrow"}, true);
  EXPECT_NE(dynamic_cast<aArcadeHudComponent*>(state.getHud()), nullptr);
}

TEST_F(ArcadePlayStateTest, CreaturesOverseerAndTimeLimitFollowTheGameType) {
  const struct {
    const char* gameType;
    s32 playMode;
    std::vector<const char*> players;
    tLog calls;  // each creature's
    s32 difficulty;
    float spawnFrequency;
    float timeLimit;
  } cases[] = {
      {"Classic", 1, {"Skarrow"}, {"notSingle"}, 1, -1.0f, 0.0f},
      {"TimeAttack", 1, {"Skarrow"}, {"notSingle"}, 1, 10.0f, 300.0f},
      {"SuddenDeath", 1, {"Skarrow"}, {"notSingle", "suddenDeath"}, 2, 5.0f, 0.0f},
      {"Classic", 2, {"Skarrow", "Skarrow2"}, {"notSingle", "coOp"}, 1, -1.0f, 0.0f},
      {"TimeAttack", 2, {"Skarrow", "Skarrow2"}, {"notSingle", "coOp"}, 1, 10.0f, 420.0f},
      {"SuddenDeath", 2, {"Skarrow", "Skarrow2"}, {"notSingle", "suddenDeath", "coOp"}, 2, 5.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gameType) + " mode " + std::to_string(c.playMode));
    reset();
    options_->gameType = kToken(c.gameType);
    options_->playMode = c.playMode;
    aEnemyOverseer::get()->setSpawnFrequency(-1.0f);
    aArcadePlayState& state = start(c.players);
    for (s32 i = 0; i < static_cast<s32>(c.players.size()); ++i) {
      TestSkarrow* skarrow = creature(i);
      ASSERT_NE(skarrow, nullptr) << i;
      EXPECT_EQ(skarrow->calls, c.calls) << i;
    }
    EXPECT_EQ(aEnemyOverseer::get()->getDifficulty(), c.difficulty);
    EXPECT_FLOAT_EQ(aEnemyOverseer::get()->getSpawnFrequency(), c.spawnFrequency);
    EXPECT_FLOAT_EQ(state.getTimeLimit(), c.timeLimit);
  }
}

TEST_F(ArcadePlayStateTest, TheTimerCountsUpOrDown) {
  EXPECT_EQ(std::string(aArcadePlayState::formatTime(3725.5f).str()), " 01 : 02 : 05");
  EXPECT_EQ(std::string(aArcadePlayState::formatTime(0.0f).str()), " 00 : 00 : 00");
  EXPECT_EQ(std::string(aArcadePlayState::formatTime(-0.1f).str()), " 00 : 00 : 00");
  const struct {
    const char* gameType;
    s32 playMode;
    std::vector<const char*> players;
    const char* first;
    const char* later;  // after 59.5 s more
  } cases[] = {
      {"Classic", 1, {"Skarrow"}, " 00 : 00 : 00", " 00 : 00 : 59"},
      {"TimeAttack", 1, {"Skarrow"}, " 00 : 05 : 00", " 00 : 04 : 00"},
      {"TimeAttack", 2, {"Skarrow", "Skarrow2"}, " 00 : 07 : 00", " 00 : 06 : 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gameType) + " mode " + std::to_string(c.playMode));
    reset();
    options_->gameType = kToken(c.gameType);
    options_->playMode = c.playMode;
    aArcadePlayState& state = start(c.players);
    state.tick(0.0f, engine_);
    EXPECT_EQ(drain(), tLog{std::string("text") + c.first});
    state.tick(59.5f, engine_);
    EXPECT_EQ(drain(), tLog{std::string("text") + c.later});
  }
}

// Frames of a scripted run: what the HUD heard and the wind-down after each.
struct tFrame {
  float dt;
  const char* event;  // "stats P S", "lost", "complete" or null
  tLog hud;
  bool windingDown;
};

class ArcadeTimeline : public ArcadePlayStateTest {
 protected:
  void run(const std::vector<tFrame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const tFrame& f = frames[i];
      if (f.event != nullptr) {
        int player = 0;
        long long score = 0;
        if (std::sscanf(f.event, "stats %d %lld", &player, &score) == 2)
          stats(player, 1, static_cast<s32>(score));
        else if (std::string(f.event) == "lost")
          startEvent("playstate_playerLivesLost", kMessageVariantArray());
        else
          startEvent("levelEvent_levelComplete", kMessageVariantArray());
      }
      state_->tick(f.dt, engine_);
      EXPECT_EQ(drain(), f.hud);
      EXPECT_EQ(state_->getEndCountdown() > 0.0f, f.windingDown);
    }
  }
};

TEST_F(ArcadeTimeline, TheScoreCapEndsTheLevel) {
  const struct {
    const char* name;
    const char* gameType;
    s32 playMode;
    std::vector<const char*> players;
    std::vector<const char*> events;
    bool ends;
  } cases[] = {
      {"exactly the cap", "Classic", 1, {"Skarrow"}, {"stats 0 2147000000"}, false},
      {"one over the cap", "Classic", 1, {"Skarrow"}, {"stats 0 2147000001"}, true},
      {"player two over the cap", "Classic", 2, {"Skarrow", "Skarrow2"}, {"stats 0 5", "stats 1 2147000001"}, true},
      {"sudden death: own score not compared", "SuddenDeath", 1, {"Skarrow"}, {"stats 0 2147483647"}, false},
      {"co-op sum past the cap without overflow", "Classic", 2, {"Skarrow", "Skarrow2"},
       {"stats 0 2000000000", "stats 1 2000000000"}, true},
      {"co-op sum in sudden death", "SuddenDeath", 2, {"Skarrow", "Skarrow2"},
       {"stats 0 1100000000", "stats 1 1100000000"}, true},
      {"co-op sum at the cap", "SuddenDeath", 2, {"Skarrow", "Skarrow2"}, {"stats 0 1073500000", "stats 1 1073500000"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    options_->gameType = kToken(c.gameType);
    options_->playMode = c.playMode;
    aArcadePlayState& state = start(c.players);
    for (const char* event : c.events) {
      int player = 0;
      long long score = 0;
      ASSERT_EQ(std::sscanf(event, "stats %d %lld", &player, &score), 2);
      stats(player, 1, static_cast<s32>(score));
    }
    state.tick(0.0f, engine_);
    EXPECT_EQ(state.getEndCountdown() > 0.0f, c.ends);
    EXPECT_EQ(aEnemyOverseer::get()->isSpawningActive(), !c.ends);
    EXPECT_TRUE(reports_.empty());
  }
}

TEST_F(ArcadeTimeline, CoOpGameOverWaitsForBothPlayers) {
  options_->playMode = aLevelOptions::ePlayModeArcadeCoop;
  start({"Skarrow", "Skarrow2"});
  run({
      {0.5f, "lost", {"text 00 : 00 : 00"}, false},
      {0.5f, "lost", {"flash " + std::string(aGameState::UNDEFINED_LINE_ID_WARNING.str())}, true},
  });
  EXPECT_EQ(state_->getPlayersOut(), 2);
}

TEST_F(ArcadeTimeline, SuddenDeathEndsAtTheFirstPlayerOut) {
  options_->playMode = aLevelOptions::ePlayModeArcadeCoop;
  options_->gameType = aArcadePlayState::GAMETYPE_SUDDEN_DEATH;
  start({"Skarrow", "Skarrow2"});
  run({{0.5f, "lost", {"flash " + std::string(aGameState::UNDEFINED_LINE_ID_WARNING.str())}, true}});
}

TEST_F(ArcadeTimeline, TheWindDownFreezesTheClockFadesAndThenCompletes) {
  aArcadePlayState& state = start({"Skarrow"});
  run({
      {1.0f, nullptr, {"text 00 : 00 : 01"}, false},
      {1.0f, "complete", {}, true},  // the countdown starts from the handler: this frame counts
      {1.0f, nullptr, {}, true},
      {1.0f, nullptr, {}, true},
      {1.0f, nullptr, {"fadeOut 0.75"}, true},
  });
  // The play time stopped when the wind-down began.
  EXPECT_FLOAT_EQ(state.getCurrentPlayTime(), 1.0f);
  run({
      // Completed again: five more seconds, and the fade may start once more.
      {0.5f, "complete", {}, true},
      {1.0f, nullptr, {}, true},
      {1.0f, nullptr, {}, true},
      {1.0f, nullptr, {}, true},
      {1.0f, nullptr, {"fadeOut 0.75"}, true},
      {1.0f, nullptr, {"complete", "fadeOut 0.75"}, false},
  });
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_TRUE(reports_[0].completed);
  EXPECT_FLOAT_EQ(state.getLevelCompleteCountdown(), aPlayState::LEVEL_COMPLETE_DELAY);
}

TEST_F(ArcadeTimeline, TimeAttackWindsDownJustPastItsLimit) {
  options_->gameType = aArcadePlayState::GAMETYPE_TIME_ATTACK;
  start({"Skarrow"});
  run({
      {300.0f, nullptr, {"text 00 : 00 : 00"}, false},
      {0.15f, nullptr, {"text 00 : 00 : 00"}, false},
      {0.1f, nullptr, {"text 00 : 00 : 00"}, true},
      {1.0f, nullptr, {}, true},
  });
  EXPECT_TRUE(reports_.empty());
}

TEST_F(ArcadePlayStateTest, AFailedBaseInitialisationRegistersNothing) {
  aArcadePlayState& state = start({"Skarrow"});
  // The base sets a state up once only; a second attempt fails before the arcade part.
  EXPECT_FALSE(state.initialise(*levelData_, *playOptions_, engine_, *this, extra_));
  const kEventManager::tListenerList* listeners = state.getWorkingData().getLevel().getEventManager()->getEventListeners(
      kToken("playstate_playerStatsUpdated"), kiEventListener::eEventStatusStart);
  ASSERT_NE(listeners, nullptr);
  EXPECT_EQ(listeners->getCount(), 1);
}

// A state whose HUD could not start: the rules hold without timer or flash texts.
class HudlessArcadePlayState : public aArcadePlayState {
 public:
  void createHud() override {}
};

TEST_F(ArcadePlayStateTest, WithoutAHudTheRulesStillApply) {
  options_->players.addPlayer(kToken("Skarrow"), true);
  state_ = new (kMemorySystem::getDefaultHeap()) HudlessArcadePlayState();
  ASSERT_TRUE(state_->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
  playtest::startObjects(state_->getWorkingData().getLevel(), owner_);
  state_->getPostLevelLoadCallback()();
  state_->onFocus(engine_);
  EXPECT_EQ(state_->getHud(), nullptr);
  startEvent("playstate_flashText", kMessageVariantArray(kToken("Wave")));
  startEvent("playstate_playerLivesLost", kMessageVariantArray());
  EXPECT_GT(state_->getEndCountdown(), 0.0f);
  for (int i = 0; i < 6; ++i) state_->tick(1.0f, engine_);
  ASSERT_EQ(reports_.size(), 1u);
}

TEST_F(ArcadePlayStateTest, WithoutPlayersTheLevelHasNoneAndNoFreeCamera) {
  aArcadePlayState& state = start({});
  EXPECT_EQ(state.getWorkingData().getLevel().getActualPlayerObject(0), nullptr);
  state.tick(0.5f, engine_);
  EXPECT_EQ(drain(), tLog{"text 00 : 00 : 00"});
}

}  // namespace arcade_state_test
