#include "main/aSampleLevelWatch.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "main/aSampleFlight.h"
#include "main/aSampleObjectArchetype.h"
#include "main/aSampleSound.h"

const kFrameworkTypeInfo aSampleLevelWatch::s_typeinfo = {"aSampleLevelWatch", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aSampleLevelWatchArchetype)

aSampleLevelWatch::~aSampleLevelWatch() {
  if (m_pWatched != nullptr) sampleFlightLevelUnloading(*m_pWatched);
}

void aSampleLevelWatch::tick(float timeStep) {
  kGameObject::tick(timeStep);
  reportSoundBanks();
  // Ticks during loading and priming come with no time; the watch starts with play.
  if (m_pWatched == nullptr) {
    if (timeStep <= 0.0f) return;
    m_pWatched = dynamic_cast<kGameLevel*>(getGameLevel());
    if (m_pWatched == nullptr) return;
    sampleFlightLevelStarted(*m_pWatched);
  }
  sampleFlightLevelTicked(*m_pWatched, timeStep);
}

kGameObject* aSampleLevelWatchArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                kString& error) const {
  return aSampleInstantiate<aSampleLevelWatch>(*this, record, error);
}
