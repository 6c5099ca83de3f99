#include "engine/framework/GameCameraSystem/kGameCameraManager.h"

void kGameCameraManager::registerCameraCategory(const kToken& name, s32 number) { m_categories.insert(name, number); }

s32 kGameCameraManager::getCameraCategory(const kToken& name) const {
  const ktArrayMap<kToken, s32>::tPair* pair = m_categories.find(name);
  return pair != m_categories.end() ? pair->data() : -1;
}

void kGameCameraManager::tick(float timeStep) {
  if (m_pTransitionCamera != nullptr) m_pTransitionCamera->tick(timeStep);
  if (m_pActiveCamera != nullptr && m_pActiveCamera != m_pTransitionCamera) m_pActiveCamera->tick(timeStep);
  for (s32 i = m_shakes.getCount() - 1; i >= 0; --i) {
    m_shakes[i].elapsed += timeStep;
    if (m_shakes[i].elapsed > m_shakes[i].lifeTime) m_shakes.removeAt(i);
  }
}

void kGameCameraManager::createCameraShake(float lifeTime, float strength) {
  m_shakes.add(tCameraShake{lifeTime, strength, 0.0f});
}
