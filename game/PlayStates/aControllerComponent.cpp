#include "game/PlayStates/aControllerComponent.h"

#include "game/ControllerSystem/aControllerSystem.h"
#include "game/ControllerSystem/aiController.h"

const kToken aControllerComponent::CONTROLLER_SWAP_BUTTON("SWAP_CHARACTER");
const kToken aControllerComponent::CONTROLLER_INGAME_MENU("INGAME_MENU");
const kToken aControllerComponent::CONTROLLER_START("START");
const kToken aControllerComponent::CONTROLLER_BACK("MENUBACK");

void aControllerComponent::tick(float) {
  m_swapRequested = false;
  m_returnRequested = false;
  m_menuController = -1;
  for (s32 index = 0; index < 2; ++index) {
    aiController* controller = getController(index);
    if (controller == nullptr) continue;
    if (controller->isInputTriggered(CONTROLLER_SWAP_BUTTON)) m_swapRequested = true;
    if (controller->isInputTriggered(CONTROLLER_INGAME_MENU)) m_menuController = index;
    if (controller->isInputActive(CONTROLLER_START) && controller->isInputTriggered(CONTROLLER_BACK))
      m_returnRequested = true;
  }
}

aiController* aControllerComponent::getController(s32 index) const {
  const aControllerSystem* controllers = aControllerSystem::get();
  return controllers != nullptr ? controllers->getActiveController(index) : nullptr;
}
