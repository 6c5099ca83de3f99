#include "game/PlayStates/aPrimeState.h"

#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "game/GameEngine/aGameEngine.h"

const kFrameworkTypeInfo aPrimeState::s_typeinfo = {"aPrimeState", &aGameState::s_typeinfo};

bool aPrimeState::initialise(const kToken& name, kGameLevel& level, const ktArray<kVectorF3>& positions) {
  aGameState::initialise(name, false);
  m_pLevel = &level;
  m_positions = positions;
  return true;
}

void aPrimeState::onFocus(aGameEngine&) {
  if (m_pLevel == nullptr) return;
  m_pLevel->tick(0.0f, m_positions);
  m_pLevel->startPrime();
}

void aPrimeState::tick(float timeStep, aGameEngine& engine) {
  float progress = 0.0f;
  if (m_pLevel == nullptr || m_pLevel->updatePrime(timeStep, progress)) engine.popState(*this);
}
