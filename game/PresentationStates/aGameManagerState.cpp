#include "game/PresentationStates/aGameManagerState.h"

#include "game/GameEngine/aGameEngine.h"
#include "game/PresentationStates/aiGameManagerServices.h"

const kFrameworkTypeInfo aGameManagerState::s_typeinfo = {"aGameManagerState", &aGameState::s_typeinfo};
const kToken aGameManagerState::STATE_NAME("GAMEMANAGER");

void aGameManagerState::GameManagerStateInitialise(aiGameManagerServices* services) {
  aGameState::initialise(STATE_NAME, false);
  m_pServices = services;
}

void aGameManagerState::onFocus(aGameEngine& engine) {
  if (m_pServices == nullptr) {
    engine.popState(*this);
    return;
  }
  const bool proceed = m_pServices->shouldProceedToNextLevel();
  const bool save = m_pServices->shouldSaveAfterLastLevelPlayed();
  if (!proceed || !m_pServices->loadNextSequentialLevel(engine)) engine.popToBelow(*this);
  if (save) m_pServices->pushSavePrompt(engine);
}

void aGameManagerState::tick(float, aGameEngine& engine) { engine.popState(*this); }
