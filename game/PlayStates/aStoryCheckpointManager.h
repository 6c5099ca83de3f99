#pragma once
// Holds the checkpoint a story level would return to. The number itself lives in the level
// working data; this keeps the matching checkpoint object, and marks every earlier
// checkpoint reached when one is reached.
#include "platform/types.h"

class aCheckpoint;
class aCheckpointSystem;
class aPlayerManager;

class aStoryCheckpointManager {
 public:
  aStoryCheckpointManager() = default;
  virtual ~aStoryCheckpointManager() = default;
  aStoryCheckpointManager(const aStoryCheckpointManager&) = delete;
  aStoryCheckpointManager& operator=(const aStoryCheckpointManager&) = delete;

  void initialise(aCheckpointSystem& system) { m_pCheckpointSystem = &system; }
  // The numbered checkpoint becomes the current one (none when no checkpoint has the
  // number; the player manager hears only of a found one); every checkpoint numbered below
  // is marked reached either way.
  void onCheckpointReached(s32 number, aPlayerManager& players);
  // The current checkpoint's number, -1 without one.
  s32 getCurrentCheckpoint() const;
  void setCurrentCheckpoint(s32 number);
  aCheckpoint* getCurrentCheckpointObject() const { return m_pCurrentCheckpoint; }

 private:
  aCheckpointSystem* m_pCheckpointSystem = nullptr;
  aCheckpoint* m_pCurrentCheckpoint = nullptr;
};
