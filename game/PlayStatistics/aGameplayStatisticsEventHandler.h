#pragma once
// Turns the level events that game objects start into calls of the gameplay statistics.
// This form only keeps the play working data; it listens to nothing yet.
#include "engine/core/MemorySystem/kObject.h"
#include "engine/framework/EventSystem/kiEventListener.h"

class aPlayWorkingData;

class aGameplayStatisticsEventHandler : public kObject, public kiEventListener {
 public:
  aGameplayStatisticsEventHandler() = default;
  virtual ~aGameplayStatisticsEventHandler() = default;
  aGameplayStatisticsEventHandler(const aGameplayStatisticsEventHandler&) = delete;
  aGameplayStatisticsEventHandler& operator=(const aGameplayStatisticsEventHandler&) = delete;

  void initialise(aPlayWorkingData& workingData) { m_pWorkingData = &workingData; }
  void onEventStatusChange(const kToken&, s32, keEventStatusChangeType, s32, const kMessageVariantArray&) override {}

  aPlayWorkingData* getWorkingData() const { return m_pWorkingData; }

 private:
  aPlayWorkingData* m_pWorkingData = nullptr;
};
