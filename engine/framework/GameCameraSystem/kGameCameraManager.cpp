#include "engine/framework/GameCameraSystem/kGameCameraManager.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"

const kTypeInfo kiGameCamera::s_typeinfo = {"kiGameCamera", nullptr};

namespace {

constexpr float kPitFallCutTime = 0.5f;
constexpr s32 kPitFallResetTicks = 2;

bool sortsBefore(const kGameCameraManager::kPriority& a, const kGameCameraManager::kPriority& b) {
  return a.categoryOrder < b.categoryOrder || (a.categoryOrder == b.categoryOrder && a.priority < b.priority);
}

// The input parameters of the camera's engine camera, or the default view without one.
kCameraParams inputParamsOf(const kiGameCamera* camera) {
  const kCamera* engine = camera != nullptr ? camera->getTessericCamera() : nullptr;
  return engine != nullptr ? engine->getActualParams() : kCameraParams();
}

}  // namespace

void kGameCameraShake::tick(float, kCameraParams& params) {
  // The amplitude follows the manager's clock, not how often this engine camera ticks.
  resetTime();
  kShakeEffect::tick(m_clock, params);
}

kGameCameraManager::kGameCameraManager()
    : m_hasCurrentCamera(false),
      m_hasPreviousCamera(false),
      m_pTransition(nullptr),
      m_pitFallTimer(0.0f),
      m_pitFallResetCountdown(0) {}

kGameCameraManager::~kGameCameraManager() {
  deleteTransition();
  for (const kPrioritizedGameCamera& entry : m_prioritizedCameras) entry.camera->del();
  for (const kPrioritizedGameCamera& entry : m_camerasToDestroy) entry.camera->del();
  for (kGameCameraShake* shake : m_cameraEffects) delete shake;
}

void kGameCameraManager::registerCameraCategory(const kToken& name, s32 order) { m_cameraCategories.insert(name, order); }

s32 kGameCameraManager::getCameraCategory(const kToken& name) const {
  const ktArrayMap<kToken, s32>::tPair* pair = m_cameraCategories.find(name);
  return pair != m_cameraCategories.end() ? pair->data() : -1;
}

kiGameCamera* kGameCameraManager::createCamera(const kToken& className, const kToken& cameraName,
                                               const kToken& category, s32 priority, bool enabled) {
  kiGameCamera* camera =
      static_cast<kiGameCamera*>(kiGameCamera::getFactory().create(className, kMemorySystem::whatHeap(this)));
  if (camera == nullptr) return nullptr;
  camera->initialise(cameraName, m_preferences);
  const s32 order = getCameraCategory(category);
  kPrioritizedGameCamera entry;
  entry.camera = camera;
  entry.category = category;
  entry.priority = kPriority{order < 0 ? 0 : order, priority};
  entry.enabled = enabled;
  s32 at = 0;
  while (at < m_prioritizedCameras.getCount() && sortsBefore(m_prioritizedCameras[at].priority, entry.priority)) ++at;
  if (m_prioritizedCameras.insertAt(at, entry) == nullptr) {
    // Unfiled, the camera could never be shown nor deleted: give it up at once.
    camera->del();
    return nullptr;
  }
  updateHighestPrioritizedCamera();
  return camera;
}

void kGameCameraManager::destroyCamera(kiGameCamera& camera) {
  for (s32 i = 0; i < m_prioritizedCameras.getCount(); ++i) {
    if (m_prioritizedCameras[i].camera != &camera) continue;
    // When the waiting list cannot grow the camera stays filed rather than being lost.
    if (m_camerasToDestroy.add(m_prioritizedCameras[i]) != nullptr) m_prioritizedCameras.removeAt(i);
    break;
  }
  updateHighestPrioritizedCamera();
}

void kGameCameraManager::setCameraEnabled(kiGameCamera& camera, bool enabled) {
  for (kPrioritizedGameCamera& entry : m_prioritizedCameras) {
    if (entry.camera != &camera) continue;
    entry.enabled = enabled;
    updateHighestPrioritizedCamera();
    return;
  }
}

bool kGameCameraManager::isCameraEnabled(kiGameCamera& camera) const {
  for (const kPrioritizedGameCamera& entry : m_prioritizedCameras)
    if (entry.camera == &camera) return entry.enabled;
  return false;
}

bool kGameCameraManager::isCameraTransitioning(kiGameCamera& camera) const {
  if (m_pTransition == nullptr) return false;
  return (m_hasPreviousCamera && m_previousCamera.camera == &camera) ||
         (m_hasCurrentCamera && m_currentCamera.camera == &camera);
}

const kToken& kGameCameraManager::getTransitionCameraCategory() const { return m_currentCamera.category; }

const kCamera* kGameCameraManager::getCurrentCamera() const {
  if (m_pTransition != nullptr) return &m_transitionCamera;
  return m_hasCurrentCamera ? m_currentCamera.camera->getTessericCamera() : nullptr;
}

void kGameCameraManager::updateHighestPrioritizedCamera() {
  kPrioritizedGameCamera shown;
  bool hasShown = false;
  for (const kPrioritizedGameCamera& entry : m_prioritizedCameras) {
    if (!entry.enabled) continue;
    shown = entry;
    hasShown = true;
    break;
  }
  // A re-check that keeps the shown camera leaves the camera being left on record, so it
  // still gets its end call and is deleted only when its transition ends.
  if (shown.camera == m_currentCamera.camera) {
    m_currentCamera = shown;
    m_hasCurrentCamera = hasShown;
    return;
  }
  m_previousCamera = m_currentCamera;
  m_hasPreviousCamera = m_hasCurrentCamera;
  m_currentCamera = shown;
  m_hasCurrentCamera = hasShown;
  if (m_hasPreviousCamera) m_previousCamera.camera->onDefocusTransitionStart();
  if (m_hasCurrentCamera)
    m_currentCamera.camera->onFocusTransitionStart(
        m_hasPreviousCamera ? inputParamsOf(m_previousCamera.camera) : kCameraParams());
  bool ended = false;
  if (m_hasPreviousCamera && m_hasCurrentCamera) ended = createCameraTransition();
  if (m_pTransition == nullptr && !ended) endTransition();
}

bool kGameCameraManager::createCameraTransition() {
  if (m_pitFallTimer > 0.0f) {
    deleteTransition();
    endTransition();
    return true;
  }
  const bool higher = sortsBefore(m_currentCamera.priority, m_previousCamera.priority);
  const bool wasRunning = m_pTransition != nullptr;
  deleteTransition();
  if (higher) {
    m_currentCamera.camera->createOnFocusTransition(m_pTransition);
    if (m_pTransition == nullptr) m_previousCamera.camera->createOnDefocusTransition(m_pTransition);
  } else {
    m_previousCamera.camera->createOnDefocusTransition(m_pTransition);
    if (m_pTransition == nullptr) m_currentCamera.camera->createOnFocusTransition(m_pTransition);
  }
  if (m_pTransition != nullptr) {
    // A change during a transition continues from what was on screen.
    const kCameraParams from =
        wasRunning ? m_transitionCamera.getActualParams() : inputParamsOf(m_previousCamera.camera);
    m_pTransition->start(from, *m_currentCamera.camera);
  }
  return false;
}

void kGameCameraManager::endTransition() {
  if (m_hasPreviousCamera) m_previousCamera.camera->onDefocusTransitionEnd();
  if (m_hasCurrentCamera) m_currentCamera.camera->onFocusTransitionEnd();
  m_previousCamera = kPrioritizedGameCamera();
  m_hasPreviousCamera = false;
}

void kGameCameraManager::deleteTransition() {
  delete m_pTransition;
  m_pTransition = nullptr;
}

void kGameCameraManager::tick(float dt) {
  if (m_pitFallTimer > 0.0f) m_pitFallTimer -= dt;
  if (m_pitFallResetCountdown > 0 && --m_pitFallResetCountdown == 0) {
    for (const kPrioritizedGameCamera& entry : m_prioritizedCameras) entry.camera->reset();
  }
  for (kGameCameraShake* shake : m_cameraEffects) shake->runDown(dt);
  for (const kPrioritizedGameCamera& entry : m_prioritizedCameras) entry.camera->tick(dt);
  if (m_pTransition != nullptr) {
    m_pTransition->tick(dt, m_transitionCamera.getActualParams());
    m_transitionCamera.tick(dt);
    if (m_pTransition->hasFinished()) {
      deleteTransition();
      endTransition();
    }
  }
  for (s32 i = 0; i < m_camerasToDestroy.getCount();) {
    kiGameCamera* camera = m_camerasToDestroy[i].camera;
    if (m_hasPreviousCamera && camera == m_previousCamera.camera) {
      ++i;
      continue;
    }
    m_camerasToDestroy.removeAt(i);
    camera->del();
  }
  processCameraEffects();
}

void kGameCameraManager::createCameraShake(float lifeTime, float strength) {
  kGameCameraShake* shake = new (kMemorySystem::whatHeap(this)) kGameCameraShake();
  if (shake == nullptr) return;
  shake->resetTime();
  shake->setLifeTime(lifeTime);
  shake->setStrength(strength);
  if (m_cameraEffects.add(shake) == nullptr) {
    delete shake;
    return;
  }
  for (const kPrioritizedGameCamera& entry : m_prioritizedCameras) entry.camera->addCameraEffect(shake, -1);
}

void kGameCameraManager::processCameraEffects() {
  for (s32 i = 0; i < m_cameraEffects.getCount();) {
    kGameCameraShake* shake = m_cameraEffects[i];
    if (!shake->hasRunDown()) {
      ++i;
      continue;
    }
    // Cameras waiting for deletion still hold the shake: take it off them too.
    for (const kPrioritizedGameCamera& entry : m_prioritizedCameras) entry.camera->removeCameraEffect(shake);
    for (const kPrioritizedGameCamera& entry : m_camerasToDestroy) entry.camera->removeCameraEffect(shake);
    m_cameraEffects.removeAt(i);
    delete shake;
  }
}

void kGameCameraManager::HACKpitFallOccurred() {
  m_pitFallTimer = kPitFallCutTime;
  // A blend going round the subject moves with it wherever it is put back: cutting it short
  // would jump from the blend's view to the new camera's in one frame.
  const bool goesRound = m_pTransition != nullptr &&
                         m_pTransition->typeinfo().isKindOf(kBasicGameCameraTransition::s_typeinfo) &&
                         static_cast<const kBasicGameCameraTransition*>(m_pTransition)->goesRoundSubject();
  if (m_pTransition != nullptr && !goesRound) {
    deleteTransition();
    endTransition();
  }
  m_pitFallResetCountdown = kPitFallResetTicks;
}
