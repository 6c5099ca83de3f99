// The menu input mapping of aBasePresentation: named menu actions of the controller system
// become the GUI framework's move and press events, at most one per tick.
#include "engine/core/Foundation/kTimer.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/Presentations/aBasePresentation.h"

void aBasePresentation::handleInput() {
  // Every event goes out on channel 0, whichever controller gave it.
  if (directionPressed(aMenuInputTokens::INPUT_UP_PAD, aMenuInputTokens::INPUT_UP_STICK)) {
    m_presentation.fireEvent(kGuiMoveUpEvent(0));
  } else if (directionPressed(aMenuInputTokens::INPUT_DOWN_PAD, aMenuInputTokens::INPUT_DOWN_STICK)) {
    m_presentation.fireEvent(kGuiMoveDownEvent(0));
  } else if (directionPressed(aMenuInputTokens::INPUT_LEFT_PAD, aMenuInputTokens::INPUT_LEFT_STICK)) {
    m_presentation.fireEvent(kGuiMoveLeftEvent(0));
  } else if (directionPressed(aMenuInputTokens::INPUT_RIGHT_PAD, aMenuInputTokens::INPUT_RIGHT_STICK)) {
    m_presentation.fireEvent(kGuiMoveRightEvent(0));
  } else if (buttonTriggered(aMenuInputTokens::INPUT_ACCEPT)) {
    // The press acts on the focused control, also when the pointer came onto it in this tick:
    // the cursor jumps to the pointer and picks, and a tick of no time lets the picked control
    // pass from "focusing" into the state that answers the press.
    if (m_cursorPresent && updateCursor(true)) {
      m_presentation.tick(0.0f);
      m_presentation.fireEvent(kGuiPressAcceptEvent(0));
      return;
    }
    m_presentation.fireEvent(kGuiPressAcceptEvent(0));
  } else if (buttonTriggered(aMenuInputTokens::INPUT_START)) {
    m_presentation.fireEvent(kGuiPressStartEvent(0));
  } else if (buttonTriggered(aMenuInputTokens::INPUT_BACK)) {
    m_presentation.fireEvent(kGuiPressBackEvent(0));
  }
  if (m_cursorPresent) updateCursor();
}

bool aBasePresentation::directionPressed(const kToken& pad, const kToken& stick) {
  const aControllerSystem* controllers = aControllerSystem::get();
  if (controllers == nullptr) return false;
  const aiController* controller = controllers->getActiveController(m_controllerFilter);
  // Without one controller to follow there is no repeat: each push is one move.
  if (controller == nullptr) return controllers->isInputTriggered(pad) || controllers->isInputTriggered(stick);

  // The d-pad moves once per press and leaves the stick's repeat alone.
  if (controller->isInputTriggered(pad)) return true;
  const double now = kTimer::toTime(kTimer::getCounter());
  if (controller->isInputTriggered(stick)) {
    auto* entry = m_repeatTimes.insert(pad, 0.0);
    if (entry != nullptr) entry->data() = now + cRepeatInterval;
    return true;
  }
  if (!controller->isInputActive(stick)) return false;
  auto* entry = m_repeatTimes.insert(pad, 0.0);
  // Without room for the entry the held stick cannot repeat; its push already moved.
  if (entry == nullptr || !(now > entry->data())) return false;
  entry->data() = now + cRepeatInterval;
  return true;
}

bool aBasePresentation::buttonTriggered(const kToken& button) const {
  const aControllerSystem* controllers = aControllerSystem::get();
  if (controllers == nullptr) return false;
  if (const aiController* controller = controllers->getActiveController(m_controllerFilter))
    return controller->isInputTriggered(button);
  return controllers->isInputTriggered(button);
}
