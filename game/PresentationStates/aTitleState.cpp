#include "game/PresentationStates/aTitleState.h"

#include "game/ControllerSystem/aControllerSystem.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/PresentationStates/aiPresentationServices.h"

const kFrameworkTypeInfo aTitleState::s_typeinfo = {"aTitleState", &aPresentationState::s_typeinfo};
const char* const aTitleState::TITLE_PICTURE = "UI\\PR\\PRTITLE_HD.NIF";

K_IMPLEMENT_REGISTER_FACTORY(aTitleState)

void aTitleState::onFocus(aGameEngine&) {
  // Whoever presses accept here becomes the one active remote.
  if (aControllerSystem* controllers = aControllerSystem::get()) controllers->deactivateControllers();
  if (m_pServices != nullptr) m_pServices->startMenuMusic();
}

void aTitleState::onDefocus(const aGameEngine&) {
  if (m_pServices != nullptr) m_pServices->stopMenuMusic();
}

void aTitleState::tick(float, aGameEngine& engine) {
  aControllerSystem* controllers = aControllerSystem::get();
  s32 port = -1;
  if (controllers == nullptr || !controllers->isInputTriggered(aMenuInputTokens::INPUT_ACCEPT, port)) return;
  controllers->activateController(port);
  if (m_pServices != nullptr) m_pServices->startGameWithLevel(kToken(), engine);
}

void aTitleState::render(const aGameEngine&) { renderEmptyFrame(true); }
