#include "engine/core/ConsoleSystem/kConsoleSystem.h"

bool kConsoleSystem::initialise() {
  if (m_initialised) return false;
  m_initialised = true;
  return true;
}

bool kConsoleSystem::shutdown() {
  if (!m_initialised) return false;
  m_initialised = false;
  return true;
}

void kConsoleSystem::onKeyPress(kKeyCode, u32) {}

bool kConsoleSystem::tick(float) { return false; }
