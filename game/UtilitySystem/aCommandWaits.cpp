#include "game/UtilitySystem/aCommandWaits.h"

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/ControllerSystem/aiController.h"
#include "game/PlayerSystem/aiPlayer.h"

void aCommandWaits::waitForEvent(const kToken& name, const kEventManager* events) {
  m_event = name;
  m_eventCount = events != nullptr ? events->getCurrentEventCount(name) : 0;
  m_forEvent = true;
}

void aCommandWaits::waitForInput(const kToken& action) {
  m_input = action;
  m_forInput = true;
}

void aCommandWaits::waitForTime(float seconds) {
  m_time = seconds;
  m_forTime = true;
}

void aCommandWaits::clear() { *this = aCommandWaits(); }

bool aCommandWaits::update(const kiGameLevel& level, float timeStep) {
  if (m_forEvent) {
    const kEventManager* events = level.getEventManager();
    if (events != nullptr && events->getCurrentEventCount(m_event) > m_eventCount) {
      m_event = kToken();
      m_forEvent = false;
    }
  }
  bool inputEnded = false;
  if (m_forInput) {
    for (s32 i = 0; i < level.getLogicalPlayerCount() && !inputEnded; ++i) {
      kGameObject* object = level.getLogicalPlayer(i);
      const aiPlayer* player = object != nullptr ? object->getInterface<aiPlayer>("aiPlayer") : nullptr;
      const aiController* controller = player != nullptr ? player->getAssignedController() : nullptr;
      inputEnded = controller != nullptr && controller->isInputTriggered(m_input);
    }
    if (inputEnded) {
      m_input = kToken();
      m_forInput = false;
    }
  }
  if (m_forTime) {
    m_time -= timeStep;
    if (m_time < 0.0f) {
      m_time = 0.0f;
      m_forTime = false;
    }
  }
  return inputEnded;
}
