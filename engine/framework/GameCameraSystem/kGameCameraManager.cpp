#include "engine/framework/GameCameraSystem/kGameCameraManager.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

kGameCameraManager::~kGameCameraManager() {
  for (kShakeEffect* shake : m_shakes) {
    if (m_pActiveCamera != nullptr) m_pActiveCamera->removeCameraEffect(shake);
    delete shake;
  }
}

void kGameCameraManager::registerCameraCategory(const kToken& name, s32 number) { m_categories.insert(name, number); }

s32 kGameCameraManager::getCameraCategory(const kToken& name) const {
  const ktArrayMap<kToken, s32>::tPair* pair = m_categories.find(name);
  return pair != m_categories.end() ? pair->data() : -1;
}

void kGameCameraManager::setActiveCamera(kGameCamera* camera) {
  if (camera == m_pActiveCamera) return;
  for (kShakeEffect* shake : m_shakes) {
    if (m_pActiveCamera != nullptr) m_pActiveCamera->removeCameraEffect(shake);
    if (camera != nullptr) camera->addCameraEffect(shake, -1);
  }
  m_pActiveCamera = camera;
}

void kGameCameraManager::tick(float timeStep) {
  if (m_pTransitionCamera != nullptr) m_pTransitionCamera->tick(timeStep);
  if (m_pActiveCamera != nullptr && m_pActiveCamera != m_pTransitionCamera) m_pActiveCamera->tick(timeStep);
  for (s32 i = m_shakes.getCount() - 1; i >= 0; --i) {
    kShakeEffect* shake = m_shakes[i];
    if (!shake->isFinished()) continue;
    if (m_pActiveCamera != nullptr) m_pActiveCamera->removeCameraEffect(shake);
    m_shakes.removeAt(i);
    delete shake;
  }
}

void kGameCameraManager::createCameraShake(float lifeTime, float strength) {
  kShakeEffect* shake = new (kMemorySystem::whatHeap(this)) kShakeEffect();
  if (shake == nullptr) return;
  shake->resetTime();
  shake->setLifeTime(lifeTime);
  shake->setStrength(strength);
  m_shakes.add(shake);
  if (m_pActiveCamera != nullptr) m_pActiveCamera->addCameraEffect(shake, -1);
}
