#include <gtest/gtest.h>

#include "game/PlayStatistics/aGamePlayStatistics.h"

namespace {

const kToken LEVEL("M3");
const kToken NO_KILLER;
const kToken GRUNT("Grunt");

class GamePlayStatistics : public ::testing::Test {
 protected:
  aGamePlayStatistics stats;
  aiGamePlayEventRecorder& recorder = stats;

  float total(s32 player, const kToken& name) {
    const aPlayStatistic* statistic = stats.getPlayerTotal(player, name);
    return statistic ? statistic->getValue() : 0.0f;
  }
  float best(const kToken& name) {
    const aPlayStatistic* statistic = stats.getLevelBest(LEVEL, name);
    return statistic ? statistic->getValue() : -1.0f;
  }
};

TEST_F(GamePlayStatistics, ConstructionRegistersTheStatisticsThenTheMissions) {
  const aStatsTokenManager& ids = stats.getStatsTokenManager();
  EXPECT_EQ(ids.getId(STAT_PICKUPS_HEALTH), 0);
  EXPECT_EQ(ids.getId(STAT_TOTALENEMYS), 13);
  EXPECT_EQ(ids.getId(STAT_COMPONENT_KILL_TYPE_OTHER), 16);
  EXPECT_EQ(ids.getId(STAT_PLAYER_SCORE), 17);
  EXPECT_EQ(ids.getId(kToken("M1")), 18);
  EXPECT_EQ(ids.getId(kToken("M13")), 30);
  EXPECT_EQ(ids.getToken(9), kToken("KILLS"));
}

TEST_F(GamePlayStatistics, AccuracyNeedsMoreThanOneShot) {
  struct Case {
    int shots, hits;
    float accuracy;
  };
  for (const Case& c : {Case{0, 0, 0.0f}, Case{1, 1, 0.0f}, Case{2, 1, 50.0f}, Case{3, 3, 100.0f}}) {
    stats.levelStarted(LEVEL, 1);
    for (int i = 0; i < c.shots; ++i) recorder.recordPlayerShot(0);
    for (int i = 0; i < c.hits; ++i) recorder.recordPlayerShotConnected(0);
    stats.levelCompleted();
    EXPECT_FLOAT_EQ(stats.getLevelAccuracy(0), c.accuracy) << c.shots << " shots";
  }
}

TEST_F(GamePlayStatistics, CompletedLevelAnswersTheScreensQueries) {
  stats.levelStarted(LEVEL, 2);
  recorder.recordPlayerKill(0, GRUNT, false);
  recorder.recordPlayerKill(0, GRUNT, true);
  recorder.recordEnemySpawned(-1);
  recorder.recordEnemySpawned(-1);
  recorder.recordPuffwickSpawned(-1, 3.0f);
  recorder.recordPuffwickCollected(1, 2.5f);
  recorder.recordRedoVizuduCollected(1);
  recorder.recordPitZoneReset(1);
  recorder.recordPlayerDeath(1, GRUNT, false);
  recorder.incrementPlayTime(12.5f);
  stats.levelCompleted();

  EXPECT_EQ(stats.getLevelKills(0), 2);
  EXPECT_EQ(stats.getLevelNoEnemys(0), 2);  // spawns count for every player
  EXPECT_EQ(stats.getLevelNoEnemys(1), 2);
  EXPECT_EQ(stats.getLevelPuffwicksSpawned(1), 3);
  EXPECT_EQ(stats.getLevelPuffwicksCollected(1), 2);  // truncated
  EXPECT_EQ(stats.getLevelRedoVizudusCollected(1), 1);
  EXPECT_EQ(stats.getLevelDeathZones(1), 1);
  EXPECT_EQ(stats.getLevelDeaths(1), 1);
  EXPECT_EQ(stats.getLevelDeaths(0), 0);  // never died
  EXPECT_FLOAT_EQ(stats.getLevelTime(0), 12.5f);
  EXPECT_FLOAT_EQ(stats.getLevelTime(1), 12.5f);
  // Nothing for no player, an unknown player, or the level being played after completion.
  EXPECT_EQ(stats.getLevelKills(-1), 0);
  EXPECT_EQ(stats.getLevelKills(7), 0);
  EXPECT_EQ(stats.getCurrentPuffwicksCollected(1), 0);
}

TEST_F(GamePlayStatistics, QueriesBeforeAnyCompletionAnswerZero) {
  EXPECT_EQ(stats.getLevelKills(0), 0);
  EXPECT_FLOAT_EQ(stats.getLevelAccuracy(0), 0.0f);
  stats.levelStarted(LEVEL, 1);
  recorder.recordPuffwickCollected(0, 4.0f);
  recorder.recordPuffwickSpawned(0, 6.0f);
  EXPECT_EQ(stats.getCurrentPuffwicksCollected(0), 4);
  EXPECT_EQ(stats.getCurrentPuffwicksSpawned(0), 6);
  EXPECT_EQ(stats.getCurrentPuffwicksCollected(-1), 0);
  EXPECT_EQ(stats.getLevelScore(0), 0);
}

TEST_F(GamePlayStatistics, KillTypesGoToComponents) {
  stats.levelStarted(LEVEL, 1);
  recorder.recordPlayerDeath(0, NO_KILLER, true);  // no killer object: other, whatever the flag
  recorder.recordPlayerDeath(0, GRUNT, true);
  recorder.recordPlayerDeath(0, GRUNT, false);
  recorder.recordPlayerKill(0, GRUNT, false);
  aPlayStatistic* deaths = stats.getPlayerTotal(0, STAT_DEATH);
  ASSERT_NE(deaths, nullptr);
  EXPECT_FLOAT_EQ(deaths->getValue(), 3.0f);
  for (const kToken* kind : {&STAT_COMPONENT_KILL_TYPE_OTHER, &STAT_COMPONENT_KILL_TYPE_PLAYER,
                             &STAT_COMPONENT_KILL_TYPE_ENEMY}) {
    ASSERT_NE(deaths->getComponent(*kind, false), nullptr) << kind->str();
    EXPECT_FLOAT_EQ(deaths->getComponent(*kind, false)->getValue(), 1.0f) << kind->str();
  }
  aPlayStatistic* kills = stats.getPlayerTotal(0, STAT_KILLS);
  ASSERT_NE(kills, nullptr);
  EXPECT_EQ(kills->getComponent(STAT_COMPONENT_KILL_TYPE_PLAYER, false), nullptr);
  EXPECT_FLOAT_EQ(kills->getComponent(STAT_COMPONENT_KILL_TYPE_ENEMY, false)->getValue(), 1.0f);
}

TEST_F(GamePlayStatistics, CheckpointResetLosesOnlyWhatWaitsForTheCheckpoint) {
  stats.levelStarted(LEVEL, 1);
  recorder.recordHealthCollected(0);
  recorder.recordPlayerKill(0, GRUNT, false);
  recorder.recordCheckpointReached(0, kToken("Checkpoint"));
  recorder.recordPlayerScore(0, 40);
  recorder.recordPlayerShot(0);
  recorder.recordPlayerShot(0);
  recorder.recordPlayerDeath(0, GRUNT, false);
  recorder.recordPitZoneReset(0);
  recorder.recordPuffwickCollected(0, 1.0f);
  recorder.recordRedoVizuduCollected(0);
  recorder.checkpointReset();
  stats.levelCompleted();

  EXPECT_EQ(stats.getLevelKills(0), 0);
  EXPECT_EQ(stats.getLevelScore(0), 0);
  EXPECT_FLOAT_EQ(stats.getLevelAccuracy(0), 0.0f);
  EXPECT_EQ(stats.getLevelDeaths(0), 1);
  EXPECT_EQ(stats.getLevelDeathZones(0), 1);
  EXPECT_EQ(stats.getLevelPuffwicksCollected(0), 1);
  EXPECT_EQ(stats.getLevelRedoVizudusCollected(0), 1);
  // The running totals keep what the level lost.
  EXPECT_FLOAT_EQ(total(0, STAT_PICKUPS_HEALTH), 1.0f);
  EXPECT_FLOAT_EQ(total(0, STAT_KILLS), 1.0f);
  EXPECT_FLOAT_EQ(total(0, STAT_CHECKPOINTS), 1.0f);
}

TEST_F(GamePlayStatistics, FullLevelResetEmptiesBothRunningRecords) {
  stats.levelStarted(LEVEL, 1);
  recorder.recordPlayerKill(0, GRUNT, false);
  recorder.recordPuffwickCollected(0, 2.0f);
  recorder.fullLevelReset();
  EXPECT_EQ(stats.getCurrentPuffwicksCollected(0), 0);
  stats.levelCompleted();
  EXPECT_EQ(stats.getLevelKills(0), 0);
  EXPECT_EQ(stats.getLevelPuffwicksCollected(0), 0);
  EXPECT_FLOAT_EQ(total(0, STAT_PUFFWICKS_COLLECTED), 2.0f);
}

TEST_F(GamePlayStatistics, ScoreIsReplacedBetweenCheckpointsAndAddedAtEach) {
  stats.levelStarted(LEVEL, 1);
  recorder.recordPlayerScore(0, 70);
  recorder.recordPlayerScore(0, 100);
  recorder.checkpointReached();
  recorder.recordPlayerScore(0, 150);
  stats.levelCompleted();
  EXPECT_EQ(stats.getLevelScore(0), 250);
  EXPECT_EQ(stats.getPlayerTotal(0, STAT_PLAYER_SCORE), nullptr);  // score has no totals
}

TEST_F(GamePlayStatistics, PlayerMinusOneCountsInTotalsOnlyWhereRowsHaveTotals) {
  stats.levelStarted(LEVEL, 1);
  recorder.recordPitZoneReset(-1);
  recorder.recordPlayerShot(-1);
  recorder.recordPlayerScore(-1, 5);
  EXPECT_FLOAT_EQ(total(-1, STAT_DEATHZONES), 1.0f);
  EXPECT_EQ(stats.getPlayerTotal(-1, STAT_PLAYER_SHOT), nullptr);
  stats.levelCompleted();
  EXPECT_EQ(stats.getLevelDeathZones(0), 0);
}

TEST_F(GamePlayStatistics, NothingRunsWithoutALevel) {
  recorder.recordPlayerDeath(0, GRUNT, false);
  recorder.recordPlayerKill(0, GRUNT, false);
  recorder.recordEnemySpawned(0);
  recorder.incrementPlayTime(3.0f);
  recorder.checkpointReached();
  stats.levelCompleted();
  EXPECT_EQ(stats.getPlayerTotal(0, STAT_DEATH), nullptr);
  EXPECT_EQ(stats.getPlayerTotal(0, STAT_KILLS), nullptr);
  EXPECT_EQ(stats.getLevelBest(LEVEL, STAT_DEATH), nullptr);
}

TEST_F(GamePlayStatistics, ASecondCompletionInARowKeepsTheFirst) {
  stats.levelStarted(LEVEL, 1);
  recorder.recordPlayerKill(0, GRUNT, false);
  stats.levelCompleted();
  stats.levelCompleted();
  EXPECT_EQ(stats.getLevelKills(0), 1);
}

TEST_F(GamePlayStatistics, CollectiblesCountedAfterCompletionSkipTheClosedLevel) {
  stats.levelStarted(LEVEL, 1);
  recorder.recordPuffwickCollected(0, 1.0f);
  stats.levelCompleted();
  // The level still ticks after it completed; its collectibles reach the totals only.
  recorder.recordPuffwickCollected(0, 1.0f);
  recorder.recordRedoVizuduCollected(0);
  recorder.recordHealthCollected(0);
  EXPECT_EQ(stats.getLevelPuffwicksCollected(0), 1);
  EXPECT_FLOAT_EQ(total(0, STAT_PUFFWICKS_COLLECTED), 2.0f);
  EXPECT_FLOAT_EQ(total(0, STAT_REDOVIZUDUS_COLLECTED), 1.0f);
  // What waited since the checkpoint is dropped when the next level starts.
  stats.levelStarted(LEVEL, 1);
  stats.levelCompleted();
  EXPECT_FLOAT_EQ(best(STAT_PICKUPS_HEALTH), 0.0f);
}

TEST_F(GamePlayStatistics, BestsFollowEachStatisticsDirection) {
  struct Run {
    float time;
    int deaths, kills;
    float bestTime;
    int bestDeaths, bestKills;
  };
  const Run runs[] = {
      {30.0f, 2, 1, 30.0f, 2, 1},  // first completion: every value is the best, even 2 deaths
      {40.0f, 3, 4, 30.0f, 2, 4},  // slower and more deaths: only kills improve
      {20.0f, 2, 4, 20.0f, 2, 4},  // faster; equal deaths and kills change nothing
      {25.0f, 0, 0, 20.0f, 0, 4},
  };
  for (const Run& run : runs) {
    stats.setBestStatsPlayer(0);
    stats.levelStarted(LEVEL, 1);
    for (int i = 0; i < run.deaths; ++i) recorder.recordPlayerDeath(0, GRUNT, false);
    for (int i = 0; i < run.kills; ++i) recorder.recordPlayerKill(0, GRUNT, false);
    recorder.incrementPlayTime(run.time);
    stats.levelCompleted();
    EXPECT_FLOAT_EQ(best(STAT_PLAY_TIME), run.bestTime) << run.time;
    EXPECT_FLOAT_EQ(best(STAT_DEATH), static_cast<float>(run.bestDeaths)) << run.time;
    EXPECT_FLOAT_EQ(best(STAT_KILLS), static_cast<float>(run.bestKills)) << run.time;
  }
  // Both starts of the level share one id, so the totals span every run.
  EXPECT_FLOAT_EQ(total(0, STAT_PLAY_TIME), 115.0f);
}

TEST_F(GamePlayStatistics, BestsComeFromTheChosenPlayerOnly) {
  stats.setBestStatsPlayer(1);
  stats.levelStarted(kToken("Bonus"), 1);  // no entry for player 1
  recorder.recordPlayerKill(0, GRUNT, false);
  stats.levelCompleted();
  EXPECT_EQ(stats.getLevelBest(kToken("Bonus"), STAT_KILLS), nullptr);
  EXPECT_EQ(stats.getStatsTokenManager().getId(kToken("Bonus")), 31);
}

}  // namespace
