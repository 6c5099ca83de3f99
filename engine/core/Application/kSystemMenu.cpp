#include "engine/core/Application/kSystemMenu.h"

#include "engine/core/Application/kSystemMenuWii.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

kSystemMenu::kSystemMenu() : m_pPlatform(new (kMemorySystem::whatHeap(this)) kSystemMenuWii()) {}

kSystemMenu::~kSystemMenu() { delete m_pPlatform; }

bool kSystemMenu::initialise() { return m_pPlatform && m_pPlatform->initialise(); }

bool kSystemMenu::tick(float) { return m_pPlatform && m_pPlatform->tick(); }

void kSystemMenu::render() {
  if (m_pPlatform) m_pPlatform->render();
}

bool kSystemMenu::isInSystemMenu() const { return m_pPlatform && m_pPlatform->isInSystemMenu(); }

void kSystemMenu::setSystemMenuEnabled(bool enabled) {
  if (m_pPlatform) m_pPlatform->setSystemMenuEnabled(enabled);
}

void kSystemMenu::enableDisabledIcon(bool enabled) {
  if (m_pPlatform) m_pPlatform->enableDisabledIcon(enabled);
}
