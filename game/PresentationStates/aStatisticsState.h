#pragma once
// The end-of-level results screen. This form takes the level's statistics and leaves at
// once; the results screen itself comes with the statistics presentation.
#include "game/PresentationStates/aPresentationState.h"

class aGamePlayStatistics;
class aLevelOptions;

class aStatisticsState : public aPresentationState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aStatisticsState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aStatisticsState() override = default;

  // False, changing nothing, without level options.
  bool setStatistics(const aGamePlayStatistics& statistics, aLevelOptions* options, float goalTime);
  void tick(float timeStep, aGameEngine& engine) override;

  const aGamePlayStatistics* getStatistics() const { return m_pStatistics; }
  const aLevelOptions* getLevelOptions() const { return m_pLevelOptions; }
  float getGoalTime() const { return m_goalTime; }

 private:
  const aGamePlayStatistics* m_pStatistics = nullptr;
  aLevelOptions* m_pLevelOptions = nullptr;
  float m_goalTime = 0.0f;
};
