#include "engine/core/WorldSystem/kWorld.h"

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kSphereView.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

K_IMPLEMENT_REGISTER_FACTORY(kWorld)

namespace {
// Distance rings reach this far until the world's pebbles say otherwise.
constexpr float kWorldDefaultRingRadius = 1000.0f;
}  // namespace

kWorld::kWorld()
    : m_pSceneDatabase(new (kMemorySystem::whatHeap(this)) kSceneDatabase()),
      m_pSphereView(new (kMemorySystem::whatHeap(this)) kSphereView()),
      m_pCollisionComponent(nullptr),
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
  if (m_pSceneDatabase == nullptr || m_pSphereView == nullptr) kContainerOutOfMemory("kWorld");
  m_viewers.add(kVectorF3());
  m_pSceneDatabase->addView(*m_pSphereView);
}

kWorld::~kWorld() {
  releaseLoaded();
  m_pSceneDatabase->flush();
  m_pSceneDatabase->release();
  m_pSceneDatabase->removeView(*m_pSphereView);
  for (kWorldComponent* component : m_components) {
    kABCWorldableSystem* system = component->getParentSystem();
    if (system != nullptr)
      system->releaseWorldComponent(component);
    else
      component->del();
  }
  m_components.clear();
  m_pSphereView->del();
  delete m_pSceneDatabase;
  delete m_pCollisionComponent;
  delete m_pLightComponent;
  delete m_pVisualComponent;
}

void kWorld::releaseLoaded() {
  // Registered objects belong to the scene database; the rest are deleted here. Instances
  // go first: a deleted instance must not outlive the element it points at.
  const ktArray<kElement*>& registered = m_pSceneDatabase->getElementList();
  for (kInstance* instance : m_loadedInstances)
    if (instance != nullptr && !instance->m_tSceneDatabaseList.isLinked()) instance->del();
  for (kElement* element : m_loadedElements)
    if (element != nullptr && registered.find(element) == registered.end()) element->del();
  m_loadedInstances.clear();
  m_loadedElements.clear();
}

void kWorld::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kWorld", 1, 1);
  if (revision == 1) transcribe(scribe, revision);
}

void kWorld::scribecall_onPostLoad(kScribe& scribe) {
  s32 orphans = 0;
  const ktArray<kElement*>& registered = m_pSceneDatabase->getElementList();
  for (kInstance* instance : m_loadedInstances)
    if (instance != nullptr && !instance->m_tSceneDatabaseList.isLinked()) ++orphans;
  for (kElement* element : m_loadedElements)
    if (element != nullptr && registered.find(element) == registered.end()) ++orphans;
  releaseLoaded();
  if (orphans > 0)
    scribe.flagFailure(kString::format("World: %d elements or instances do not belong to the world.", orphans));
}

void kWorld::transcribe(kScribe& scribe, s32) {
  if (scribe.saving()) {
    // Only what is registered for saving is written.
    m_loadedElements.clear();
    m_loadedInstances.clear();
    for (kElement* element : m_pSceneDatabase->getElementList())
      if (element->getRegisteredForSaving()) m_loadedElements.add(element);
    ktArray<kInstance*> instances;
    m_pSceneDatabase->getInstanceList(instances);
    for (kInstance* instance : instances)
      if (instance->getRegisteredForSaving()) m_loadedInstances.add(instance);
  } else {
    releaseLoaded();
  }
  scribe.transcribe("WorldComponents", m_components, true);
  scribe.transcribe("SphereView", *m_pSphereView);
  scribe.transcribe("Elements", m_loadedElements, true);
  scribe.transcribe("Instances", m_loadedInstances, true);
  if (scribe.saving()) {
    m_loadedElements.clear();
    m_loadedInstances.clear();
  }
  // A component entry left null by a failed read is dropped.
  for (s32 i = m_components.getCount() - 1; i >= 0; --i)
    if (m_components[i] == nullptr) m_components.removeAt(i);
}

void kWorld::flushSceneDatabase() {
  ++m_flushCount;
  m_pSceneDatabase->flush();
}

void kWorld::addView(kABCSceneView& view) { m_pSceneDatabase->addView(view); }

void kWorld::removeView(kABCSceneView& view) { m_pSceneDatabase->removeView(view); }

void kWorld::getInstances(ktArray<kInstance*>& instances) const {
  instances.clear();
  m_pSceneDatabase->getInstanceList(instances);
}

void kWorld::query(kABCSpatialQuery& spatialQuery) { m_pSphereView->query(spatialQuery); }

void kWorld::registerWorldableSystem(kABCWorldableSystem& system) {
  kWorldComponent* component = system.createWorldComponent(*this);
  if (component != nullptr && m_components.add(component) == nullptr) system.releaseWorldComponent(component);
}

kWorldComponent* kWorld::getComponentOf(const kABCWorldableSystem& system) const {
  for (kWorldComponent* component : m_components)
    if (component->getParentSystem() == &system) return component;
  return nullptr;
}

void kWorld::tick(float timeStep) {
  ++m_tickCount;
  m_time += timeStep;
  for (s32 i = 0; i < m_components.getCount(); ++i) m_components[i]->tick(timeStep);
  flushSceneDatabase();
}

void kWorld::render(const kFrustum& frustum, u32 required, u32 excluded) {
  ++m_renderCount;
  m_pSphereView->render(frustum, required, excluded);
}

namespace {

s32 kWorldPendingLoads(const kSceneDatabase& database) {
  return database.getElementLoadingCount() + database.getActivatingCount();
}

}  // namespace

void kWorld::startPrime() {
  flushSceneDatabase();
  m_priming = true;
  m_initialWork = kWorldPendingLoads(*m_pSceneDatabase);
  m_outstandingWork = m_initialWork;
}

bool kWorld::updatePrime(float& progress) {
  flushSceneDatabase();
  m_outstandingWork = kWorldPendingLoads(*m_pSceneDatabase);
  if (m_outstandingWork > m_initialWork) m_initialWork = m_outstandingWork;
  if (m_outstandingWork == 0) {
    progress = 1.0f;
    m_priming = false;
    return true;
  }
  float share = static_cast<float>(m_outstandingWork) / static_cast<float>(m_initialWork);
  if (share > 1.0f) share = 1.0f;
  progress = 1.0f - share;
  return false;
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
