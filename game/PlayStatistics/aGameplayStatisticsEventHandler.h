#pragma once
// Turns the level events that game objects start into calls of the gameplay statistics:
// object ids become logical player numbers and object kinds, and each of thirteen events
// calls one recording operation. Events whose objects are not players are ignored.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "game/PlayStates/aEventHandlerTable.h"

class aPlayWorkingData;
class aiGamePlayEventRecorder;
class kGameLevel;
class kGameObject;
class ktMessageFunc;

class aGameplayStatisticsEventHandler : public kObject, public kiEventListener {
 public:
  static const kToken GAMEPLAYSTATISTICS_EVENT_ENEMY_DEATH;
  static const kToken GAMEPLAYSTATISTICS_EVENT_PLAYER_DEATH;
  static const kToken GAMEPLAYSTATISTICS_EVENT_PUFFWICK_COLLECTED;
  static const kToken GAMEPLAYSTATISTICS_EVENT_PUFFWICK_SPAWNED;
  static const kToken GAMEPLAYSTATISTICS_EVENT_REDOVIZUDU_COLLECTED;
  static const kToken GAMEPLAYSTATISTICS_EVENT_REDOVIZUDU_SPAWNED;
  static const kToken GAMEPLAYSTATISTICS_EVENT_HEALTH_COLLECTED;
  static const kToken GAMEPLAYSTATISTICS_EVENT_CHECKPOINT_REACHED;
  static const kToken GAMEPLAYSTATISTICS_EVENT_PIT_ZONE_RESET;
  static const kToken GAMEPLAYSTATISTICS_EVENT_PROJECTILE_CREATED;
  static const kToken GAMEPLAYSTATISTICS_EVENT_PROJECTILE_COLLIDED;
  // "handle_enemySpawned": the enemies start it under this name, without the prefix.
  static const kToken GAMEPLAYSTATISTICS_EVENT_ENEMY_SPAWNED;
  static const kToken GAMEPLAYSTATISTICS_EVENT_PLAYER_SCORE;

  aGameplayStatisticsEventHandler() = default;
  // Keeps its registrations with the level's event manager: the level must not start events
  // after the handler has gone.
  virtual ~aGameplayStatisticsEventHandler() = default;
  aGameplayStatisticsEventHandler(const aGameplayStatisticsEventHandler&) = delete;
  aGameplayStatisticsEventHandler& operator=(const aGameplayStatisticsEventHandler&) = delete;

  // Records into the level working data's gameplay statistics and listens to the working
  // data's level.
  void initialise(aPlayWorkingData& workingData);
  // The same with the level and the recorder given apart.
  void initialise(kGameLevel& level, aiGamePlayEventRecorder& recorder);
  void listenForEvent(const kToken& name, const keEventStatusChangeType& change, const ktMessageFunc& handler);
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32 count,
                           const kMessageVariantArray& args) override;

  aPlayWorkingData* getWorkingData() const { return m_pWorkingData; }
  aiGamePlayEventRecorder* getRecorder() const { return m_pStatistics; }

  // Each receives the instigator and the count first and ignores both.
  void handle_enemyDeath(s32, s32, s32 killer, s32 victim);
  void handle_playerDeath(s32, s32, s32 killer, s32 player);
  void handle_pickupCollectedHealth(s32, s32, s32 collector, s32);
  void handle_puffwickCollected(s32, s32, s32 collector, s32, s32 amount);
  void handle_puffwickSpawned(s32, s32, s32 source, s32, s32 amount);
  void handle_redoVizuduCollected(s32, s32, s32 collector, s32);
  void handle_redoVizuduSpawned(s32, s32, s32 source, s32);
  void handle_checkpointReached(s32, s32, s32 checkpoint, s32 player);
  void handle_pitZoneReset(s32, s32, s32, s32 player);
  void handle_projectileCreated(s32, s32, s32 shooter, s32);
  void handle_projectileCollided(s32, s32, s32 shooter, s32, bool, bool);
  void handle_enemySpawned(s32, s32, s32 source, s32);
  void handle_playerScore(s32, s32, s32 player, s32 score);

 private:
  // The object of an id; null for the invalid id or an id the level does not know.
  kGameObject* objectOf(s32 id) const;
  // -1 for no object or one that is not a logical player.
  s32 playerNumberOf(const kGameObject* object) const;
  // The archetype's DDF record name; empty for no object.
  static kToken kindOf(const kGameObject* object);

  aPlayWorkingData* m_pWorkingData = nullptr;
  aiGamePlayEventRecorder* m_pStatistics = nullptr;
  kGameLevel* m_pLevel = nullptr;
  aEventHandlerTable m_listeners;
};
