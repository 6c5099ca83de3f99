#pragma once
// What each player does in a level: the statistics of the level being played, those
// gathered since its last checkpoint and those of the last completed level, plus running
// totals per player over every level and the best completed values of every level. One
// instance lives as long as the game's progress; nothing here is saved.
//
// Deaths, pit falls, collected collectibles, spawns and play time go straight to the level
// being played, so that reverting to a checkpoint does not undo them; health pickups, kills,
// checkpoints, score and shots wait in the since-checkpoint record until the next checkpoint
// or the level's end.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/PlayStatistics/aPlayStatistic.h"
#include "game/PlayStatistics/aStatisticTokens.h"
#include "game/PlayStatistics/aStatsTokenManager.h"
#include "game/PlayStatistics/aiGamePlayEventRecorder.h"
#include "platform/types.h"

class aGamePlayStatistics : public kObject, public aiGamePlayEventRecorder {
 public:
  struct tGameplayStatistic {
    aPlayStatistic* statistic = nullptr;  // owned
    // Which completed value counts as the best: the smallest (true) or the largest.
    bool lowerIsBetter = false;
  };
  // Statistic id to statistic, and player to statistic map.
  typedef ktArrayMap<s32, tGameplayStatistic> tStatisticMap;
  typedef ktArrayMap<s32, tStatisticMap> tPlayerMap;

  struct tLevelStats : public kObject {
    s32 levelId = -1;
    tPlayerMap playerStats;
  };

  aGamePlayStatistics();
  virtual ~aGamePlayStatistics();
  aGamePlayStatistics(const aGamePlayStatistics&) = delete;
  aGamePlayStatistics& operator=(const aGamePlayStatistics&) = delete;

  // Level lifecycle, driven by the game's mediator.
  void levelStarted(const kToken& level, s32 playerCount);
  void levelCompleted();
  void resetAll();

  // The player whose completed statistics update the level bests.
  s32 getBestStatsPlayer() const { return m_bestStatsPlayer; }
  void setBestStatsPlayer(s32 player) { m_bestStatsPlayer = player; }
  bool getShouldRevertToCheckpointOnDeath() const { return m_shouldRevertToCheckpointOnDeath; }

  // aiGamePlayEventRecorder
  void setShouldRevertToCheckpointOnDeath(bool revert) override { m_shouldRevertToCheckpointOnDeath = revert; }
  void checkpointReached() override;
  void checkpointReset() override;
  void fullLevelReset() override;
  void recordHealthCollected(s32 player) override;
  void recordPlayerKill(s32 player, const kToken& victimKind, bool victimIsPlayer) override;
  void recordPlayerDeath(s32 player, const kToken& killerKind, bool killedByPlayer) override;
  void recordPlayerShot(s32 player) override;
  void recordPlayerScore(s32 player, s32 score) override;
  void recordPlayerShotConnected(s32 player) override;
  void incrementPlayTime(float seconds) override;
  void recordPuffwickCollected(s32 player, float amount) override;
  void recordPuffwickSpawned(s32 source, float amount) override;
  void recordRedoVizuduCollected(s32 player) override;
  void recordRedoVizuduSpawned(s32 source) override;
  void recordPitZoneReset(s32 player) override;
  void recordCheckpointReached(s32 player, const kToken& checkpointKind) override;
  void recordEnemySpawned(s32 source) override;

  // The last completed level, for the statistics screen; 0 for player -1, a player or
  // statistic the record does not hold, or before any completion. Longs truncate.
  s32 getLevelKills(s32 player) const { return completedWhole(player, STAT_KILLS_ID); }
  s32 getLevelNoEnemys(s32 player) const { return completedWhole(player, STAT_TOTALENEMYS_ID); }
  s32 getLevelDeaths(s32 player) const { return completedWhole(player, STAT_DEATH_ID); }
  s32 getLevelPuffwicksCollected(s32 player) const { return completedWhole(player, STAT_PUFFWICKS_COLLECTED_ID); }
  s32 getLevelPuffwicksSpawned(s32 player) const { return completedWhole(player, STAT_PUFFWICKS_SPAWNED_ID); }
  s32 getLevelRedoVizudusCollected(s32 player) const { return completedWhole(player, STAT_REDOVIZUDUS_COLLECTED_ID); }
  s32 getLevelRedoVizudusSpawned(s32 player) const { return completedWhole(player, STAT_REDOVIZUDUS_SPAWNED_ID); }
  s32 getLevelDeathZones(s32 player) const { return completedWhole(player, STAT_DEATHZONES_ID); }
  float getLevelAccuracy(s32 player) const { return valueOf(m_pLastCompletedLevelStats, player, STAT_ACCURACY_ID); }
  s32 getLevelScore(s32 player) const { return completedWhole(player, STAT_PLAYER_SCORE_ID); }
  float getLevelTime(s32 player) const { return valueOf(m_pLastCompletedLevelStats, player, STAT_PLAY_TIME_ID); }
  // The level being played, for the HUDs.
  s32 getCurrentPuffwicksCollected(s32 player) const;
  s32 getCurrentPuffwicksSpawned(s32 player) const;

  // A player's running total and a level's best of one statistic; null when absent.
  aPlayStatistic* getPlayerTotal(s32 player, const kToken& statistic) const;
  aPlayStatistic* getLevelBest(const kToken& level, const kToken& statistic) const;
  const aStatsTokenManager& getStatsTokenManager() const { return m_statsTokenManager; }

 private:
  // The ids construction gives the statistic names, in the order it registers them; events
  // use them directly rather than looking the names up each time.
  enum : s32 {
    STAT_PICKUPS_HEALTH_ID,
    STAT_PUFFWICKS_COLLECTED_ID,
    STAT_PUFFWICKS_SPAWNED_ID,
    STAT_REDOVIZUDUS_COLLECTED_ID,
    STAT_REDOVIZUDUS_SPAWNED_ID,
    STAT_PLAY_TIME_ID,
    STAT_PLAYER_SHOT_ID,
    STAT_PLAYER_SHOT_CONNECTED_ID,
    STAT_ACCURACY_ID,
    STAT_KILLS_ID,
    STAT_DEATH_ID,
    STAT_CHECKPOINTS_ID,
    STAT_DEATHZONES_ID,
    STAT_TOTALENEMYS_ID,
    STAT_COMPONENT_KILL_TYPE_PLAYER_ID,
    STAT_COMPONENT_KILL_TYPE_ENEMY_ID,
    STAT_COMPONENT_KILL_TYPE_OTHER_ID,
    STAT_PLAYER_SCORE_ID,
  };
  enum eRecord { eCurrent, eSinceCheckpoint };
  enum eChange { eAdd, eSet };

  tLevelStats* recordOf(eRecord record) const {
    return record == eCurrent ? m_pCurrentLevelStats : m_pSinceCheckpointLevelStats;
  }
  // Find or create; null only when memory ran out.
  tStatisticMap* findOrCreatePlayer(tPlayerMap& players, s32 player);
  aPlayStatistic* findOrCreateStatistic(tStatisticMap& statistics, s32 statId, bool lowerIsBetter);
  // Changes the player's statistic, or its kill-type component when one is given.
  void change(tPlayerMap& players, s32 player, s32 statId, const kToken* component, bool lowerIsBetter, eChange how,
              float amount);
  // One row of the recording table for a single player: nothing unless the guard record
  // exists; the totals first when asked; the level record unless the player is -1 or the
  // record is gone (a collectible counted after completion while the level still ticks).
  void recordForPlayer(eRecord guard, bool totals, eRecord target, s32 player, s32 statId, const kToken* component,
                       bool lowerIsBetter, eChange how, float amount);
  // A row that counts once for every player of the current record, totals first.
  void recordForEveryPlayer(s32 statId, float amount);
  void updateLevelBestStats();
  void clearGameplayStatsMap(tStatisticMap& statistics);
  void clearLevelStats(tLevelStats*& record);
  void emptyPlayerMaps(tLevelStats* record);

  // The statistic in the map of one key (player or level), null when absent.
  static aPlayStatistic* statisticIn(const tPlayerMap& map, s32 key, s32 statId);
  float valueOf(const tLevelStats* record, s32 player, s32 statId) const;
  s32 completedWhole(s32 player, s32 statId) const;

  s32 m_bestStatsPlayer;
  bool m_shouldRevertToCheckpointOnDeath;
  tPlayerMap m_playerTotals;
  tPlayerMap m_levelBestStats;  // keyed by level id
  tLevelStats* m_pLastCompletedLevelStats;
  tLevelStats* m_pCurrentLevelStats;
  tLevelStats* m_pSinceCheckpointLevelStats;
  aStatsTokenManager m_statsTokenManager;
};
