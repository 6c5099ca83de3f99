#include "game/PlayStatistics/aGameplayStatisticsEventHandler.h"

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStates/aPlayWorkingData.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "game/PlayStatistics/aiGamePlayEventRecorder.h"

const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_ENEMY_DEATH("gameplayStatistics_enemyDeath");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PLAYER_DEATH("gameplayStatistics_playerDeath");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PUFFWICK_COLLECTED(
    "gameplayStatistics_puffwickCollected");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PUFFWICK_SPAWNED(
    "gameplayStatistics_puffwickSpawned");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_REDOVIZUDU_COLLECTED(
    "gameplayStatistics_redoVizuduCollected");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_REDOVIZUDU_SPAWNED(
    "gameplayStatistics_redoVizuduSpawned");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_HEALTH_COLLECTED(
    "gameplayStatistics_healthCollected");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_CHECKPOINT_REACHED(
    "gameplayStatistics_checkpointReached");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PIT_ZONE_RESET("gameplayStatistics_pitZoneReset");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PROJECTILE_CREATED(
    "gameplayStatistics_projectileCreated");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PROJECTILE_COLLIDED(
    "gameplayStatistics_projectileCollided");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_ENEMY_SPAWNED("handle_enemySpawned");
const kToken aGameplayStatisticsEventHandler::GAMEPLAYSTATISTICS_EVENT_PLAYER_SCORE("gameplayStatistics_playerScore");

void aGameplayStatisticsEventHandler::initialise(aPlayWorkingData& workingData) {
  m_pWorkingData = &workingData;
  initialise(workingData.getLevel(), workingData.getLevelData().getGameplayStatistics());
}

void aGameplayStatisticsEventHandler::initialise(kGameLevel& level, aiGamePlayEventRecorder& recorder) {
  m_pLevel = &level;
  m_pStatistics = &recorder;
  typedef aGameplayStatisticsEventHandler H;
  const struct {
    const kToken& name;
    ktMessageFunc handler;
  } table[] = {
      {GAMEPLAYSTATISTICS_EVENT_ENEMY_DEATH, ktMessageFunc(*this, &H::handle_enemyDeath)},
      {GAMEPLAYSTATISTICS_EVENT_PLAYER_DEATH, ktMessageFunc(*this, &H::handle_playerDeath)},
      {GAMEPLAYSTATISTICS_EVENT_PUFFWICK_COLLECTED, ktMessageFunc(*this, &H::handle_puffwickCollected)},
      {GAMEPLAYSTATISTICS_EVENT_PUFFWICK_SPAWNED, ktMessageFunc(*this, &H::handle_puffwickSpawned)},
      {GAMEPLAYSTATISTICS_EVENT_REDOVIZUDU_COLLECTED, ktMessageFunc(*this, &H::handle_redoVizuduCollected)},
      {GAMEPLAYSTATISTICS_EVENT_REDOVIZUDU_SPAWNED, ktMessageFunc(*this, &H::handle_redoVizuduSpawned)},
      {GAMEPLAYSTATISTICS_EVENT_HEALTH_COLLECTED, ktMessageFunc(*this, &H::handle_pickupCollectedHealth)},
      {GAMEPLAYSTATISTICS_EVENT_CHECKPOINT_REACHED, ktMessageFunc(*this, &H::handle_checkpointReached)},
      {GAMEPLAYSTATISTICS_EVENT_PIT_ZONE_RESET, ktMessageFunc(*this, &H::handle_pitZoneReset)},
      {GAMEPLAYSTATISTICS_EVENT_PROJECTILE_CREATED, ktMessageFunc(*this, &H::handle_projectileCreated)},
      {GAMEPLAYSTATISTICS_EVENT_PROJECTILE_COLLIDED, ktMessageFunc(*this, &H::handle_projectileCollided)},
      {GAMEPLAYSTATISTICS_EVENT_ENEMY_SPAWNED, ktMessageFunc(*this, &H::handle_enemySpawned)},
      {GAMEPLAYSTATISTICS_EVENT_PLAYER_SCORE, ktMessageFunc(*this, &H::handle_playerScore)},
  };
  for (const auto& entry : table) listenForEvent(entry.name, eEventStatusStart, entry.handler);
}

void aGameplayStatisticsEventHandler::listenForEvent(const kToken& name, const keEventStatusChangeType& change,
                                                     const ktMessageFunc& handler) {
  if (m_pLevel == nullptr) return;
  m_pLevel->getEventManager()->registerEventListener(*this, name, change);
  m_listeners.add(name, change, handler, kMemorySystem::whatHeap(this));
}

void aGameplayStatisticsEventHandler::onEventStatusChange(const kToken& name, s32 instigatorId,
                                                          keEventStatusChangeType change, s32 count,
                                                          const kMessageVariantArray& args) {
  m_listeners.dispatch(name, instigatorId, change, count, args);
}

kGameObject* aGameplayStatisticsEventHandler::objectOf(s32 id) const {
  if (id == kGameObjectManager::INVALID_OBJECT_ID || m_pLevel == nullptr) return nullptr;
  const kGameObjectManager* objects = m_pLevel->getGameObjectManager();
  return objects != nullptr ? objects->getGameObject(id) : nullptr;
}

s32 aGameplayStatisticsEventHandler::playerNumberOf(const kGameObject* object) const {
  if (object == nullptr || m_pLevel == nullptr) return -1;
  return m_pLevel->getLogicalPlayerNumberFromGameObject(*object);
}

kToken aGameplayStatisticsEventHandler::kindOf(const kGameObject* object) {
  if (object == nullptr || object->getArchetype() == nullptr) return kToken();
  return object->getArchetype()->getDDFRecordName();
}

void aGameplayStatisticsEventHandler::handle_enemyDeath(s32, s32, s32 killer, s32 victim) {
  const kGameObject* killerObject = objectOf(killer);
  const kGameObject* victimObject = objectOf(victim);
  const s32 killerPlayer = playerNumberOf(killerObject);
  const s32 victimPlayer = playerNumberOf(victimObject);
  if (killerPlayer != -1) m_pStatistics->recordPlayerKill(killerPlayer, kindOf(victimObject), victimPlayer != -1);
}

void aGameplayStatisticsEventHandler::handle_playerDeath(s32, s32, s32 killer, s32 player) {
  const kGameObject* killerObject = objectOf(killer);
  const kGameObject* deadObject = objectOf(player);
  const s32 killerPlayer = playerNumberOf(killerObject);
  const s32 deadPlayer = playerNumberOf(deadObject);
  if (deadPlayer != -1) m_pStatistics->recordPlayerDeath(deadPlayer, kindOf(killerObject), killerPlayer != -1);
}

void aGameplayStatisticsEventHandler::handle_pickupCollectedHealth(s32, s32, s32 collector, s32) {
  const s32 player = playerNumberOf(objectOf(collector));
  if (player != -1) m_pStatistics->recordHealthCollected(player);
}

void aGameplayStatisticsEventHandler::handle_puffwickCollected(s32, s32, s32 collector, s32, s32 amount) {
  // Shared progress: every logical player is credited; the collector only has to exist.
  if (objectOf(collector) == nullptr) return;
  for (s32 player = 0; player < m_pLevel->getLogicalPlayerCount(); ++player)
    m_pStatistics->recordPuffwickCollected(player, static_cast<float>(amount));
}

void aGameplayStatisticsEventHandler::handle_puffwickSpawned(s32, s32, s32 source, s32, s32 amount) {
  m_pStatistics->recordPuffwickSpawned(source, static_cast<float>(amount));
}

void aGameplayStatisticsEventHandler::handle_redoVizuduCollected(s32, s32, s32 collector, s32) {
  if (objectOf(collector) == nullptr) return;
  for (s32 player = 0; player < m_pLevel->getLogicalPlayerCount(); ++player)
    m_pStatistics->recordRedoVizuduCollected(player);
}

void aGameplayStatisticsEventHandler::handle_redoVizuduSpawned(s32, s32, s32 source, s32) {
  m_pStatistics->recordRedoVizuduSpawned(source);
}

void aGameplayStatisticsEventHandler::handle_checkpointReached(s32, s32, s32 checkpoint, s32 player) {
  const kGameObject* checkpointObject = objectOf(checkpoint);
  const s32 number = playerNumberOf(objectOf(player));
  if (number != -1) m_pStatistics->recordCheckpointReached(number, kindOf(checkpointObject));
}

void aGameplayStatisticsEventHandler::handle_pitZoneReset(s32, s32, s32, s32 player) {
  const s32 number = playerNumberOf(objectOf(player));
  if (number != -1) m_pStatistics->recordPitZoneReset(number);
}

void aGameplayStatisticsEventHandler::handle_projectileCreated(s32, s32, s32 shooter, s32) {
  const s32 number = playerNumberOf(objectOf(shooter));
  if (number != -1) m_pStatistics->recordPlayerShot(number);
}

void aGameplayStatisticsEventHandler::handle_projectileCollided(s32, s32, s32 shooter, s32, bool, bool) {
  const s32 number = playerNumberOf(objectOf(shooter));
  if (number != -1) m_pStatistics->recordPlayerShotConnected(number);
}

void aGameplayStatisticsEventHandler::handle_enemySpawned(s32, s32, s32 source, s32) {
  m_pStatistics->recordEnemySpawned(source);
}

void aGameplayStatisticsEventHandler::handle_playerScore(s32, s32, s32 player, s32 score) {
  const s32 number = playerNumberOf(objectOf(player));
  if (number != -1) m_pStatistics->recordPlayerScore(number, score);
}
