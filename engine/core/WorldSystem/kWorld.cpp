#include "engine/core/WorldSystem/kWorld.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/VisualSystem/kVisualSystem.h"

K_IMPLEMENT_REGISTER_FACTORY(kWorld)

namespace {
// Distance rings reach this far until the world's pebbles say otherwise.
constexpr float kWorldDefaultRingRadius = 1000.0f;
}  // namespace

kWorld::kWorld()
    : m_pCollisionComponent(nullptr),
      m_pLightComponent(nullptr),
      m_pVisualComponent(nullptr),
      m_maximumRingRadius(kWorldDefaultRingRadius),
      m_time(0.0f),
      m_outstandingWork(0),
      m_initialWork(0),
      m_tickCount(0u),
      m_flushCount(0u),
      m_renderCount(0u),
      m_priming(false) {
  m_viewers.add(kVectorF3());
}

kWorld::~kWorld() {
  delete m_pCollisionComponent;
  delete m_pLightComponent;
  delete m_pVisualComponent;
  for (s32 i = m_instances.getCount() - 1; i >= 0; --i)
    if (m_instances[i] != nullptr) m_instances[i]->del();
  for (s32 i = m_elements.getCount() - 1; i >= 0; --i)
    if (m_elements[i] != nullptr) m_elements[i]->del();
}

void kWorld::scribecall_transcribe(kScribe& scribe) {
  const s32 revision = scribe.transcribeRevision("kWorld", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kWorld::transcribe(kScribe& scribe, s32) {
  scribe.transcribe("Elements", m_elements, true);
  scribe.transcribe("Instances", m_instances, true);
}

void kWorld::flushSceneDatabase() {
  ++m_flushCount;
  m_outstandingWork = 0;
}

void kWorld::tick(float timeStep) {
  ++m_tickCount;
  m_time += timeStep;
  flushSceneDatabase();
}

void kWorld::render(const kFrustum&, u32, u32) { ++m_renderCount; }

void kWorld::startPrime() {
  m_outstandingWork = m_instances.getCount();
  flushSceneDatabase();
  m_priming = true;
  m_initialWork = m_outstandingWork;
}

bool kWorld::updatePrime(float& progress) {
  flushSceneDatabase();
  progress = m_initialWork > 0 ? 1.0f - static_cast<float>(m_outstandingWork) / static_cast<float>(m_initialWork) : 1.0f;
  if (progress < 0.0f) progress = 0.0f;
  if (m_outstandingWork > 0) return false;
  m_priming = false;
  return true;
}

void kWorld::setViewerCount(s32 count) {
  if (count < 1) count = 1;
  while (m_viewers.getCount() > count) m_viewers.removeAt(m_viewers.getCount() - 1);
  while (m_viewers.getCount() < count)
    if (m_viewers.add(kVectorF3()) == nullptr) break;
}

void kWorld::setViewerPosition(s32 index, const kVectorF3& position) {
  if (index < 0 || index >= m_viewers.getCount()) return;
  m_viewers[index] = position;
}

const kVectorF3& kWorld::getViewerPosition(s32 index) const {
  static const kVectorF3 s_origin;
  if (index < 0 || index >= m_viewers.getCount()) return s_origin;
  return m_viewers[index];
}

void kWorld::setCollisionComponent(kCollisionComponent* component) {
  delete m_pCollisionComponent;
  m_pCollisionComponent = component;
}

template <>
kCollisionComponent* kWorld::getWorldComponent<kCollisionSystem>() {
  if (m_pCollisionComponent == nullptr) m_pCollisionComponent = new (kMemorySystem::whatHeap(this)) kCollisionComponent();
  return m_pCollisionComponent;
}

template <>
kLightComponent* kWorld::getWorldComponent<kLightSystem>() {
  if (m_pLightComponent == nullptr) m_pLightComponent = new (kMemorySystem::whatHeap(this)) kLightComponent();
  return m_pLightComponent;
}

template <>
kVisualComponent* kWorld::getWorldComponent<kVisualSystem>() {
  if (m_pVisualComponent == nullptr) m_pVisualComponent = new (kMemorySystem::whatHeap(this)) kVisualComponent();
  return m_pVisualComponent;
}
