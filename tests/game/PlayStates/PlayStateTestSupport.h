#pragma once
// What a play state under test stands on: the game engine, the game data and statistics, the
// level's options, extra and working data, and an act handler that keeps the act reports.
#include <vector>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStates/aiActHandler.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"

namespace playstatetest {

class PlayStateHost : public aiActHandler {
 public:
  void setActComplete(const tActCompleteData& data) override { reports_.push_back(data); }

 protected:
  ~PlayStateHost() = default;

  // The working data and play options of "Level1"; other options are set before this.
  void makePlayData() {
    options_.reference = kToken("Level1");
    levelData_ = new (kMemorySystem::getDefaultHeap()) aLevelWorkingData(data_, statistics_);
    playOptions_ = new (kMemorySystem::getDefaultHeap()) aPlayOptions(options_);
  }
  // The engine lets its states go before the data they point at.
  void releasePlayData() {
    engine_.release();
    delete playOptions_;
    delete levelData_;
  }
  bool onStack(const aGameState* state) const {
    for (s32 i = 0; i < engine_.getStates().getCount(); ++i)
      if (engine_.getStates()[i] == state) return true;
    return false;
  }

  aGameEngine engine_;
  aGameData data_;
  aGamePlayStatistics statistics_;
  aLevelOptions options_;
  aLevelExtraData extra_;
  aLevelWorkingData* levelData_ = nullptr;
  aPlayOptions* playOptions_ = nullptr;
  std::vector<tActCompleteData> reports_;
};

}  // namespace playstatetest
