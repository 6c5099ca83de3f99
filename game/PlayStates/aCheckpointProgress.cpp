#include "game/PlayStates/aCheckpointProgress.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aCollectiblePickupManager.h"
#include "game/GameManagement/aGameData.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStates/aPlayState.h"
#include "game/PlayStates/aPrimeState.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"

const kToken aCheckpointProgress::BACKTRACK_PRIME_STATE_NAME("BacktrackPrime");

void aCheckpointProgress::initialise(aPlayState& state, aLevelWorkingData& levelData) {
  aPlayWorkingData& working = state.getWorkingData();
  m_checkpointManager.initialise(working.getCheckpointSystem());
  m_killRewardComponent.initialise(working.getLevel());
  levelData.getGameplayStatistics().setShouldRevertToCheckpointOnDeath(true);
}

aCheckpoint* aCheckpointProgress::resolveLoadCheckpoint(aPlayState& state) {
  aPlayWorkingData& working = state.getWorkingData();
  aLevelWorkingData& levelData = working.getLevelData();
  aCheckpointSystem& checkpoints = working.getCheckpointSystem();
  m_checkpointManager.setCurrentCheckpoint(levelData.getLastReachedCheckpoint());
  const s32 current = m_checkpointManager.getCurrentCheckpoint();
  aCheckpoint* checkpoint =
      current != aCheckpoint::INVALID_CHECKPOINT_NUMBER ? checkpoints.getCheckpoint(current) : nullptr;
  if (checkpoint != nullptr) {
    checkpoints.disableCheckpointsBeforeID(levelData.getLastReachedCheckpoint());
    return checkpoint;
  }
  // Nothing stored: the level starts at its first checkpoint. The manager's current one
  // stays empty until a checkpoint is reached.
  checkpoint = checkpoints.getLevelStartCheckpoint();
  if (checkpoint != nullptr) {
    levelData.setLastReachedCheckpoint(checkpoint->getCheckpointNumber());
    checkpoint->activateCheckpoint();
  }
  return checkpoint;
}

s32 aCheckpointProgress::getSpawnCheckpointNumber(aPlayState& state) {
  const s32 current = state.getWorkingData().getLevelData().getLastReachedCheckpoint();
  if (current != aCheckpoint::INVALID_CHECKPOINT_NUMBER) return current;
  const aCheckpoint* start = state.getWorkingData().getCheckpointSystem().getLevelStartCheckpoint();
  return start != nullptr ? start->getCheckpointNumber() : current;
}

void aCheckpointProgress::onCheckpointReached(aPlayState& state, s32 checkpoint) {
  aLevelWorkingData& levelData = state.getWorkingData().getLevelData();
  levelData.setLastReachedCheckpoint(checkpoint);
  m_checkpointManager.onCheckpointReached(checkpoint, state.getPlayerManager());
  levelData.getGameplayStatistics().checkpointReached();
  state.getMusicManager().playerReachedCheckpoint(checkpoint);
  // The objects record their state on the next tick, once this event has been dispatched.
  m_advancePending = true;
}

void aCheckpointProgress::onBacktrackLevel(aPlayState& state, bool resetStatistics) {
  if (resetStatistics) state.getWorkingData().getLevelData().getGameplayStatistics().checkpointReset();
  state.getPlayerManager().teleportPlayerToLastReachedCheckpoint();
  state.getMusicManager().playerSpawnedAtCheckpoint(getSpawnCheckpointNumber(state));
  m_backtrackPending = true;
}

void aCheckpointProgress::onCollectibleCollected(aPlayState& state, const kToken& type, const kToken& pickup) {
  // The event carries (type, name); the record takes (name, type).
  state.getWorkingData().getLevelData().getGameData().getCollectiblePickupManager().addCollectablePickupToCollectedList(
      pickup, type);
}

bool aCheckpointProgress::tickProgression(aPlayState& state, aGameEngine& engine) {
  kGameLevel& level = state.getWorkingData().getLevel();
  if (m_advancePending) {
    level.advanceLevelProgression();
    m_advancePending = false;
  }
  if (!m_backtrackPending) return false;
  pushBacktrackPrimeState(state, engine);
  level.backtrackLevelProgression();
  state.activateDefaultFadeIn();
  m_backtrackPending = false;
  return true;
}

void aCheckpointProgress::pushBacktrackPrimeState(aPlayState& state, aGameEngine& engine) {
  aPrimeState* prime = new (kMemorySystem::whatHeap(&state)) aPrimeState();
  if (prime == nullptr) return;
  kGameLevel& level = state.getWorkingData().getLevel();
  ktArray<kVectorF3> positions;
  for (s32 i = 0; i < level.getLogicalPlayerCount(); ++i) {
    if (const kGameObject* player = state.getPlayerManager().getPlayerAsGameObject(true, i))
      positions.add(player->getPosition());
  }
  if (!prime->initialise(state.getName() + BACKTRACK_PRIME_STATE_NAME, level, positions)) {
    delete prime;
    return;
  }
  engine.pushState(prime);
}
