#include "engine/core/InputSystem/kInputSystem.h"

#include "engine/core/InputSystem/kInputSystemWii.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

kInputSystem::kInputSystem() : m_pPlatform(nullptr), m_passive(false) {}

kInputSystem::~kInputSystem() {
  delete m_pPlatform;
  m_pPlatform = nullptr;
  m_keyboardReceivers.clear();
}

bool kInputSystem::initialise() {
  if (!m_pPlatform) m_pPlatform = new (kMemorySystem::whatHeap(this)) kInputSystemWii();
  return m_pPlatform && m_pPlatform->initialise();
}

bool kInputSystem::tick(float timeStep) {
  if (!m_passive && m_pPlatform) m_pPlatform->tick(timeStep);
  return false;
}

kInputSystemWii* kInputSystem::getConsoleInputSystem() const {
  // The console build makes no other kind.
  return static_cast<kInputSystemWii*>(m_pPlatform);
}

u32 kInputSystem::getPlatformSupportedFlags() const {
  return m_pPlatform ? m_pPlatform->getPlatformSupportedFlags() : 0;
}

s32 kInputSystem::getNumControllerSlots() const { return m_pPlatform ? m_pPlatform->getNumControllerSlots() : 0; }

kInputController* kInputSystem::getController(s32 slot) {
  return m_pPlatform ? m_pPlatform->getController(slot) : nullptr;
}

void kInputSystem::setNumberOfUsedControllers(s32 count) {
  if (m_pPlatform) m_pPlatform->setNumberOfUsedControllers(count);
}

s32 kInputSystem::addConnectReceiver(kABCInputConnectReceiver* receiver) {
  return m_pPlatform ? m_pPlatform->addConnectReceiver(receiver) : -1;
}

void kInputSystem::removeConnectReceiver(kABCInputConnectReceiver* receiver) {
  if (m_pPlatform) m_pPlatform->removeConnectReceiver(receiver);
}

void kInputSystem::disableRumbleOnAllControllers() {
  if (kInputSystemWii* console = getConsoleInputSystem()) console->disableRumbleOnAllControllers();
}

void kInputSystem::stopRumbleOnAllControllers() {
  if (kInputSystemWii* console = getConsoleInputSystem()) console->stopRumbleOnAllControllers();
}

void kInputSystem::enablePointerOnAllControllers() {
  if (kInputSystemWii* console = getConsoleInputSystem()) console->enablePointerOnAllControllers();
}

void kInputSystem::disablePointerOnAllControllers() {
  if (kInputSystemWii* console = getConsoleInputSystem()) console->disablePointerOnAllControllers();
}

void kInputSystem::addKeyboardReceiver(kABCKeyboardReceiver& receiver) { m_keyboardReceivers.add(&receiver); }

void kInputSystem::removeKeyboardReceiver(kABCKeyboardReceiver& receiver) {
  for (kABCKeyboardReceiver** it = m_keyboardReceivers.begin(); it != m_keyboardReceivers.end(); ++it)
    if (*it == &receiver) it = m_keyboardReceivers.remove(it);
}

bool kInputSystem::hasKeyboardReceiver(const kABCKeyboardReceiver& receiver) const {
  for (kABCKeyboardReceiver* const* it = m_keyboardReceivers.begin(); it != m_keyboardReceivers.end(); ++it)
    if (*it == &receiver) return true;
  return false;
}

void kInputSystem::setPassiveMode(bool passive) { m_passive = passive && m_keyboardReceivers.getCount() > 0; }
