#include "engine/core/InputSystem/kInputSystem.h"

bool kInputSystem::initialise() { return true; }

bool kInputSystem::tick(float) { return false; }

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

void kInputSystem::stopRumbleOnAllControllers() {}
