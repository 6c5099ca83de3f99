#pragma once
// The checkpoint rules the story and arcade play states share: the checkpoint manager and the
// kill rewards, where a load resumes, the checkpoint, back-track and collectible events, and
// the level progression's advance or back-track on the tick after such an event.
#include "engine/core/Foundation/kToken.h"
#include "game/PlayStates/aKillRewardComponent.h"
#include "game/PlayStates/aStoryCheckpointManager.h"
#include "platform/types.h"

class aCheckpoint;
class aGameEngine;
class aLevelWorkingData;
class aPlayState;

class aCheckpointProgress {
 public:
  static const kToken BACKTRACK_PRIME_STATE_NAME;  // "BacktrackPrime"

  aCheckpointProgress() = default;
  aCheckpointProgress(const aCheckpointProgress&) = delete;
  aCheckpointProgress& operator=(const aCheckpointProgress&) = delete;

  // The manager and the kill rewards over the state's level; deaths return to checkpoints.
  void initialise(aPlayState& state, aLevelWorkingData& levelData);
  // The stored checkpoint (the earlier ones disabled), or the level start activated and
  // stored; null when the level has neither.
  aCheckpoint* resolveLoadCheckpoint(aPlayState& state);
  // The current checkpoint number, or the level start's when none is stored.
  s32 getSpawnCheckpointNumber(aPlayState& state);

  void onCheckpointReached(aPlayState& state, s32 checkpoint);
  void onBacktrackLevel(aPlayState& state, bool resetStatistics);
  void onCollectibleCollected(aPlayState& state, const kToken& type, const kToken& pickup);

  // The advance or return the last frame's events asked for; true when the level went back.
  bool tickProgression(aPlayState& state, aGameEngine& engine);
  // Primes the world around the logical players on top of the state.
  void pushBacktrackPrimeState(aPlayState& state, aGameEngine& engine);

  aStoryCheckpointManager& getCheckpointManager() { return m_checkpointManager; }
  aKillRewardComponent& getKillRewardComponent() { return m_killRewardComponent; }
  bool isAdvancePending() const { return m_advancePending; }
  bool isBacktrackPending() const { return m_backtrackPending; }

 private:
  aStoryCheckpointManager m_checkpointManager;
  aKillRewardComponent m_killRewardComponent;
  bool m_advancePending = false;
  bool m_backtrackPending = false;
};
