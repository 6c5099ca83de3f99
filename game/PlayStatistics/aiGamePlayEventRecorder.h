#pragma once
// How play reports what happens in a level to the gameplay statistics. A player is a
// logical player number (0, 1, ...); -1 means no player.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aiGamePlayEventRecorder {
 public:
  virtual void setShouldRevertToCheckpointOnDeath(bool revert) = 0;
  virtual void checkpointReached() = 0;
  virtual void checkpointReset() = 0;
  virtual void fullLevelReset() = 0;
  virtual void recordHealthCollected(s32 player) = 0;
  virtual void recordPlayerKill(s32 player, const kToken& victimKind, bool victimIsPlayer) = 0;
  virtual void recordPlayerDeath(s32 player, const kToken& killerKind, bool killedByPlayer) = 0;
  virtual void recordPlayerShot(s32 player) = 0;
  virtual void recordPlayerScore(s32 player, s32 score) = 0;
  virtual void recordPlayerShotConnected(s32 player) = 0;
  virtual void incrementPlayTime(float seconds) = 0;
  virtual void recordPuffwickCollected(s32 player, float amount) = 0;
  virtual void recordPuffwickSpawned(s32 source, float amount) = 0;
  virtual void recordRedoVizuduCollected(s32 player) = 0;
  virtual void recordRedoVizuduSpawned(s32 source) = 0;
  virtual void recordPitZoneReset(s32 player) = 0;
  virtual void recordCheckpointReached(s32 player, const kToken& checkpointKind) = 0;
  virtual void recordEnemySpawned(s32 source) = 0;

 protected:
  ~aiGamePlayEventRecorder() = default;
};
