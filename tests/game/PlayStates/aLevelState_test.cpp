#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameStates/aFMVState.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PresentationStates/aStatisticsState.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "game/PlayStates/aPlayState.h"
#include "game/PlayStates/aLevelLoadState.h"

namespace {

TEST(aLevelState, EachLevelHandsOutMaskBitsFromScratch) {
  aLevelState* state = new (kMemorySystem::getDefaultHeap()) aLevelState();
  state->shutdown();
  const s32 builtInMasks = kObjectMask::getTypeToMaskMap().getCount();
  EXPECT_EQ(aDamageMask::getTypeToMaskMap().getCount(), 0);

  // The first level names its own types, the second names others.
  for (const char* level : {"First", "Second"}) {
    SCOPED_TRACE(level);
    state->startup();
    const u32 damageBit = aDamageMask::getMaskFromToken(kToken(level)).toMask();
    const u32 objectBit = kObjectMask::getMaskFromToken(kToken(level)).toMask();
    EXPECT_EQ(damageBit, 1u);
    EXPECT_EQ(objectBit, 1u << builtInMasks);
    state->shutdown();
    EXPECT_EQ(aDamageMask::getTypeToMaskMap().getCount(), 0);
    EXPECT_EQ(kObjectMask::getTypeToMaskMap().getCount(), builtInMasks);
  }
  delete state;
}

// A level state initialised for one level's options, as the mediator leaves it.
class LevelStateTest : public ::testing::Test, public aiActHandler {
 protected:
  aLevelState* make(s32 playMode, const char* gameType) {
    options_.reference = kToken("Level1");
    options_.playMode = playMode;
    options_.gameType = kToken(gameType);
    aLevelState* state = new (kMemorySystem::getDefaultHeap()) aLevelState();
    aLevelState::tStateList none;
    EXPECT_TRUE(state->initialise(data_, options_, *this, nullptr, statistics_, none, none, 3, 90.0f));
    return state;
  }
  void setActComplete(const tActCompleteData& data) override { reports_.push_back(data); }

  aGameData data_;
  aGamePlayStatistics statistics_;
  aLevelOptions options_;
  std::vector<tActCompleteData> reports_;
};

TEST_F(LevelStateTest, OnlyRailLevelsMakeTheRailAndTheEnemyOverseer) {
  const struct {
    s32 playMode;
    const char* gameType;
    bool rail;
  } cases[] = {
      {aLevelOptions::ePlayModeStory, "Platforming", false},
      {aLevelOptions::ePlayModeStory, "Flying", true},
      {aLevelOptions::ePlayModeArcade, "Platforming", true},
      {aLevelOptions::ePlayModeArcadeCoop, "Platforming", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.playMode) + " " + c.gameType);
    aLevelState* state = make(c.playMode, c.gameType);
    EXPECT_EQ(state->isRailLevel(), c.rail);
    // Options arrive after construction: the singletons come with the next start-up.
    EXPECT_FALSE(aRailSplineManager::created());
    state->shutdown();
    state->startup();
    EXPECT_EQ(aRailSplineManager::created(), c.rail);
    EXPECT_EQ(aEnemyOverseer::created(), c.rail);
    state->shutdown();
    EXPECT_FALSE(aRailSplineManager::created());
    EXPECT_FALSE(aEnemyOverseer::created());
    delete state;
  }
}

TEST_F(LevelStateTest, FlyingMessagesReachTheRailAndTheOverseer) {
  aLevelState* state = make(aLevelOptions::ePlayModeArcade, "Flying");
  state->shutdown();
  state->startup();
  ASSERT_TRUE(aRailSplineManager::created() && aEnemyOverseer::created());
  aRailSplineManager::get()->setSplineSpeed(10.0f);
  state->message_speedModify(0.5f);
  EXPECT_FLOAT_EQ(aRailSplineManager::get()->getSplineSpeed(), 5.0f);
  state->message_spawnEnemyPattern(2);
  EXPECT_EQ(aEnemyOverseer::get()->getLastGroupRequested(), 2);
  state->message_setNextSplit(1.0f, 4.0f);  // no such nodes: nothing happens
  delete state;
  EXPECT_FALSE(aRailSplineManager::created());
  // Without the singletons the messages are dropped.
  aLevelState* story = make(aLevelOptions::ePlayModeStory, "Platforming");
  story->message_speedModify(2.0f);
  story->message_spawnEnemyPattern(1);
  delete story;
}

TEST_F(LevelStateTest, ActReportsAreForwardedAndRemembered) {
  aLevelState* state = make(aLevelOptions::ePlayModeStory, "Platforming");
  for (bool completed : {true, false}) {
    aiActHandler::tActCompleteData report;
    report.level = kToken("Level1");
    report.completed = completed;
    report.playTime = 12.5f;
    state->setActComplete(report);
    EXPECT_EQ(state->isActCompleted(), completed);
  }
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_TRUE(reports_[0].completed);
  EXPECT_FALSE(reports_[1].completed);
  EXPECT_EQ(reports_[1].playTime, 12.5f);
  delete state;
}

TEST_F(LevelStateTest, AnEndedLevelShowsOutrosAndStatisticsOnlyAfterACompletedAct) {
  registerFactory_aFMVState();
  kXmlDocument document;
  document.LoadString(kString(R"(<OutroStates><GameState type="aFMVState" name="O1" file="A.THP"/>)"
                              R"(<GameState type="aFMVState" name="O2" file="B.THP"/></OutroStates>)"),
                      kXML_ENCODING_UNKNOWN);
  for (bool completed : {true, false}) {
    SCOPED_TRACE(completed ? "completed" : "not completed");
    options_.reference = kToken("Level1");
    aLevelState* state = new (kMemorySystem::getDefaultHeap()) aLevelState();
    aLevelState::tStateList intro;
    aLevelState::tStateList outro;
    for (kXmlElement* e = document.FirstChildElement()->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
      outro.addTail(e);
    ASSERT_TRUE(state->initialise(data_, options_, *this, nullptr, statistics_, intro, outro, 3, 90.0f));
    aiActHandler::tActCompleteData report;
    report.completed = completed;
    state->setActComplete(report);
    state->getWorkingData()->endLevel();

    aGameEngine engine;
    ASSERT_TRUE(engine.pushState(state));
    engine.tick(1.0f / 60.0f);  // the level state's focus
    std::vector<std::string> names;
    ASSERT_LE(engine.getStates().getCount(), 4);
    for (s32 i = 0; i < engine.getStates().getCount(); ++i) names.push_back(engine.getStates()[i]->getName().str());
    if (completed) {
      // The level state stays below until the states above it have gone.
      ASSERT_FALSE(names.empty());
      EXPECT_EQ(engine.getStates()[0], state);
      EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()),
                (std::vector<std::string>{"O1", "O2", "StatisticsState"}));
      auto* results = static_cast<aStatisticsState*>(engine.getTop());
      EXPECT_EQ(results->getStatistics(), &statistics_);
      EXPECT_EQ(results->getLevelOptions(), &options_);
      EXPECT_EQ(results->getGoalTime(), 90.0f);
      EXPECT_TRUE(state->getOutroStates().isEmpty());
    } else {
      EXPECT_TRUE(names.empty());
    }
    engine.release();
  }
}

TEST_F(LevelStateTest, ALevelThatCannotBeMadeIsReportedEndedAndLeft) {
  aLevelState* state = make(aLevelOptions::ePlayModeStory, "Platforming");
  aiActHandler::tActCompleteData earlier;
  earlier.completed = true;
  state->setActComplete(earlier);
  reports_.clear();
  ASSERT_EQ(kDDFSystem::get(), nullptr);  // without the DDF system no level can be made

  aGameEngine engine;
  ASSERT_TRUE(engine.pushState(state));
  // The level state's focus: the load fails at once, and the state leaves (and is deleted)
  // in the same frame, without results.
  engine.tick(1.0f / 60.0f);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].level, kToken("Level1"));
  EXPECT_FALSE(reports_[0].completed);
  EXPECT_EQ(engine.getStates().getCount(), 0);
  engine.tick(1.0f / 60.0f);
  EXPECT_EQ(reports_.size(), 1u);
  engine.release();
}

TEST(aLevelStatePlayState, ChosenByProfilingThenPlayMode) {
  const struct {
    bool profile;
    s32 playMode;
    const char* gameType;
    const char* state;
  } cases[] = {
      {false, aLevelOptions::ePlayModeStory, "Platforming", "aStoryPlayState"},
      {false, aLevelOptions::ePlayModeStory, "Flying", "aStoryPlayState"},
      {false, aLevelOptions::ePlayModeArcade, "Platforming", "aArcadePlayState"},
      {false, aLevelOptions::ePlayModeArcadeCoop, "Flying", "aArcadePlayState"},
      {true, aLevelOptions::ePlayModeStory, "Platforming", "aProfilePlayState"},
      {true, aLevelOptions::ePlayModeArcadeCoop, "Platforming", "aProfilePlayState"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.playMode) + " " + c.gameType);
    aLevelOptions options;
    options.profile = c.profile;
    options.playMode = c.playMode;
    options.gameType = kToken(c.gameType);
    aPlayState* state = aLevelState::createPlayState(options, kMemorySystem::getDefaultHeap());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(std::string(state->typeinfo().name), c.state);
    delete state;
  }
}

// Arcade game types set the overseer's pacing; story play and "Classic" leave what it had.
TEST(aLevelStateOverseer, PacingFollowsTheArcadeGameType) {
  const struct {
    s32 playMode;
    const char* gameType;
    aEnemyOverseer::eDifficulty difficulty;
    float interval;
  } cases[] = {
      {aLevelOptions::ePlayModeArcade, "SuddenDeath", aEnemyOverseer::eDifficultyMedium, 5.0f},
      {aLevelOptions::ePlayModeArcadeCoop, "SuddenDeath", aEnemyOverseer::eDifficultyMedium, 5.0f},
      {aLevelOptions::ePlayModeArcade, "TimeAttack", aEnemyOverseer::eDifficultyEasy, 10.0f},
      {aLevelOptions::ePlayModeArcadeCoop, "TimeAttack", aEnemyOverseer::eDifficultyEasy, 10.0f},
      {aLevelOptions::ePlayModeArcade, "Classic", aEnemyOverseer::eDifficultyHard, 7.0f},
      {aLevelOptions::ePlayModeStory, "SuddenDeath", aEnemyOverseer::eDifficultyHard, 7.0f},
      {aLevelOptions::ePlayModeStory, "Flying", aEnemyOverseer::eDifficultyHard, 7.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.playMode) + " " + c.gameType);
    aEnemyOverseer* overseer = new (kMemorySystem::getDefaultHeap()) aEnemyOverseer();
    ASSERT_NE(overseer, nullptr);
    overseer->setDifficulty(aEnemyOverseer::eDifficultyHard);
    overseer->setSpawnFrequency(7.0f);
    aLevelOptions options;
    options.playMode = c.playMode;
    options.gameType = kToken(c.gameType);
    aLevelState::setOverseerPacing(*overseer, options);
    EXPECT_EQ(overseer->getDifficulty(), c.difficulty);
    EXPECT_FLOAT_EQ(overseer->getSpawnFrequency(), c.interval);
    delete overseer;
  }
}

// A story level whose play state can run: the DDF system and the debug camera's kind exist.
class LevelStatePushTest : public LevelStateTest {
 protected:
  void SetUp() override {
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    registerFactory_aDebugFlyCamera();
    registerFactory_aFMVState();
    document_.LoadString(kString(R"(<IntroStates><GameState type="aFMVState" name="I1" file="A.THP"/>)"
                                 R"(<GameState type="aFMVState" name="I2" file="B.THP"/></IntroStates>)"),
                         kXML_ENCODING_UNKNOWN);
  }
  void TearDown() override {
    engine_.release();
    kDDFSystem::destroy();
  }
  aLevelState* push(s32 playMode, const char* gameType) {
    options_.reference = kToken("Level1");
    options_.playMode = playMode;
    options_.gameType = kToken(gameType);
    aLevelState* state = new (kMemorySystem::getDefaultHeap()) aLevelState();
    aLevelState::tStateList intro;
    for (kXmlElement* e = document_.FirstChildElement()->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
      intro.addTail(e);
    EXPECT_TRUE(state->initialise(data_, options_, *this, nullptr, statistics_, intro, aLevelState::tStateList(), 3, 90.0f));
    engine_.pushState(state);
    return state;
  }
  // The stack from the bottom: type names, with the state's name for the intro states.
  std::vector<std::string> stack() const {
    std::vector<std::string> names;
    for (s32 i = 0; i < engine_.getStates().getCount(); ++i) {
      const aGameState* state = engine_.getStates()[i];
      std::string name = state->typeinfo().name;
      if (name == "aFMVState") name += std::string(" ") + state->getName().str();
      names.push_back(name);
    }
    return names;
  }

  kXmlDocument document_;
  aGameEngine engine_;
};

TEST_F(LevelStatePushTest, TheLoadStateEndsOnTopOfTheIntroStatesAndThePlayState) {
  aLevelState* state = push(aLevelOptions::ePlayModeStory, "Platforming");
  engine_.tick(0.0f);  // the level state's focus
  EXPECT_EQ(stack(), (std::vector<std::string>{"aLevelState", "aStoryPlayState", "aFMVState I1", "aFMVState I2",
                                               "aLevelLoadState"}));
  aGameState* play = engine_.getGameState(kString("Level1"));
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(std::string(play->typeinfo().name), "aStoryPlayState");
  EXPECT_TRUE(state->getIntroStates().isEmpty());
  EXPECT_TRUE(reports_.empty());

  // The play state goes with the level not ended: the level loads again, without intros.
  engine_.popToBelow(*play);
  engine_.tick(0.0f);
  EXPECT_EQ(stack(), (std::vector<std::string>{"aLevelState", "aStoryPlayState", "aLevelLoadState"}));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(LevelStatePushTest, RailLevelsWireTheRailAndTheOverseerIntoThePlayState) {
  push(aLevelOptions::ePlayModeStory, "Flying");
  engine_.tick(0.0f);
  auto* play = static_cast<aPlayState*>(engine_.getGameState(kString("Level1")));
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(aRailSplineManager::created() && aEnemyOverseer::created());
  EXPECT_EQ(aEnemyOverseer::get()->getPlayMode(), aLevelOptions::ePlayModeStory);
  EXPECT_EQ(aEnemyOverseer::get()->getGameType(), kToken("Flying"));
  // The level's broadcasts reach the rail through the play state; wrong arguments do not.
  aRailSplineManager::get()->setSplineSpeed(10.0f);
  kGameLevel& level = play->getWorkingData().getLevel();
  level.broadcastLevelMessage(kToken("FlyingLevel_SpeedModify"), kMessageVariantArray(0.5f));
  level.broadcastLevelMessage(kToken("FlyingLevel_SpeedModify"), kMessageVariantArray(s32(2)));
  EXPECT_FLOAT_EQ(aRailSplineManager::get()->getSplineSpeed(), 5.0f);
  level.broadcastLevelMessage(kToken("FlyingLevel_SpawnPattern"), kMessageVariantArray(s32(4)));
  EXPECT_EQ(aEnemyOverseer::get()->getLastGroupRequested(), 4);
}

TEST_F(LevelStatePushTest, APlayStateThatCannotBeSetUpEndsTheLevelAtOnce) {
  // Without the DDF service the play state cannot make its level.
  aLevelState* state = push(aLevelOptions::ePlayModeStory, "Platforming");
  (void)state;
  kDDFSystem::destroy();
  engine_.tick(0.0f);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].level, kToken("Level1"));
  EXPECT_FALSE(reports_[0].completed);
  // Nothing was pushed, and the level state has gone (no statistics for a failed level).
  EXPECT_EQ(engine_.getStates().getCount(), 0);
}

}  // namespace
