#include "engine/core/InputSystem/kInputController.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/ControllerSystem/aiController.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameStates/aBatteryLowReminderState.h"
#include "game/GameStates/aControllerUnpluggedState.h"
#include "game/GameStates/aNunchukRequiredState.h"
#include "game/PresentationStates/aMenuInputTokens.h"
#include "game/TranslationSystem/aFrontEndTextKeys.h"

namespace {

const kToken kUnpluggedStateName("ControllerUnpluggedState");
const kToken kUnpluggedInitialTitle("title");
const kToken kUnpluggedInitialBody("body");
constexpr u32 kWarningRemoteBit = 0x10;
constexpr u32 kWarningNunchukBit = 0x20;

// Whether any active local controller triggered the action this frame.
bool warningActiveInputTriggered(const kToken& action) {
  const aControllerSystem* controllers = aControllerSystem::get();
  if (controllers == nullptr) return false;
  ktArray<s32> ports;
  controllers->getLocalActiveControllerPorts(ports);
  for (s32 i = 0; i < ports.getCount(); ++i) {
    const aLocalController* local = controllers->getLocalController(ports[i]);
    if (local != nullptr && local->isInputTriggered(action)) return true;
  }
  return false;
}

ktArray<s32> warningActivePorts() {
  ktArray<s32> ports;
  if (const aControllerSystem* controllers = aControllerSystem::get()) controllers->getLocalActiveControllerPorts(ports);
  return ports;
}

}  // namespace

// --- controller unplugged ---

void aControllerUnpluggedState::initControllerUnpluggedState(s32 controller) {
  aGameState::initialise(kUnpluggedStateName, false);
  m_controller = controller;
  m_nunchukMessageDelay = 0.0f;
  s32 filter = -1;
  const ktArray<s32> ports = warningActivePorts();
  // With two players, the other one answers.
  if (ports.getCount() == 2) filter = ports[0] == controller ? 1 : 0;
  m_prompt.initialise(kUnpluggedInitialTitle, kUnpluggedInitialBody, kToken(), kToken(), filter);
}

void aControllerUnpluggedState::tick(float timeStep, aGameEngine& engine) {
  bool ok = false;
  bool cancel = false;
  m_prompt.tick(timeStep, ok, cancel);
  handleInput(ok, cancel, engine);
  const aControllerSystem* controllers = aControllerSystem::get();
  if (controllers == nullptr) return;
  const ktArray<s32> ports = warningActivePorts();
  if (ports.find(m_controller) == ports.end()) return;
  const aLocalController* local = controllers->getLocalController(m_controller);
  if (local == nullptr) return;
  u32 missing = 0;
  if (local->isConnectedProperty(missing)) {
    engine.popState(*this);
    return;
  }
  updateText(missing, ports.getCount() == 1, timeStep);
}

void aControllerUnpluggedState::updateText(u32 missingDevices, bool onlyOneController, float timeStep) {
  const s32 number = m_controller + 1;
  const kToken title(fillFormat(getTranslationText(CONTROLLER_DISCONNECT_TITLE), number));
  kToken body(fillFormat(getTranslationText(CONTROLLER_DISCONNECT_CONTROLLER_MESSAGE), number));
  kToken ok;
  kToken cancel;
  if (m_quitConfirmation) {
    body = getTranslationText(CONTROLLER_DISCONNECT_QUIT_MESSAGE);
    ok = getTranslationText(OK_TEXT_YES);
    cancel = getTranslationText(CANCEL_TEXT_NO);
  } else {
    if (m_nunchukMessageDelay > 0.0f) m_nunchukMessageDelay -= timeStep;
    if ((missingDevices & kWarningNunchukBit) == 0 || (missingDevices & kWarningRemoteBit) != 0) {
      m_nunchukMessageDelay = NUNCHUK_MESSAGE_DELAY;
    } else if (m_nunchukMessageDelay <= 0.0f) {
      body = kToken(fillFormat(getTranslationText(CONTROLLER_DISCONNECT_NUNCHUK_MESSAGE), number));
    }
    if (!onlyOneController) ok = getTranslationText(INGAME_MENU_QUIT);
  }
  m_prompt.setText(title, body, ok, cancel);
}

void aControllerUnpluggedState::handleInput(bool ok, bool cancel, aGameEngine& engine) {
  if (!ok && !cancel) return;
  if (!m_quitConfirmation) {
    if (ok) m_quitConfirmation = true;
    return;
  }
  if (ok) {
    if (aGameState* mainMenu = engine.getGameState(kString("MAINMENU"))) engine.popToBelow(*mainMenu);
  } else {
    m_quitConfirmation = false;
  }
}

void aControllerUnpluggedState::render(const aGameEngine& engine) {
  renderStateBelow(engine);
  m_prompt.render();
}

// --- battery low ---

void aBatteryLowReminderState::initialise(s32 controller) {
  aGameState::initialise(BATTERY_LOW_REMINDER_STATE_NAME, false);
  m_controller = controller;
  m_elapsed = 0.0f;
  m_prompt.initialise(kToken(fillFormat(getTranslationText(BATTERY_LOW_TITLE), controller + 1)),
                      kToken(fillFormat(getTranslationText(BATTERY_LOW_BODY), controller + 1)), kToken(), kToken(),
                      controller);
}

void aBatteryLowReminderState::tick(float timeStep, aGameEngine& engine) {
  bool ok = false;
  bool cancel = false;
  m_prompt.tick(timeStep, ok, cancel);
  m_elapsed += timeStep;
  const bool skipped = warningActiveInputTriggered(aMenuInputTokens::INPUT_ACCEPT);
  if ((m_elapsed > SKIP_AFTER && skipped) || m_elapsed >= SHOW_FOR) engine.popState(*this);
}

bool aBatteryLowReminderState::onHardwareEvent(aGameEngine& engine, aHardwareEventManager::aeEventData event) {
  if (event.type == aHardwareEventManager::eEventControllerDisconnected && event.controller == m_controller)
    engine.popState(*this);
  return false;
}

void aBatteryLowReminderState::render(const aGameEngine& engine) {
  renderStateBelow(engine);
  m_prompt.render();
}

// --- nunchuk required ---

void aNunchukRequiredState::initialise(s32 controller, bool allowCancelButton) {
  aGameState::initialise(NUNCHUK_REQUIRED_STATE_NAME, false);
  m_controller = controller;
  m_allowCancelButton = allowCancelButton;
  m_messageDelay = 0.0f;
  m_prompt.initialise(kToken(fillFormat(getTranslationText(DISPLAY_EXTENSION_TITLE), controller + 1)),
                      kToken(fillFormat(getTranslationText(DISPLAY_EXTENSION_BODY), controller + 1)), kToken(),
                      kToken(), controller);
}

void aNunchukRequiredState::tick(float timeStep, aGameEngine& engine) {
  bool ok = false;
  bool cancel = false;
  m_prompt.tick(timeStep, ok, cancel);
  kInputSystem* input = kInputSystem::get();
  const kInputController* remote = input != nullptr ? input->getController(m_controller) : nullptr;
  const bool nunchukPresent = remote != nullptr && (remote->getControllerFlags() & kWarningNunchukBit) != 0;
  bool cancelled = m_allowCancelButton && remote != nullptr && remote->isButtonPressed(eButtonRemoteB);
  if (!cancelled) cancelled = warningActiveInputTriggered(aMenuInputTokens::INPUT_BACK);
  const s32 number = m_controller + 1;
  if (remote != nullptr) {
    if (m_messageDelay > 0.0f) m_messageDelay -= timeStep;
    if (m_messageDelay <= 0.0f)
      m_prompt.setText(kToken(fillFormat(getTranslationText(DISPLAY_EXTENSION_TITLE), number)),
                       kToken(fillFormat(getTranslationText(DISPLAY_EXTENSION_BODY), number)), kToken(), kToken());
  } else {
    m_prompt.setText(kToken(fillFormat(getTranslationText(CONTROLLER_DISCONNECT_TITLE), number)),
                     kToken(fillFormat(getTranslationText(CONTROLLER_DISCONNECT_CONTROLLER_MESSAGE), number)),
                     kToken(), kToken());
    m_messageDelay = MESSAGE_DELAY;
  }
  if (nunchukPresent || cancelled) engine.popState(*this);
}

void aNunchukRequiredState::render(const aGameEngine& engine) {
  renderStateBelow(engine);
  m_prompt.render();
}
