#include "game/PresentationStates/aStatisticsState.h"

#include "game/GameEngine/aGameEngine.h"

const kFrameworkTypeInfo aStatisticsState::s_typeinfo = {"aStatisticsState", &aPresentationState::s_typeinfo};

bool aStatisticsState::setStatistics(const aGamePlayStatistics& statistics, aLevelOptions* options, float goalTime) {
  if (options == nullptr) return false;
  m_pStatistics = &statistics;
  m_pLevelOptions = options;
  m_goalTime = goalTime;
  return true;
}

void aStatisticsState::tick(float, aGameEngine& engine) { engine.popState(*this); }
