#include "game/ControllerSystem/aLocalController.h"

#include <cstring>

#include "engine/core/InputSystem/kInputSystem.h"

const kFrameworkTypeInfo aLocalController::s_typeinfo = {"aLocalController", nullptr};

aLocalController::aLocalController(s32 port) : m_port(port), m_mapping(port) {}

s32 aLocalController::getThunk(const char* name) const {
  if (name == nullptr || std::strcmp(name, "aiController") != 0) return -1;
  const aiController* self = this;
  return static_cast<s32>(reinterpret_cast<const char*>(self) - reinterpret_cast<const char*>(this));
}

kInputController* aLocalController::getPlatformController() const {
  kInputSystem* input = kInputSystem::get();
  return input != nullptr ? input->getController(m_port) : nullptr;
}

bool aLocalController::loadControllerMappings(kXmlDocument& document) {
  const bool loaded = m_mapping.loadControllerMappings(document);
  if (getPlatformController() != nullptr) m_mapping.selectControllerMapping();
  return loaded;
}

void aLocalController::selectControllerMapping() { m_mapping.selectControllerMapping(); }

void aLocalController::tick(float timeStep) { m_mapping.tick(timeStep); }

bool aLocalController::isInputTriggered(const kToken& action) const { return m_mapping.isInputTriggered(action); }

bool aLocalController::isInputActive(const kToken& action) const { return m_mapping.isInputActive(action); }

bool aLocalController::isInputReleased(const kToken& action) const { return m_mapping.isInputReleased(action); }

float aLocalController::getInputValue(const kToken& action) const { return m_mapping.getInputValue(action); }

bool aLocalController::isConnectedProperty(u32& missingDevices) const {
  return m_mapping.hasValidControllerMapping(missingDevices);
}

void aLocalController::setUseRumble(bool use) {
  kInputController* controller = getPlatformController();
  if (controller == nullptr) return;
  if (use)
    controller->enableRumble();
  else
    controller->disableRumble();
}

void aLocalController::rumble(float duration, float strength) {
  if (kInputController* controller = getPlatformController()) controller->rumble(duration, strength);
}

void aLocalController::processResetMessage() { m_mapping.reset(); }
