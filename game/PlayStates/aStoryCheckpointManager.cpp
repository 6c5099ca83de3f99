#include "game/PlayStates/aStoryCheckpointManager.h"

#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/CheckpointSystem/aCheckpointSystem.h"
#include "game/PlayStates/aPlayerManager.h"

void aStoryCheckpointManager::onCheckpointReached(s32 number, aPlayerManager& players) {
  if (m_pCheckpointSystem == nullptr) return;
  setCurrentCheckpoint(number);
  if (m_pCurrentCheckpoint != nullptr) players.checkpointReached(*m_pCurrentCheckpoint);
  m_pCheckpointSystem->disableCheckpointsBeforeID(number);
}

s32 aStoryCheckpointManager::getCurrentCheckpoint() const {
  return m_pCurrentCheckpoint != nullptr ? m_pCurrentCheckpoint->getCheckpointNumber()
                                         : aCheckpoint::INVALID_CHECKPOINT_NUMBER;
}

void aStoryCheckpointManager::setCurrentCheckpoint(s32 number) {
  m_pCurrentCheckpoint = m_pCheckpointSystem != nullptr ? m_pCheckpointSystem->getCheckpoint(number) : nullptr;
}
