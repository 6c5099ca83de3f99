#include "game/PlayStates/aStoryPlayState.h"

#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/PlayStates/aLevelState.h"

const kFrameworkTypeInfo aStoryPlayState::s_typeinfo = {"aStoryPlayState", &aPlayState::s_typeinfo};

void aStoryPlayState::postLevelLoadCallback() {
  aPlayWorkingData& working = getWorkingData();
  m_pStartCheckpoint = working.getCheckpointSystem().getLevelStartCheckpoint();
  if (m_pStartCheckpoint != nullptr) {
    working.getLevelData().setLastReachedCheckpoint(m_pStartCheckpoint->getCheckpointNumber());
    m_pStartCheckpoint->activateCheckpoint();
  }
  // Until players are made, the free camera looks from where they would start.
  startNoPlayerDebugFlyCamera(m_pStartCheckpoint != nullptr ? m_pStartCheckpoint->getSpawnPosition(0)
                                                            : kVectorF3(0.0f, 0.0f, 0.0f));
  aPlayState::postLevelLoadCallback();
}
