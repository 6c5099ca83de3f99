#include "engine/core/CameraSystem/kCameraSystem.h"

kCameraSystem::~kCameraSystem() {
  for (auto it = m_cameras.begin(); it != m_cameras.end(); ++it) delete it->data();
  m_cameras.clear();
}

bool kCameraSystem::initialise(float aspectRatio) {
  g_aspectRatio = aspectRatio;
  return true;
}

bool kCameraSystem::tick(float timeStep) {
  if (!m_tickable) return false;
  for (auto it = m_cameras.begin(); it != m_cameras.end(); ++it) it->data()->tick(timeStep);
  return false;
}

kCamera* kCameraSystem::createCamera(const kToken& name, const kCameraParams& params) {
  if (m_cameras.exists(name)) return nullptr;
  kCamera* camera = new kCamera();
  camera->initialise(name, params);
  if (m_cameras.insert(name, camera) == m_cameras.end()) {
    delete camera;
    return nullptr;
  }
  return camera;
}

kCamera* kCameraSystem::getCamera(const kToken& name) const {
  auto it = m_cameras.find(name);
  return it == m_cameras.end() ? nullptr : it->data();
}
