#include "game/PlayStatistics/aGamePlayStatistics.h"

#include <initializer_list>

#include "engine/core/Foundation/kString.h"

namespace {

constexpr s32 MISSION_COUNT = 13;

// Truncation toward zero, saturated to the 32-bit range (values come from play, which can
// add up without bound).
s32 truncateToWhole(float value) {
  if (!(value > -2147483648.0f)) return value != value ? 0 : -2147483647 - 1;
  if (!(value < 2147483648.0f)) return 2147483647;
  return static_cast<s32>(value);
}

}  // namespace

aGamePlayStatistics::aGamePlayStatistics()
    : m_bestStatsPlayer(0),
      m_shouldRevertToCheckpointOnDeath(true),
      m_pLastCompletedLevelStats(nullptr),
      m_pCurrentLevelStats(nullptr),
      m_pSinceCheckpointLevelStats(nullptr) {
  const kToken* const names[] = {
      &STAT_PICKUPS_HEALTH,  &STAT_PUFFWICKS_COLLECTED,       &STAT_PUFFWICKS_SPAWNED,
      &STAT_REDOVIZUDUS_COLLECTED, &STAT_REDOVIZUDUS_SPAWNED, &STAT_PLAY_TIME,
      &STAT_PLAYER_SHOT,     &STAT_PLAYER_SHOT_CONNECTED,     &STAT_ACCURACY,
      &STAT_KILLS,           &STAT_DEATH,                     &STAT_CHECKPOINTS,
      &STAT_DEATHZONES,      &STAT_TOTALENEMYS,               &STAT_COMPONENT_KILL_TYPE_PLAYER,
      &STAT_COMPONENT_KILL_TYPE_ENEMY, &STAT_COMPONENT_KILL_TYPE_OTHER, &STAT_PLAYER_SCORE,
  };
  for (const kToken* name : names) m_statsTokenManager.addToken(*name);
  for (s32 mission = 1; mission <= MISSION_COUNT; ++mission)
    m_statsTokenManager.addToken(kToken(kString::format("M%d", static_cast<int>(mission))));
}

aGamePlayStatistics::~aGamePlayStatistics() {
  resetAll();
  m_levelBestStats.clear();
  m_playerTotals.clear();
}

// ---- Lifecycle ----------------------------------------------------------------------------

void aGamePlayStatistics::levelStarted(const kToken& level, s32 playerCount) {
  m_statsTokenManager.addToken(level);
  const s32 levelId = m_statsTokenManager.getId(level);
  clearLevelStats(m_pCurrentLevelStats);
  clearLevelStats(m_pSinceCheckpointLevelStats);
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  m_pCurrentLevelStats = new (heap) tLevelStats();
  m_pSinceCheckpointLevelStats = new (heap) tLevelStats();
  for (tLevelStats* record : {m_pCurrentLevelStats, m_pSinceCheckpointLevelStats}) {
    if (!record) continue;
    record->levelId = levelId;
    for (s32 player = 0; player < playerCount; ++player) record->playerStats.insert(player, tStatisticMap());
  }
}

void aGamePlayStatistics::levelCompleted() {
  if (!m_pCurrentLevelStats) return;
  checkpointReached();
  clearLevelStats(m_pLastCompletedLevelStats);
  m_pLastCompletedLevelStats = m_pCurrentLevelStats;
  m_pCurrentLevelStats = nullptr;

  tPlayerMap& players = m_pLastCompletedLevelStats->playerStats;
  for (auto& player : players) {
    aPlayStatistic* shots = findOrCreateStatistic(player.data(), STAT_PLAYER_SHOT_ID, false);
    aPlayStatistic* connected = findOrCreateStatistic(player.data(), STAT_PLAYER_SHOT_CONNECTED_ID, false);
    if (!shots || !connected || !(shots->getValue() > 1.0f)) continue;
    aPlayStatistic* accuracy = findOrCreateStatistic(player.data(), STAT_ACCURACY_ID, false);
    const float quotient = connected->getValue() / shots->getValue();
    if (accuracy) accuracy->setValue(100.0f * quotient);
  }
  // A player who never died or never picked up health still has both, at 0.
  for (auto& player : players) {
    findOrCreateStatistic(player.data(), STAT_DEATH_ID, true);
    findOrCreateStatistic(player.data(), STAT_PICKUPS_HEALTH_ID, true);
  }
  updateLevelBestStats();
}

void aGamePlayStatistics::resetAll() {
  for (auto& player : m_playerTotals) clearGameplayStatsMap(player.data());
  for (auto& level : m_levelBestStats) clearGameplayStatsMap(level.data());
  clearLevelStats(m_pCurrentLevelStats);
  clearLevelStats(m_pLastCompletedLevelStats);
  clearLevelStats(m_pSinceCheckpointLevelStats);
}

void aGamePlayStatistics::updateLevelBestStats() {
  if (!m_pLastCompletedLevelStats) return;
  auto* completed = m_pLastCompletedLevelStats->playerStats.find(m_bestStatsPlayer);
  if (completed == m_pLastCompletedLevelStats->playerStats.end()) return;
  auto* level = m_levelBestStats.insert(m_pLastCompletedLevelStats->levelId, tStatisticMap());
  if (!level) return;
  tStatisticMap& bests = level->data();
  for (const auto& entry : completed->data()) {
    const bool existed = bests.exists(entry.key());
    aPlayStatistic* best = findOrCreateStatistic(bests, entry.key(), entry.data().lowerIsBetter);
    if (!best) continue;
    const float value = entry.data().statistic->getValue();
    // Equal values never replace a best; the completed entry's flag gives the direction.
    const bool better = entry.data().lowerIsBetter ? value < best->getValue() : value > best->getValue();
    if (better || !existed) best->setValue(value);
  }
}

// ---- Checkpoints ----------------------------------------------------------------------------

void aGamePlayStatistics::checkpointReached() {
  if (!m_pCurrentLevelStats || !m_pSinceCheckpointLevelStats) return;
  for (auto& player : m_pSinceCheckpointLevelStats->playerStats) {
    tStatisticMap* current = findOrCreatePlayer(m_pCurrentLevelStats->playerStats, player.key());
    if (!current) continue;
    for (const auto& entry : player.data()) {
      aPlayStatistic* target = findOrCreateStatistic(*current, entry.key(), entry.data().lowerIsBetter);
      if (target) target->increment(entry.data().statistic->getValue());
    }
  }
  emptyPlayerMaps(m_pSinceCheckpointLevelStats);
}

void aGamePlayStatistics::checkpointReset() { emptyPlayerMaps(m_pSinceCheckpointLevelStats); }

void aGamePlayStatistics::fullLevelReset() {
  emptyPlayerMaps(m_pSinceCheckpointLevelStats);
  emptyPlayerMaps(m_pCurrentLevelStats);
}

// ---- Recording ------------------------------------------------------------------------------

void aGamePlayStatistics::recordHealthCollected(s32 player) {
  recordForPlayer(eSinceCheckpoint, true, eSinceCheckpoint, player, STAT_PICKUPS_HEALTH_ID, nullptr, false, eAdd, 1.0f);
}

void aGamePlayStatistics::recordPlayerKill(s32 player, const kToken&, bool victimIsPlayer) {
  const kToken& kind = victimIsPlayer ? STAT_COMPONENT_KILL_TYPE_PLAYER : STAT_COMPONENT_KILL_TYPE_ENEMY;
  recordForPlayer(eSinceCheckpoint, true, eSinceCheckpoint, player, STAT_KILLS_ID, &kind, false, eAdd, 1.0f);
}

void aGamePlayStatistics::recordPlayerDeath(s32 player, const kToken& killerKind, bool killedByPlayer) {
  const kToken& kind = killerKind.isEmpty() ? STAT_COMPONENT_KILL_TYPE_OTHER
                       : killedByPlayer     ? STAT_COMPONENT_KILL_TYPE_PLAYER
                                            : STAT_COMPONENT_KILL_TYPE_ENEMY;
  recordForPlayer(eCurrent, true, eCurrent, player, STAT_DEATH_ID, &kind, true, eAdd, 1.0f);
}

void aGamePlayStatistics::recordPlayerShot(s32 player) {
  recordForPlayer(eSinceCheckpoint, false, eSinceCheckpoint, player, STAT_PLAYER_SHOT_ID, nullptr, false, eAdd, 1.0f);
}

void aGamePlayStatistics::recordPlayerScore(s32 player, s32 score) {
  recordForPlayer(eSinceCheckpoint, false, eSinceCheckpoint, player, STAT_PLAYER_SCORE_ID, nullptr, false, eSet,
                  static_cast<float>(score));
}

void aGamePlayStatistics::recordPlayerShotConnected(s32 player) {
  recordForPlayer(eSinceCheckpoint, false, eSinceCheckpoint, player, STAT_PLAYER_SHOT_CONNECTED_ID, nullptr, false,
                  eAdd, 1.0f);
}

void aGamePlayStatistics::incrementPlayTime(float seconds) { recordForEveryPlayer(STAT_PLAY_TIME_ID, seconds); }

void aGamePlayStatistics::recordPuffwickCollected(s32 player, float amount) {
  recordForPlayer(eSinceCheckpoint, true, eCurrent, player, STAT_PUFFWICKS_COLLECTED_ID, nullptr, false, eAdd, amount);
}

void aGamePlayStatistics::recordPuffwickSpawned(s32, float amount) {
  recordForEveryPlayer(STAT_PUFFWICKS_SPAWNED_ID, amount);
}

void aGamePlayStatistics::recordRedoVizuduCollected(s32 player) {
  recordForPlayer(eSinceCheckpoint, true, eCurrent, player, STAT_REDOVIZUDUS_COLLECTED_ID, nullptr, false, eAdd, 1.0f);
}

void aGamePlayStatistics::recordRedoVizuduSpawned(s32) { recordForEveryPlayer(STAT_REDOVIZUDUS_SPAWNED_ID, 1.0f); }

void aGamePlayStatistics::recordPitZoneReset(s32 player) {
  recordForPlayer(eCurrent, true, eCurrent, player, STAT_DEATHZONES_ID, nullptr, false, eAdd, 1.0f);
}

void aGamePlayStatistics::recordCheckpointReached(s32 player, const kToken&) {
  recordForPlayer(eSinceCheckpoint, true, eSinceCheckpoint, player, STAT_CHECKPOINTS_ID, nullptr, false, eAdd, 1.0f);
}

void aGamePlayStatistics::recordEnemySpawned(s32) { recordForEveryPlayer(STAT_TOTALENEMYS_ID, 1.0f); }

void aGamePlayStatistics::recordForPlayer(eRecord guard, bool totals, eRecord target, s32 player, s32 statId,
                                          const kToken* component, bool lowerIsBetter, eChange how, float amount) {
  if (!recordOf(guard)) return;
  if (totals) change(m_playerTotals, player, statId, component, lowerIsBetter, how, amount);
  tLevelStats* record = recordOf(target);
  if (player == -1 || !record) return;
  change(record->playerStats, player, statId, component, lowerIsBetter, how, amount);
}

void aGamePlayStatistics::recordForEveryPlayer(s32 statId, float amount) {
  if (!m_pCurrentLevelStats) return;
  for (auto& player : m_pCurrentLevelStats->playerStats) {
    change(m_playerTotals, player.key(), statId, nullptr, true, eAdd, amount);
    aPlayStatistic* statistic = findOrCreateStatistic(player.data(), statId, true);
    if (statistic) statistic->increment(amount);
  }
}

void aGamePlayStatistics::change(tPlayerMap& players, s32 player, s32 statId, const kToken* component,
                                 bool lowerIsBetter, eChange how, float amount) {
  tStatisticMap* statistics = findOrCreatePlayer(players, player);
  if (!statistics) return;
  aPlayStatistic* statistic = findOrCreateStatistic(*statistics, statId, lowerIsBetter);
  if (statistic && component) statistic = statistic->getComponent(*component, true);
  if (!statistic) return;
  if (how == eSet)
    statistic->setValue(amount);
  else
    statistic->increment(amount);
}

// ---- Maps -----------------------------------------------------------------------------------

aGamePlayStatistics::tStatisticMap* aGamePlayStatistics::findOrCreatePlayer(tPlayerMap& players, s32 player) {
  auto* entry = players.find(player);
  if (entry == players.end()) entry = players.insert(player, tStatisticMap());
  return entry ? &entry->data() : nullptr;
}

aPlayStatistic* aGamePlayStatistics::findOrCreateStatistic(tStatisticMap& statistics, s32 id, bool lowerIsBetter) {
  auto* found = statistics.find(id);
  if (found != statistics.end()) return found->data().statistic;
  tGameplayStatistic entry;
  entry.statistic =
      new (kMemorySystem::whatHeap(this)) aPlayStatistic(m_statsTokenManager.getToken(id), m_statsTokenManager);
  entry.lowerIsBetter = lowerIsBetter;
  if (!entry.statistic) return nullptr;
  if (!statistics.insert(id, entry)) {
    delete entry.statistic;
    return nullptr;
  }
  return entry.statistic;
}

void aGamePlayStatistics::clearGameplayStatsMap(tStatisticMap& statistics) {
  for (auto& entry : statistics) delete entry.data().statistic;
  statistics.clear();
}

void aGamePlayStatistics::emptyPlayerMaps(tLevelStats* record) {
  if (!record) return;
  for (auto& player : record->playerStats) clearGameplayStatsMap(player.data());
}

void aGamePlayStatistics::clearLevelStats(tLevelStats*& record) {
  if (!record) return;
  emptyPlayerMaps(record);
  record->playerStats.clear();
  delete record;
  record = nullptr;
}

// ---- Queries --------------------------------------------------------------------------------

aPlayStatistic* aGamePlayStatistics::statisticIn(const tPlayerMap& map, s32 key, s32 statId) {
  const auto* statistics = map.find(key);
  if (statistics == map.end()) return nullptr;
  const auto* entry = statistics->data().find(statId);
  return entry != statistics->data().end() ? entry->data().statistic : nullptr;
}

float aGamePlayStatistics::valueOf(const tLevelStats* record, s32 player, s32 statId) const {
  const aPlayStatistic* statistic = player == -1 || !record ? nullptr : statisticIn(record->playerStats, player, statId);
  return statistic ? statistic->getValue() : 0.0f;
}

s32 aGamePlayStatistics::completedWhole(s32 player, s32 statId) const {
  return truncateToWhole(valueOf(m_pLastCompletedLevelStats, player, statId));
}

s32 aGamePlayStatistics::getCurrentPuffwicksCollected(s32 player) const {
  return truncateToWhole(valueOf(m_pCurrentLevelStats, player, STAT_PUFFWICKS_COLLECTED_ID));
}

s32 aGamePlayStatistics::getCurrentPuffwicksSpawned(s32 player) const {
  return truncateToWhole(valueOf(m_pCurrentLevelStats, player, STAT_PUFFWICKS_SPAWNED_ID));
}

aPlayStatistic* aGamePlayStatistics::getPlayerTotal(s32 player, const kToken& statistic) const {
  return statisticIn(m_playerTotals, player, m_statsTokenManager.getId(statistic));
}

aPlayStatistic* aGamePlayStatistics::getLevelBest(const kToken& level, const kToken& statistic) const {
  return statisticIn(m_levelBestStats, m_statsTokenManager.getId(level), m_statsTokenManager.getId(statistic));
}
