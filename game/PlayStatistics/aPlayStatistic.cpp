#include "game/PlayStatistics/aPlayStatistic.h"

#include "game/PlayStatistics/aStatsTokenManager.h"

aPlayStatistic::aPlayStatistic(const kToken& name, aStatsTokenManager& manager)
    : m_value(0.0f), m_statId(manager.getId(name)), m_pOwner(nullptr), m_pTokenManager(&manager) {}

aPlayStatistic::~aPlayStatistic() {
  for (auto& component : m_components) delete component.data();
  m_components.clear();
  m_subComponentValues.clear();
}

void aPlayStatistic::setValue(float x) {
  const float delta = x - m_value;
  m_value += delta;
  if (m_pOwner) m_pOwner->onComponentValueChange(delta);
}

void aPlayStatistic::increment(float x) {
  m_value += x;
  if (m_pOwner) m_pOwner->onComponentValueChange(x);
}

aPlayStatistic* aPlayStatistic::getComponent(const kToken& name, bool create) {
  const s32 id = m_pTokenManager->getId(name);
  auto* found = m_components.find(id);
  if (found != m_components.end()) return found->data();
  if (!create) return nullptr;
  aPlayStatistic* component = new (kMemorySystem::whatHeap(this)) aPlayStatistic(name, *m_pTokenManager);
  if (!component) return nullptr;
  if (!m_components.insert(id, component)) {
    delete component;
    return nullptr;
  }
  component->m_pOwner = this;
  return component;
}

float aPlayStatistic::getSubComponentValue(s32 id) const {
  const auto* found = m_subComponentValues.find(id);
  return found != m_subComponentValues.end() ? found->data() : 0.0f;
}

void aPlayStatistic::onComponentValueChange(float delta) {
  if (m_pOwner) m_pOwner->onSubComponentValueChange(m_statId, delta);
  m_value += delta;
  if (m_pOwner) m_pOwner->onComponentValueChange(delta);
}

void aPlayStatistic::onSubComponentValueChange(s32 id, float delta) {
  auto* entry = m_subComponentValues.insert(id, 0.0f);
  if (entry) entry->data() += delta;
  if (m_pOwner) m_pOwner->onSubComponentValueChange(id, delta);
}
