// The story play state over an initialised level whose objects are made in memory: the HUD
// by game type, resuming at the stored checkpoint or starting at the level's first, the
// level-event handlers with their argument layouts, the advance on the tick after a
// checkpoint, the death timeline and the level's completion.
#include "game/PlayStates/aStoryPlayState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aCollectiblePickupManager.h"
#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStates/aPrimeState.h"
#include "tests/game/PlayStates/PlayLevelTestSupport.h"

namespace story_state_test {

typedef std::vector<std::string> tLog;
using playtest::vec;

// A HUD that writes what the story state asks of it.
class SpyHud : public aHudComponent {
 public:
  explicit SpyHud(tLog& log) : m_log(log) {}
  void fadeIn(float time) override { m_log.push_back("hud fadeIn " + std::to_string(time).substr(0, 4)); }
  void fadeOut(float time) override { m_log.push_back("hud fadeOut " + std::to_string(time).substr(0, 4)); }
  void onLevelProgressionBacktrack() override { m_log.push_back("hud backtrack"); }
  void onLevelComplete() override { m_log.push_back("hud complete"); }

 private:
  tLog& m_log;
};

// The story state with a spying HUD in place of its own.
class SpiedStoryPlayState : public aStoryPlayState {
 public:
  explicit SpiedStoryPlayState(tLog& log) : m_log(log) {}
  void createHud() override { setHud(new (kMemorySystem::getDefaultHeap()) SpyHud(m_log)); }

 private:
  tLog& m_log;
};

struct tCheckpointSpec {
  s32 number;
  kVectorF3 position;
  std::vector<kVectorF3> spawns;
};

class StoryPlayStateTest : public ::testing::Test, public aiActHandler {
 protected:
  void SetUp() override {
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    registerFactory_aDebugFlyCamera();
    playtest::addPlayKinds(owner_);
    kABCHeap& heap = kMemorySystem::getDefaultHeap();
    data_ = new (heap) aGameData();
    statistics_ = new (heap) aGamePlayStatistics();
    options_ = new (heap) aLevelOptions();
    options_->reference = kToken("Level1");
    levelData_ = new (heap) aLevelWorkingData(*data_, *statistics_);
    playOptions_ = new (heap) aPlayOptions(*options_);
  }
  void TearDown() override {
    engine_.release();
    delete state_;
    state_ = nullptr;
    delete playOptions_;
    delete levelData_;
    delete options_;
    delete statistics_;
    delete data_;
    kDDFSystem::destroy();
    checkpoints_.clear();
    reports_.clear();
    log_.clear();
    lastTop_ = nullptr;
  }
  // A fresh level for the next case of a table.
  void reset() {
    TearDown();
    SetUp();
  }
  void setActComplete(const tActCompleteData& data) override { reports_.push_back(data); }

  // The state initialised (a spied HUD unless real), its level's objects ready, these
  // checkpoints placed (facing along -Y), the stored checkpoint set and the load finished.
  aStoryPlayState& start(std::vector<const char*> players, std::vector<tCheckpointSpec> checkpoints = {},
                         s32 stored = -1, bool realHud = false) {
    for (const char* name : players) options_->players.addPlayer(kToken(name), true);
    state_ = realHud ? new (kMemorySystem::getDefaultHeap()) aStoryPlayState()
                     : new (kMemorySystem::getDefaultHeap()) SpiedStoryPlayState(log_);
    EXPECT_TRUE(state_->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
    kGameLevel& level = state_->getWorkingData().getLevel();
    playtest::startObjects(level, owner_);
    for (const tCheckpointSpec& c : checkpoints)
      checkpoints_.push_back(
          playtest::addCheckpoint(level, c.number, c.position, c.spawns, kVectorF3(0.0f, -1.0f, 0.0f)));
    levelData_->setLastReachedCheckpoint(stored);
    state_->getPostLevelLoadCallback()();
    log_.clear();
    return *state_;
  }
  playtest::TestPlayer* player(s32 index) {
    return static_cast<playtest::TestPlayer*>(state_->getWorkingData().getLevel().getActualPlayerObject(index));
  }
  void startEvent(const char* name, const kMessageVariantArray& args) {
    state_->getWorkingData().getLevel().getEventManager()->startEvent(7, kToken(name), args);
  }
  // What happened since the last call: the HUD's calls, then player 0's messages, then a
  // newly pushed state.
  tLog drain() {
    tLog seen = log_;
    log_.clear();
    if (playtest::TestPlayer* p = player(0)) {
      seen.insert(seen.end(), p->messages.begin(), p->messages.end());
      p->messages.clear();
    }
    if (engine_.getTop() != nullptr && engine_.getTop() != lastTop_) {
      lastTop_ = engine_.getTop();
      seen.push_back(std::string("push ") + lastTop_->getName().str());
    }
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
  aStoryPlayState* state_ = nullptr;
  std::vector<playtest::TestCheckpoint*> checkpoints_;
  std::vector<tActCompleteData> reports_;
  const aGameState* lastTop_ = nullptr;
  tLog log_;
};

const std::vector<tCheckpointSpec> kThreeCheckpoints = {
    {1, kVectorF3(10.0f, 0.0f, 0.0f), {kVectorF3(11.0f, 0.0f, 0.0f)}},
    {2, kVectorF3(20.0f, 0.0f, 0.0f), {kVectorF3(21.0f, 0.0f, 0.0f)}},
    {3, kVectorF3(30.0f, 0.0f, 0.0f), {kVectorF3(31.0f, 0.0f, 0.0f)}},
};

TEST_F(StoryPlayStateTest, TheHudAndTheRailFollowTheGameType) {
  const struct {
    const char* gameType;
    bool flying;
  } cases[] = {{"Flying", true}, {"Platforming", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gameType);
    reset();
    options_->gameType = kToken(c.gameType);
    aRailSplineManager::set(new (kMemorySystem::getDefaultHeap()) aRailSplineManager());
    aStoryPlayState& state = start({"Hero"}, {}, -1, true);
    aHudComponent* hud = state.getHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(dynamic_cast<aFlyingHudComponent*>(hud) != nullptr, c.flying);
    EXPECT_EQ(dynamic_cast<aStoryHudComponent*>(hud) != nullptr, !c.flying);
    // The rail hears of checkpoints once it is set up with the level.
    const kEventManager::tListenerList* listeners = state.getWorkingData().getLevel().getEventManager()->getEventListeners(
        aStoryPlayState::LEVELEVENT_CHECKPOINT_REACHED, kiEventListener::eEventStatusStart);
    ASSERT_NE(listeners, nullptr);
    bool railListens = false;
    for (kiEventListener* listener : *listeners)
      railListens = railListens || listener == static_cast<kiEventListener*>(aRailSplineManager::get());
    EXPECT_EQ(railListens, c.flying);
    aRailSplineManager::destroy();
  }
}

TEST_F(StoryPlayStateTest, ALoadResumesAtTheStoredCheckpointOrStartsAtTheFirst) {
  const struct {
    const char* name;
    bool checkpoints;
    s32 stored;
    s32 storedAfter;
    s32 current;
    std::vector<bool> reached;  // checkpoints 1, 2, 3
    const char* position;
  } cases[] = {
      {"nothing stored: the level start, activated", true, -1, 1, -1, {true, false, false}, "(11 0 0)"},
      {"a stored checkpoint: the earlier ones reached", true, 3, 3, 3, {true, true, false}, "(31 0 0)"},
      {"a stored number no checkpoint has", true, 9, 1, -1, {true, false, false}, "(11 0 0)"},
      {"no checkpoints", false, -1, -1, -1, {}, "(0 0 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    aStoryPlayState& state = start({"Hero"}, c.checkpoints ? kThreeCheckpoints : std::vector<tCheckpointSpec>{}, c.stored);
    EXPECT_EQ(levelData_->getLastReachedCheckpoint(), c.storedAfter);
    EXPECT_EQ(state.getCheckpointManager().getCurrentCheckpoint(), c.current);
    for (std::size_t i = 0; i < c.reached.size(); ++i) EXPECT_EQ(checkpoints_[i]->isReached(), c.reached[i]) << i;
    ASSERT_NE(player(0), nullptr);
    EXPECT_EQ(vec(player(0)->getPosition()), c.position);
    // The players were handed out and their assets held (the base's part of the load).
    EXPECT_EQ(player(0)->assignments, 1);
    EXPECT_EQ(state.getLoadedPlayerArchetypes().getCount(), 1);
  }
}

TEST_F(StoryPlayStateTest, WithoutPlayersTheFreeCameraLooksFromTheCheckpoint) {
  const struct {
    const char* name;
    bool checkpoints;
    const char* position;
  } cases[] = {{"at the start checkpoint", true, "(10 0 0)"}, {"at the origin", false, "(0 0 0)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    aDebugFlyCamera* camera = nullptr;
    {
      aStoryPlayState& state = start({"Nobody"}, c.checkpoints ? kThreeCheckpoints : std::vector<tCheckpointSpec>{});
      camera = state.getDebugFlyCamera();
    }
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(player(0), nullptr);
    EXPECT_EQ(vec(camera->engineCamera.getActualParams().getPosition()), c.position);
  }
}

TEST_F(StoryPlayStateTest, InitialiseRegistersNothingWhenTheBaseFails) {
  kDDFSystem::destroy();  // the level cannot be initialised
  statistics_->setShouldRevertToCheckpointOnDeath(false);
  state_ = new (kMemorySystem::getDefaultHeap()) SpiedStoryPlayState(log_);
  EXPECT_FALSE(state_->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
  EXPECT_EQ(state_->getWorkingData().getLevel().getEventManager()->getEventListeners(
                aStoryPlayState::LEVELEVENT_CHECKPOINT_REACHED, kiEventListener::eEventStatusStart),
            nullptr);
  EXPECT_FALSE(statistics_->getShouldRevertToCheckpointOnDeath());
  kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
}

TEST_F(StoryPlayStateTest, InitialiseListensForTheNineEventsAndRevertsStatisticsOnDeath) {
  statistics_->setShouldRevertToCheckpointOnDeath(false);
  aStoryPlayState& state = start({"Hero"});
  EXPECT_TRUE(statistics_->getShouldRevertToCheckpointOnDeath());
  EXPECT_EQ(state.getKillRewardComponent().getLevel(), &state.getWorkingData().getLevel());
  const kEventManager& events = *state.getWorkingData().getLevel().getEventManager();
  for (const char* name :
       {"levelEvent_levelComplete", "LEVEL_COMPLETE", "levelEvent_checkpointReached", "levelEvent_backtrackLevel",
        "levelEvent_enemyDeath", "levelEvent_collectibleCollected", "levelEvent_ambientChangeEntered",
        "levelEvent_ambientChangeExited", "playstate_playerInjured"}) {
    const kEventManager::tListenerList* start = events.getEventListeners(kToken(name), kiEventListener::eEventStatusStart);
    ASSERT_NE(start, nullptr) << name;
    EXPECT_EQ(start->getCount(), 1) << name;
    EXPECT_EQ(events.getEventListeners(kToken(name), kiEventListener::eEventStatusEnd), nullptr) << name;
  }
}

TEST_F(StoryPlayStateTest, EventsReachTheirHandlersOnlyWithTheirArgumentLayouts) {
  const kToken puffwick = aCollectiblePickupManager::COLLECTIBLE_TYPE_PUFFWICK;
  const struct {
    const char* name;
    const char* event;
    kMessageVariantArray args;
    s32 stored;
    bool collected;
    bool injured;
  } cases[] = {
      {"a checkpoint", "levelEvent_checkpointReached", kMessageVariantArray(s32(2)), 2, false, false},
      {"a checkpoint number as a float", "levelEvent_checkpointReached", kMessageVariantArray(2.0f), 1, false, false},
      {"a pickup: type then name", "levelEvent_collectibleCollected", kMessageVariantArray(puffwick, kToken("Gem_4")),
       1, true, false},
      {"a pickup without its name", "levelEvent_collectibleCollected", kMessageVariantArray(puffwick), 1, false, false},
      {"an injury", "playstate_playerInjured", kMessageVariantArray(s32(0)), 1, false, true},
      {"an injury without the player", "playstate_playerInjured", kMessageVariantArray(), 1, false, false},
      {"an enemy's death", "levelEvent_enemyDeath", kMessageVariantArray(), 1, false, false},
      {"an ambient change", "levelEvent_ambientChangeEntered", kMessageVariantArray(kToken("Cave")), 1, false, false},
      {"an ambient change left", "levelEvent_ambientChangeExited", kMessageVariantArray(kToken("Cave")), 1, false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    aStoryPlayState& state = start({"Hero"}, kThreeCheckpoints);
    startEvent(c.event, c.args);
    EXPECT_EQ(levelData_->getLastReachedCheckpoint(), c.stored);
    EXPECT_EQ(state.isAdvancePending(), c.stored != 1);
    const aCollectiblePickupManager& pickups = data_->getCollectiblePickupManager();
    // The record is keyed by the pickup's name and counts it by its type.
    EXPECT_EQ(pickups.isCollectiblePickedUp(kToken("Gem_4")), c.collected);
    EXPECT_EQ(pickups.getTotalPuffwicksCollected(), c.collected ? 1 : 0);
    EXPECT_EQ(state.isPlayerInjured(), c.injured);
    EXPECT_FALSE(state.isBacktrackPending());
    EXPECT_TRUE(reports_.empty());
  }
}

TEST_F(StoryPlayStateTest, ACheckpointIsRecordedOnTheTickAfterItsEvent) {
  const struct {
    const char* name;
    s32 number;
    s32 current;
    std::vector<bool> reached;
  } cases[] = {
      {"a checkpoint", 2, 2, {true, false, false}},
      {"a number no checkpoint has", 5, -1, {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    aStoryPlayState& state = start({"Hero"}, kThreeCheckpoints);
    statistics_->levelStarted(kToken("Level1"), 1);
    statistics_->recordPlayerKill(0, kToken("Enemy"), false);
    drain();
    startEvent("levelEvent_checkpointReached", kMessageVariantArray(c.number));
    EXPECT_EQ(levelData_->getLastReachedCheckpoint(), c.number);
    EXPECT_EQ(state.getCheckpointManager().getCurrentCheckpoint(), c.current);
    for (std::size_t i = 0; i < c.reached.size(); ++i) EXPECT_EQ(checkpoints_[i]->isReached(), c.reached[i]) << i;
    // Nothing is recorded inside the event's dispatch.
    EXPECT_EQ(drain(), tLog{});
    state.tick(0.25f, engine_);
    EXPECT_EQ(drain(), tLog{"advance"});
    EXPECT_FALSE(state.isAdvancePending());
    state.tick(0.25f, engine_);
    EXPECT_EQ(drain(), tLog{});
    // The kill before the checkpoint now belongs to the level: a return does not drop it.
    startEvent("levelEvent_backtrackLevel", kMessageVariantArray(true));
    statistics_->levelCompleted();
    EXPECT_EQ(statistics_->getLevelKills(0), 1);
  }
}

TEST_F(StoryPlayStateTest, ABacktrackTeleportsAndDropsTheStatisticsOnlyWhenAsked) {
  const struct {
    bool reset;
    s32 kills;
  } cases[] = {{true, 0}, {false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reset);
    reset();
    aStoryPlayState& state = start({"Hero"}, kThreeCheckpoints, 2);
    statistics_->levelStarted(kToken("Level1"), 1);
    statistics_->recordPlayerKill(0, kToken("Enemy"), false);
    drain();
    startEvent("levelEvent_backtrackLevel", kMessageVariantArray(c.reset));
    EXPECT_EQ(drain(), tLog{"message_teleport (21 0 0) (0 -1 0)"});
    EXPECT_TRUE(state.isBacktrackPending());
    statistics_->levelCompleted();
    EXPECT_EQ(statistics_->getLevelKills(0), c.kills);
  }
}

TEST_F(StoryPlayStateTest, TheDeathTimeline) {
  aStoryPlayState& state = start({"Hero"}, kThreeCheckpoints, 2);
  drain();
  state.processMessage(kToken("message_playerDeath"), kMessageVariantArray());
  EXPECT_FLOAT_EQ(state.getDeathFadeDelay(), aStoryPlayState::DEATH_FADE_DELAY);
  // Ticks of a quarter second: the fade-out once 1.1 s have passed; at 3 s the level frame
  // starts the back-track, whose handler teleports the player, and once that dispatch is over
  // the same frame pushes the priming, restores the objects, fades in and clears the HUD.
  const struct {
    int tick;
    tLog happened;
  } timeline[] = {
      {5, {"hud fadeOut 0.75"}},
      {12,
       {"hud fadeIn 0.75", "hud backtrack", "message_teleport (21 0 0) (0 -1 0)", "backtrack",
        "push Level1BacktrackPrime"}},
  };
  std::size_t next = 0;
  for (int tick = 1; tick <= 16; ++tick) {
    SCOPED_TRACE(tick);
    state.tick(0.25f, engine_);
    tLog expected;
    if (next < std::size(timeline) && timeline[next].tick == tick) expected = timeline[next++].happened;
    EXPECT_EQ(drain(), expected);
  }
  EXPECT_EQ(state.getDeathFadeDelay(), 0.0f);
  EXPECT_FALSE(state.isBacktrackPending());
  // The prime state primes around the returned player.
  const aPrimeState* prime = dynamic_cast<const aPrimeState*>(engine_.getTop());
  ASSERT_NE(prime, nullptr);
  ASSERT_EQ(prime->getPositions().getCount(), 1);
  EXPECT_EQ(vec(prime->getPositions()[0]), "(21 0 0)");
}

TEST_F(StoryPlayStateTest, ASecondDeathRestartsTheFadeDelay) {
  aStoryPlayState& state = start({"Hero"}, kThreeCheckpoints);
  state.onPlayerDeath();
  for (int i = 0; i < 4; ++i) state.tick(0.25f, engine_);
  EXPECT_EQ(drain(), tLog{});
  state.onPlayerDeath();
  for (int i = 0; i < 4; ++i) state.tick(0.25f, engine_);
  EXPECT_EQ(drain(), tLog{});
  state.tick(0.25f, engine_);
  EXPECT_EQ(drain(), tLog{"hud fadeOut 0.75"});
}

TEST_F(StoryPlayStateTest, BothCompletionEventsCompleteTheLevelAndReportTheAct) {
  for (const char* event : {"levelEvent_levelComplete", "LEVEL_COMPLETE"}) {
    SCOPED_TRACE(event);
    reset();
    aStoryPlayState& state = start({"Hero"});
    startEvent(event, kMessageVariantArray());
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_STREQ(reports_[0].level.str(), "Level1");
    EXPECT_TRUE(reports_[0].completed);
    EXPECT_EQ(drain(), (tLog{"hud complete", "hud fadeOut 0.75", "hud fadeOut 0.75"}));
    EXPECT_FLOAT_EQ(state.getLevelCompleteCountdown(), aPlayState::LEVEL_COMPLETE_DELAY);
  }
}

}  // namespace story_state_test
