#include "game/PresentationStates/aPresentationState.h"

const kFrameworkTypeInfo aPresentationState::s_typeinfo = {"aPresentationState", &aGameState::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aPresentationState)

void aPresentationState::initialise(const kToken& name, aiPresentationServices* services) {
  aGameState::initialise(name, false);
  m_pServices = services;
}

aPresentationState* aPresentationState::createPresentationState(const kToken& type, kABCHeap& heap) {
  // Every class of this factory derives from aPresentationState alone.
  return static_cast<aPresentationState*>(getFactory().create(type, heap));
}

bool aPresentationState::answerUnplugOrSignInChange(aGameEngine& engine, aHardwareEventManager::aeEventData event) {
  switch (event.type) {
    case aHardwareEventManager::eEventControllerDisconnected:
      return onControllerDisconnect(engine, event.controller);
    case aHardwareEventManager::eEventSignInChanged:
      return leaveToMainMenuOnSignInChange(engine, event.controller);
    default:
      return false;
  }
}
