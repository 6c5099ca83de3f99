// The enemy overseer: every behaviour list, the opening steps of each spawn location, launch
// delays, story groups by number, the arcade game's timing for each game type with its banners,
// rolls and game over, fly-bys, groups shot down, and letting go of enemies.
#include "game/FlyingLevelEnemySystem/aEnemyOverseer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/game/FlyingLevelEnemySystem/FlyingEnemyTestSupport.h"

namespace {

typedef aFlyingLevelEnemy E;
using flyingenemytest::ScriptedCreature;

// The steps of a queue in the lists' notation: name, duration, then the data by its type.
std::vector<std::string> describe(const aFlyingLevelEnemy& enemy) {
  static const std::vector<std::pair<const char*, E::tStepFunction>> names = {
      {"MoveAwayFromPlayer", &E::stateMoveAwayFromPlayer}, {"MoveTowardPlayer", &E::stateMoveTowardPlayer},
      {"SetWantedPosition", &E::stateSetWantedPosition}, {"AdjustWantedPosition", &E::stateAdjustWantedPosition},
      {"SwoopFront1", &E::stateSwoopFront1}, {"HookSwoopL1", &E::stateHookSwoopL1},
      {"HookSwoopR1", &E::stateHookSwoopR1}, {"DrivebySwoopL1", &E::stateDrivebySwoopL1},
      {"DrivebySwoopR1", &E::stateDrivebySwoopR1}, {"SpiralStart", &E::stateSpiralStart}, {"Idle", &E::stateIdle},
      {"Set180", &E::stateSet180}, {"EngageStart", &E::stateEngageStart}, {"EngageStop", &E::stateEngageStop},
      {"PlayerRelativeStart", &E::statePlayerRelativeStart}, {"PlayerRelativeStop", &E::statePlayerRelativeStop},
      {"ChangeMoveSpeedRate", &E::stateChangeMoveSpeedRate}, {"CenterOffset", &E::stateCenterOffset},
      {"Fire", &E::stateFire}, {"Finished", &E::stateFinished}, {"SetBulletSpeed", &E::stateSetBulletSpeed}};
  std::vector<std::string> out;
  for (s32 i = 0; i < enemy.getStepCount(); ++i) {
    std::string text = "?";
    for (const auto& n : names)
      if (enemy.stepCalls(i, n.second)) text = n.first;
    const E::tStep& step = enemy.getStep(i);
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), " %g", step.duration);
    text += buffer;
    if (step.dataType == E::eDataNumber) {
      std::snprintf(buffer, sizeof(buffer), " [%g]", step.data.x);
      text += buffer;
    } else if (step.dataType == E::eDataVector) {
      std::snprintf(buffer, sizeof(buffer), " [(%g, %g, %g)]", step.data.x, step.data.y, step.data.z);
      text += buffer;
    }
    out.push_back(text);
  }
  return out;
}

std::string joined(const std::vector<std::string>& steps) {
  std::string text;
  for (const std::string& s : steps) text += (text.empty() ? "" : "; ") + s;
  return text;
}

const char* const SINGLE = "EngageStart 0; Idle 2; Fire 0; Idle 0.5; EngageStop 1";
const char* const TRIPLE = "EngageStart 1; Idle 2; Fire 0; Idle 1; Fire 0; Idle 1; Fire 0; Idle 0.5; EngageStop 1";

std::string twoSingles(const char* a, const char* b) {
  return std::string("Idle 1; AdjustWantedPosition 0 [") + a + "]; " + SINGLE + "; AdjustWantedPosition 0 [" + b +
         "]; " + SINGLE;
}
std::string triple(const char* a) { return std::string("Idle 1; AdjustWantedPosition 0 [") + a + "]; " + TRIPLE; }
std::string spiral(bool first) {
  return std::string(first ? "MoveAwayFromPlayer 1; " : "") +
         "Idle 1; ChangeMoveSpeedRate 0 [1.6]; CenterOffset 0; PlayerRelativeStart 0; Idle 2.5; "
         "PlayerRelativeStop 0; SpiralStart 0";
}
std::string sweep(const char* a, const char* b) {
  return std::string("SetBulletSpeed 0 [300]; ChangeMoveSpeedRate 0 [2]; Idle 1; EngageStart 0; ") +
         "AdjustWantedPosition 0 [" + a + "]; Idle 1.5; Fire 0; Idle 1.5; AdjustWantedPosition 0 [" + b +
         "]; Idle 1.5; Fire 0; Idle 1.5; EngageStop 0";
}
std::string fourPlaces(const char* a, const char* b, const char* c, const char* d) {
  return std::string("SetBulletSpeed 0 [300]; ChangeMoveSpeedRate 0 [2]; AdjustWantedPosition 0 [") + a +
         "]; Idle 2; EngageStart 0; AdjustWantedPosition 0 [" + b + "]; Idle 1; Fire 0; Idle 1; "
         "AdjustWantedPosition 0 [" + c + "]; Idle 2; AdjustWantedPosition 0 [" + d +
         "]; Idle 1; Fire 0; Idle 1; EngageStop 0";
}
std::string kamikaze(const char* rate) {
  return std::string("Idle 1; ChangeMoveSpeedRate 0 [") + rate +
         "]; CenterOffset 0; PlayerRelativeStart 0; Idle 1; SpiralStart 0";
}
std::string zigzag(const char* p, const char* q) {
  std::string text = "SetBulletSpeed 0 [400]; Idle 2; EngageStart 0; ChangeMoveSpeedRate 0 [2]";
  for (int i = 0; i < 5; ++i) text += std::string("; AdjustWantedPosition 0 [") + (i % 2 ? q : p) + "]; Idle 1.5; Fire 0";
  return text + "; AdjustWantedPosition 0 [" + q + "]; EngageStop 0; Idle 2";
}
std::string threePlaces(const char* a, const char* b, const char* c) {
  return std::string("SetBulletSpeed 0 [400]; Idle 2; EngageStart 0; ChangeMoveSpeedRate 0 [3]; ") +
         "AdjustWantedPosition 0 [" + a + "]; Idle 0.7; Fire 0; Idle 0.4; AdjustWantedPosition 0 [" + b +
         "]; Idle 1.6; Fire 0; Idle 0.1; AdjustWantedPosition 0 [" + c + "]; Idle 0.8; Fire 0; Idle 1; EngageStop 0";
}

class EnemyOverseer : public flyingenemytest::FlyingEnemyFixture {
 protected:
  void SetUp() override {
    flyingenemytest::FlyingEnemyFixture::SetUp();
    overseer().onLevelRegister(level);
  }
  // Counts of enemies queued by archetype name.
  int queued() const { return overseer().getLaunchQueue().getCount(); }
};

TEST_F(EnemyOverseer, EveryBehaviourListAppendsItsSteps) {
  const std::map<s32, std::string> lists = {
      {18, twoSingles("(-200, 0, -200)", "(200, 0, 0)")},
      {19, twoSingles("(-200, 0, 200)", "(200, 0, 0)")},
      {20, twoSingles("(200, 0, -200)", "(-200, 0, 0)")},
      {21, twoSingles("(200, 0, 200)", "(-200, 0, 0)")},
      {22, "MoveAwayFromPlayer 0.5; CenterOffset 0; PlayerRelativeStart 0; Idle 1; EngageStart 0; Idle 1.5; Fire 0; "
           "Idle 1.5; Fire 0; Idle 1.5; EngageStop 0"},
      {23, triple("(400, 0, 0)")},
      {24, triple("(-400, 0, 0)")},
      {25, triple("(0, 0, 200)")},
      {26, triple("(0, 0, -200)")},
      {28, triple("(-400, 0, -600)")},
      {29, triple("(400, 0, -600)")},
      {30, spiral(true)},
      {31, spiral(false)},
      {33, "Idle 300"},
      {34, "Idle 300"},
      {35, sweep("(100, 0, -400)", "(-700, 0, -200)")},
      {36, sweep("(-600, 0, -100)", "(-200, 0, 500)")},
      {37, sweep("(600, 0, 100)", "(200, 0, -500)")},
      {38, sweep("(-100, 0, 400)", "(700, 0, 200)")},
      {39, fourPlaces("(-100, 0, 0)", "(-200, 0, 100)", "(0, 0, -50)", "(-200, 0, -50)")},
      {40, fourPlaces("(100, 0, 0)", "(200, 0, -100)", "(0, 0, 50)", "(200, 0, 50)")},
      {41, fourPlaces("(0, 0, -100)", "(-200, 0, -100)", "(50, 0, 0)", "(150, 0, -100)")},
      {42, fourPlaces("(0, 0, 100)", "(200, 0, 100)", "(-50, 0, 0)", "(-150, 0, 100)")},
      {43, kamikaze("2")},
      {44, kamikaze("2")},
      {45, "SetBulletSpeed 0 [200]; Idle 1; EngageStart 0; Idle 1; Fire 0; Idle 1; Fire 0; Idle 1; EngageStop 0"},
      {46, "SetBulletSpeed 0 [200]; Idle 1; EngageStart 0; Idle 1; Fire 0; Idle 1; Fire 0; Idle 1; EngageStop 0"},
      {47, zigzag("(-200, 0, -200)", "(-200, 0, 200)")},
      {48, zigzag("(150, 0, 200)", "(150, 0, -200)")},
      {49, threePlaces("(200, 0, -200)", "(500, 0, 0)", "(200, 0, 200)")},
      {50, threePlaces("(-200, 0, 200)", "(-500, 0, 0)", "(-200, 0, -200)")},
      {51, "SetBulletSpeed 0 [250]; Idle 2; EngageStart 0; AdjustWantedPosition 0 [(-450, 0, 0)]; Idle 0.8; Fire 0; "
           "Idle 0.8; Fire 0; Idle 0.8; Fire 0; Idle 0.8; Fire 0; Idle 0.8; EngageStop 0"},
      {52, "SetBulletSpeed 0 [250]; Idle 2; EngageStart 0; AdjustWantedPosition 0 [(-450, 0, 0)]; Idle 0.8; Fire 0; "
           "Idle 0.8; Fire 0; Idle 0.8; Fire 0; Idle 0.8; Fire 0; Idle 0.8; EngageStop 0"},
      {53, kamikaze("2.5")},
      {54, kamikaze("2.5")},
      {27, ""},
      {99, ""},
  };
  for (const auto& list : lists) {
    aFlyingLevelEnemy* enemy = makeEnemy();
    ASSERT_NE(enemy, nullptr);
    overseer().setEnemyBehaviourList(enemy, list.first);
    const std::vector<std::string> steps = describe(*enemy);
    EXPECT_EQ(joined(steps), list.second) << "id " << list.first;
    for (const std::string& s : steps) EXPECT_EQ(s.rfind("Finished", 0), std::string::npos) << list.first;
  }
}

TEST_F(EnemyOverseer, SpawnedEnemiesOpenByLocationAndCloseTheSameWay) {
  ScriptedCreature* creature = addCreature();
  ASSERT_NE(creature, nullptr);
  struct tCase {
    aEnemyOverseer::eSpawnLocation location;
    aEnemyOverseer::eSwoopType swoop;
    s32 behaviour;
    const char* opening;
    float offsetY;
  };
  const tCase cases[] = {
      {aEnemyOverseer::eSpawnBehind, aEnemyOverseer::eSwoopFront1, 33,
       "MoveAwayFromPlayer 2; SwoopFront1 1; MoveAwayFromPlayer 3", 200.0f},
      {aEnemyOverseer::eSpawnAhead, aEnemyOverseer::eSwoopHookR1, 33,
       "Set180 0; ChangeMoveSpeedRate 0 [1.6]; MoveTowardPlayer 2; HookSwoopR1 1; MoveTowardPlayer 3; "
       "ChangeMoveSpeedRate 0 [1]",
       -2000.0f},
      {aEnemyOverseer::eSpawnFlyby, aEnemyOverseer::eSwoopDrivebyL1, 33, "Idle 0.2; DrivebySwoopL1 1", -2000.0f},
      {aEnemyOverseer::eSpawnFlyby, aEnemyOverseer::eSwoopDrivebyR1, 34, "Idle 0.2; DrivebySwoopR1 1", -2000.0f},
      {aEnemyOverseer::eSpawnBehindLeft, aEnemyOverseer::eSwoopHookL1, 33,
       "SetWantedPosition 0 [(160, 0, 0)]; PlayerRelativeStart 0; MoveAwayFromPlayer 2; PlayerRelativeStart 0; "
       "Idle 3; HookSwoopL1 1; PlayerRelativeStop 0; SetWantedPosition 0 [(100, -200, 300)]; MoveAwayFromPlayer 3",
       200.0f},
      {aEnemyOverseer::eSpawnBehindRight, aEnemyOverseer::eSwoopHookL1, 33,
       "SetWantedPosition 0 [(-160, 0, 0)]; PlayerRelativeStart 0; MoveAwayFromPlayer 2; PlayerRelativeStart 0; "
       "Idle 3; HookSwoopL1 1; PlayerRelativeStop 0; SetWantedPosition 0 [(100, -200, 300)]; MoveAwayFromPlayer 3",
       200.0f},
  };
  for (const tCase& c : cases) {
    aFlyingLevelEnemy* enemy = overseer().spawnEnemy(1.0f, 3.0f, c.behaviour, kToken("SkarrowYellow"), c.location,
                                                     c.swoop);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(joined(describe(*enemy)), std::string(c.opening) + "; Idle 300; MoveTowardPlayer 6; Finished 1");
    skarrowtest::expectNear(enemy->getOffset().getTranslate(), kVectorF3(100.0f, c.offsetY, 300.0f));
    skarrowtest::expectNear(enemy->getWantedOffset().getTranslate(), kVectorF3(100.0f, -200.0f, 300.0f));
    // Story enemies follow the players and belong to no group.
    EXPECT_TRUE(enemy->isPlayerRelative());
    EXPECT_EQ(enemy->getGroup(), -1);
    // Made 200 units along the player's own axes from it.
    skarrowtest::expectNear(enemy->getSavedTransform().getTranslate(),
                            creature->getTransform().getTranslate() + kVectorF3(0.0f, 200.0f, 0.0f));
  }
  // The example of a formation enemy's whole queue.
  aFlyingLevelEnemy* enemy = overseer().spawnEnemy(2.0f, -1.0f, 23, kToken("SkarrowYellow"),
                                                   aEnemyOverseer::eSpawnBehindLeft, aEnemyOverseer::eSwoopHookL1);
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(joined(describe(*enemy)),
            std::string("SetWantedPosition 0 [(160, 0, 0)]; PlayerRelativeStart 0; MoveAwayFromPlayer 2; "
                        "PlayerRelativeStart 0; Idle 3; HookSwoopL1 1; PlayerRelativeStop 0; "
                        "SetWantedPosition 0 [(200, -200, -100)]; MoveAwayFromPlayer 3; Idle 1; "
                        "AdjustWantedPosition 0 [(400, 0, 0)]; ") +
                TRIPLE + "; MoveTowardPlayer 6; Finished 1");
  // Unknown kinds, kinds of another class and a level without player 0 make nothing.
  EXPECT_EQ(overseer().spawnEnemy(0, 0, 33, kToken("NoSuchKind"), aEnemyOverseer::eSpawnBehind,
                                  aEnemyOverseer::eSwoopFront1),
            nullptr);
  EXPECT_EQ(overseer().spawnEnemy(0, 0, 33, kToken("EnemyShot"), aEnemyOverseer::eSpawnBehind,
                                  aEnemyOverseer::eSwoopFront1),
            nullptr);
  level.logicalPlayers.clear();
  EXPECT_EQ(overseer().spawnEnemy(0, 0, 33, kToken("SkarrowYellow"), aEnemyOverseer::eSpawnBehind,
                                  aEnemyOverseer::eSwoopFront1),
            nullptr);
}

TEST_F(EnemyOverseer, QueuedEnemiesLaunchOnTheTickAfterTheirDelay) {
  ASSERT_NE(addCreature(), nullptr);
  aFlyingLevelEnemy* soon = makeEnemy();
  aFlyingLevelEnemy* later = makeEnemy();
  ASSERT_TRUE(soon != nullptr && later != nullptr);
  overseer().addEnemyToLaunchList(nullptr, 0.0f);
  overseer().addEnemyToLaunchList(soon, 0.125f);
  overseer().addEnemyToLaunchList(later, 0.25f);
  EXPECT_EQ(overseer().getLiveEnemies().getCount(), 2);
  const bool expectSoon[] = {false, false, true, true, true};
  const bool expectLater[] = {false, false, false, false, true};
  for (int i = 0; i < 5; ++i) {
    overseer().tick(0.0625f);
    EXPECT_EQ(soon->isLaunched(), expectSoon[i]) << i;
    EXPECT_EQ(later->isLaunched(), expectLater[i]) << i;
  }
  EXPECT_EQ(overseer().getLaunchedEnemies().getCount(), 2);
  EXPECT_EQ(queued(), 0);
}

TEST_F(EnemyOverseer, StoryGroupsComeOnlyOnRequestByNumber) {
  ASSERT_NE(addCreature(), nullptr);
  for (int i = 0; i < 600; ++i) overseer().tick(0.1f);
  EXPECT_EQ(queued(), 0);
  // Formation sizes of each difficulty, by formation number.
  const int sizes[3][4] = {{5, 4, 6, 4}, {4, 4, 4, 4}, {6, 6, 5, 5}};
  for (s32 id : {1, 2, 3, 4, 0}) {
    const int before = queued();
    overseer().spawnEnemyGroup(id);
    if (id >= 1 && id <= 3) {
      EXPECT_EQ(queued() - before, sizes[id - 1][overseer().getPreviousFormation()]) << id;
    } else {
      EXPECT_EQ(queued(), before) << id;
    }
  }
  EXPECT_EQ(overseer().getGroupIndex(), -1);
  EXPECT_EQ(overseer().getGroupSizes().getCount(), 0);
  for (s32 i = 0; i < overseer().getLaunchQueue().getCount(); ++i)
    EXPECT_EQ(overseer().getLaunchQueue()[i].enemy->getGroup(), -1);
}

TEST_F(EnemyOverseer, NoFormationComesTwiceInARow) {
  for (s32 difficulty : {1, 2, 3, 1, 3, 2}) {
    for (int i = 0; i < 20; ++i) {
      const s32 before = overseer().getPreviousFormation();
      overseer().spawnEnemyGroup(difficulty);
      ASSERT_NE(overseer().getPreviousFormation(), before);
      ASSERT_GE(overseer().getPreviousFormation(), 0);
      ASSERT_LE(overseer().getPreviousFormation(), 3);
    }
  }
}

TEST_F(EnemyOverseer, ArcadeGroupsStartAfterTwoSecondsAndFollowEachOther) {
  overseer().setPlayMode(1);
  ASSERT_NE(addCreature(), nullptr);
  overseer().tick(1.0f);
  EXPECT_EQ(overseer().getGroupIndex(), -1);
  overseer().tick(0.9f);
  EXPECT_EQ(overseer().getGroupIndex(), -1);
  overseer().tick(0.2f);
  ASSERT_EQ(overseer().getGroupIndex(), 0);
  const s32 size = overseer().getGroupSizes()[0];
  EXPECT_GT(size, 0);
  EXPECT_FLOAT_EQ(overseer().getSpawnFrequency(), 19.0f);
  for (s32 i = 0; i < overseer().getLaunchQueue().getCount(); ++i) {
    EXPECT_EQ(overseer().getLaunchQueue()[i].enemy->getGroup(), 0);
    EXPECT_FALSE(overseer().getLaunchQueue()[i].enemy->isPlayerRelative());
  }
  // While the group lives the next one waits for the interval.
  for (int i = 0; i < 18; ++i) overseer().tick(1.0f);
  EXPECT_EQ(overseer().getGroupIndex(), 0);
  overseer().tick(1.5f);
  EXPECT_EQ(overseer().getGroupIndex(), 1);
  // Once every enemy is gone the next one comes on the next tick.
  overseer().reset();
  overseer().setPlayMode(1);
  overseer().tick(2.5f);
  EXPECT_EQ(overseer().getGroupIndex(), 0);
}

TEST_F(EnemyOverseer, DifficultyStepsFollowTheGameType) {
  // Without a player no enemies are made, so the groups are counted on a timer alone.
  struct tCase {
    const char* gameType;
    int firstStep;  // the group that takes the first difficulty step
    s32 countdown;  // after it
    float interval;
  };
  // The step reloads the countdown and the interval of the difficulty left; the countdown
  // then counts this group.
  const tCase cases[] = {{"Classic", 26, 9, 15.0f},
                         {"SuddenDeath", 26, 19, 5.0f},
                         {"TimeAttack", 26, 21, 12.0f},
                         {"Other", 26, -1, 5.0f}};
  for (const tCase& c : cases) {
    overseer().reset();
    overseer().setPlayMode(1);
    overseer().setGameType(kToken(c.gameType));
    std::vector<float> intervals;
    int group = 0;
    while (overseer().getDifficulty() == aEnemyOverseer::eDifficultyEasy && group < 100) {
      overseer().spawnEnemyGroup(1);
      ++group;
      intervals.push_back(overseer().getSpawnFrequency());
    }
    EXPECT_EQ(group, c.firstStep) << c.gameType;
    EXPECT_FLOAT_EQ(intervals[0], 19.0f);
    EXPECT_FLOAT_EQ(intervals[14], 5.0f);
    EXPECT_EQ(overseer().getDifficulty(), aEnemyOverseer::eDifficultyMedium);
    EXPECT_EQ(overseer().getLevelNumber(), 2);
    EXPECT_EQ(overseer().getDifficultyCountdown(), c.countdown) << c.gameType;
    EXPECT_FLOAT_EQ(overseer().getSpawnFrequency(), c.interval) << c.gameType;
  }
  // Without a translated line the banner is the level number alone.
  ASSERT_EQ(recorder.count("playstate_flashText"), 4);
  EXPECT_NE(recorder.starts.back().find('2'), std::string::npos);
}

TEST_F(EnemyOverseer, TheLastStepShowsTheGameOverAndCompletesTheLevel) {
  overseer().setPlayMode(1);
  overseer().setGameType(kToken("SuddenDeath"));
  for (int i = 0; i < 4; ++i) overseer().increaseDifficulty();
  EXPECT_EQ(overseer().getDifficulty(), aEnemyOverseer::eDifficultyExtreme);
  EXPECT_EQ(overseer().getLevelNumber(), 4);
  EXPECT_EQ(recorder.count("playstate_flashText"), 4);
  EXPECT_EQ(recorder.count("levelEvent_levelComplete"), 1);
  // Steps with an out-of-range difficulty change nothing.
  overseer().setDifficulty(static_cast<aEnemyOverseer::eDifficulty>(0));
  overseer().increaseDifficulty();
  overseer().spawnFlybyEnemyGroup();
  EXPECT_EQ(recorder.count("playstate_flashText"), 4);
  EXPECT_EQ(queued(), 0);
}

TEST_F(EnemyOverseer, LevelBannerFormatsOnlyASingleIntegerConversion) {
  struct tCase {
    const char* line;
    const char* text;
  };
  const tCase cases[] = {{"Level %d", "Level 3"},   {"Level %02d!", "Level 03!"}, {"%i", "3"},
                         {"100%% level %d", "100% level 3"}, {"Level", "Level 3"}, {"", "3"},
                         {"Level %s", "Level %s 3"}, {"%d and %d", "%d and %d 3"}, {"%n %d", "%n %d 3"},
                         {"%", "% 3"}};
  for (const tCase& c : cases) EXPECT_STREQ(aEnemyOverseer::levelBannerText(c.line, 3).str(), c.text) << c.line;
}

TEST_F(EnemyOverseer, FlybysComeOnTheirOwnTimer) {
  overseer().setPlayMode(1);
  ASSERT_NE(addCreature(), nullptr);
  overseer().setSpawnFrequency(1000.0f);
  // One group first, so that the group timer does not bring more.
  overseer().tick(2.5f);
  ASSERT_EQ(overseer().getGroupIndex(), 0);
  const int groupQueued = overseer().getLiveEnemies().getCount();
  EXPECT_LE(overseer().getFlybyTimer(), 2.5f);
  float waited = 2.5f;
  while (overseer().getLiveEnemies().getCount() == groupQueued && waited < 30.0f) {
    overseer().tick(0.5f);
    waited += 0.5f;
  }
  EXPECT_GE(waited, 15.0f);
  EXPECT_LE(waited, 25.6f);
  EXPECT_EQ(overseer().getLiveEnemies().getCount() - groupQueued, 4);
  EXPECT_EQ(overseer().getGroupIndex(), 0);
  EXPECT_EQ(overseer().getGroupSizes()[0], groupQueued);
  EXPECT_LE(overseer().getFlybyTimer(), 0.0f);
  for (s32 i = groupQueued; i < overseer().getLiveEnemies().getCount(); ++i)
    EXPECT_EQ(overseer().getLiveEnemies()[i]->getGroup(), -1);
}

TEST_F(EnemyOverseer, ShootingDownAWholeGroupRollsTheFrame) {
  buildStraightRail(6, 0.0f);
  // The rail's own start-up turn runs out first.
  for (int i = 0; i < 10; ++i) railFrame(1.0f);
  const kQuatF4 before = rail().getCurrentTurn();
  overseer().setPlayMode(1);
  ASSERT_NE(addCreature(), nullptr);
  overseer().spawnEnemyGroup(1);
  const s32 size = overseer().getGroupSizes()[0];
  ASSERT_GT(size, 0);
  std::vector<aFlyingLevelEnemy*> group;
  for (s32 i = 0; i < overseer().getLaunchQueue().getCount(); ++i) group.push_back(overseer().getLaunchQueue()[i].enemy);
  for (size_t i = 0; i + 1 < group.size(); ++i) group[i]->bc_enemyHit(-1, 0, kVectorF3(), 1000.0f, 0, false);
  EXPECT_EQ(overseer().getGroupKills()[0], size - 1);
  for (int i = 0; i < 3; ++i) railFrame(1.0f);
  EXPECT_EQ(rail().getCurrentTurn(), before);
  group.back()->bc_enemyHit(-1, 0, kVectorF3(), 1000.0f, 0, false);
  for (int i = 0; i < 3; ++i) railFrame(1.0f);
  const kQuatF4 turned = rail().getCurrentTurn();
  // A quarter turn: the dot product with the old turn is cos(pi/4).
  EXPECT_NEAR(std::fabs(turned.dot(before)), std::cos(kMath::K_PI / 4.0f), 1e-3f);
}

TEST_F(EnemyOverseer, ResetDestroysEveryHeldEnemyOnceAndForgetsGoneOnes) {
  overseer().setPlayMode(1);
  ASSERT_NE(addCreature(), nullptr);
  overseer().spawnEnemyGroup(1);
  const s32 size = overseer().getGroupSizes()[0];
  for (int i = 0; i < 3; ++i) overseer().tick(0.2f);
  ASSERT_GT(overseer().getLaunchedEnemies().getCount(), 0);
  // One enemy is destroyed elsewhere: it is dropped from every list.
  aFlyingLevelEnemy* gone = overseer().getLaunchedEnemies()[0];
  manager.destroyGameObject(*gone);
  update({});
  EXPECT_EQ(overseer().getLiveEnemies().getCount(), size - 1);
  // One dies: it stays launched until it finishes.
  aFlyingLevelEnemy* dying = overseer().getLiveEnemies()[0];
  dying->bc_enemyHit(-1, 0, kVectorF3(), 1000.0f, 0, false);
  EXPECT_EQ(overseer().getLiveEnemies().getCount(), size - 2);
  std::vector<s32> held;
  for (s32 i = 0; i < overseer().getLaunchedEnemies().getCount(); ++i)
    held.push_back(overseer().getLaunchedEnemies()[i]->getID());
  for (s32 i = 0; i < overseer().getLaunchQueue().getCount(); ++i)
    held.push_back(overseer().getLaunchQueue()[i].enemy->getID());
  EXPECT_EQ(static_cast<s32>(held.size()), size - 1);
  overseer().reset();
  EXPECT_EQ(overseer().getLiveEnemies().getCount(), 0);
  EXPECT_EQ(overseer().getLaunchedEnemies().getCount(), 0);
  EXPECT_EQ(overseer().getLaunchQueue().getCount(), 0);
  EXPECT_EQ(overseer().getGroupSizes().getCount(), 0);
  EXPECT_EQ(overseer().getGroupIndex(), -1);
  EXPECT_FLOAT_EQ(overseer().getGroupTimer(), -2.0f);
  update({});
  // Every enemy the group made is gone, each destroyed once.
  EXPECT_TRUE(manager.getDestroyList().isEmpty());
  for (s32 id : held) EXPECT_EQ(manager.getGameObject(id), nullptr);
  EXPECT_EQ(recorder.count("levelEvent_enemyDeath"), 1);
  // A kill counted for a group the reset emptied changes nothing.
  aFlyingLevelEnemy* stray = makeEnemy();
  ASSERT_NE(stray, nullptr);
  stray->setGroup(0);
  overseer().enemyWasKilled(stray);
  overseer().enemyHasFinished(stray);
  EXPECT_EQ(overseer().getGroupKills().getCount(), 0);
  EXPECT_NE(manager.getGameObject(stray->getID()), nullptr);
}

}  // namespace
