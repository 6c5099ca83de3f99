#include "engine/core/WorldSystem/kWorld.h"

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/TaskSystem/kTaskSystem.h"
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "engine/core/WorldSystem/kMainPebbleTask.h"
#include "engine/core/WorldSystem/kPond.h"
#include "engine/core/WorldSystem/kRenderGroupManager.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kSphereView.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

K_IMPLEMENT_REGISTER_FACTORY(kWorld)

kWorld::kWorld()
    : m_fogColour(0.5f, 0.5f, 0.5f, 1.0f),
      m_fogValue(0.5f),
      m_fogNear(0.0f),
      m_fogFar(0.0f),
      m_fogType(eFogNone),
      m_pSceneDatabase(new (kMemorySystem::whatHeap(this)) kSceneDatabase()),
      m_pPond(new (kMemorySystem::whatHeap(this)) kPond()),
      m_pMainPebbleTask(new (kMemorySystem::whatHeap(this)) kMainPebbleTask(*this)),
      m_pRenderGroupManager(new (kMemorySystem::whatHeap(this)) kRenderGroupManager()),
      m_pSphereView(new (kMemorySystem::whatHeap(this)) kSphereView()),
      m_primeTotal(0),
      m_width(1024.0f),
      m_viewsAdded(false),
      m_time(0.0f),
      m_tickCount(0u),
      m_flushCount(0u),
      m_renderCount(0u),
      m_priming(false) {
  if (m_pSceneDatabase == nullptr || m_pPond == nullptr || m_pMainPebbleTask == nullptr ||
      m_pRenderGroupManager == nullptr || m_pSphereView == nullptr)
    kContainerOutOfMemory("kWorld");
  // A world made directly files its instances at once; its viewers come when it is
  // initialised (created with a setup, or read).
  addViews();
}

void kWorld::addViews() {
  if (m_viewsAdded) return;
  // The sphere view hears of every change before the pond.
  m_pSceneDatabase->addView(*m_pSphereView);
  m_pSceneDatabase->addView(*m_pPond);
  m_viewsAdded = true;
}

kWorld::~kWorld() {
  release();
  m_pSphereView->del();
  delete m_pRenderGroupManager;
  delete m_pMainPebbleTask;
  delete m_pPond;
  delete m_pSceneDatabase;
  if (!m_settingsHeld.isEmpty())
    if (kAssetSystem* assets = kAssetSystem::get()) assets->unloadSettings(m_settingsHeld);
}

bool kWorld::initialise(const kViewerSetup& setup, float width, const kTokenPath& assetFile) {
  m_viewerSetup = setup;
  m_width = width;
  m_assetFile = assetFile;
  return initialise();
}

bool kWorld::initialise() {
  if (m_assetFile != m_settingsHeld) {
    kAssetSystem* assets = kAssetSystem::get();
    if (assets != nullptr && !m_settingsHeld.isEmpty()) assets->unloadSettings(m_settingsHeld);
    m_settingsHeld = kTokenPath();
    if (assets != nullptr && !m_assetFile.isEmpty()) {
      assets->loadSettings(m_assetFile);
      m_settingsHeld = m_assetFile;
    }
  }
  addViews();
  m_pMainPebbleTask->stopTask();
  m_pPond->unregisterPebbleTask(*m_pMainPebbleTask);
  m_pMainPebbleTask->setViewers(m_viewerSetup);
  m_pPond->registerPebbleTask(*m_pMainPebbleTask);
  if (kTaskSystem* tasks = kTaskSystem::get())
    tasks->executeContinuousIm(m_pMainPebbleTask, eTaskPriorityDefault, kTaskSystem::tCompletion());
  return true;
}

bool kWorld::release() {
  releaseLoaded();
  m_pMainPebbleTask->stopTask();
  m_pPond->unregisterPebbleTask(*m_pMainPebbleTask);
  m_pSceneDatabase->flush();
  m_pSceneDatabase->release();
  if (m_viewsAdded) {
    m_pSceneDatabase->removeView(*m_pPond);
    m_pSceneDatabase->removeView(*m_pSphereView);
    m_viewsAdded = false;
  }
  for (kWorldComponent* component : m_components) {
    kABCWorldableSystem* system = component->getParentSystem();
    if (system != nullptr)
      system->releaseWorldComponent(component);
    else
      component->del();
  }
  m_pSceneDatabase->flush();
  m_components.clear();
  return true;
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
  const s32 revision = scribe.transcribeRevision("kWorld", CURRENT_REVISION, OLDEST_REVISION);
  if (revision >= OLDEST_REVISION && revision <= CURRENT_REVISION) transcribe(scribe, revision);
}

void kWorld::scribecall_onPostLoad(kScribe& scribe) {
  s32 orphans = 0;
  ktArray<kString> mismatches;
  const ktArray<kElement*>& registered = m_pSceneDatabase->getElementList();
  for (s32 i = 0; i < m_loadedInstances.getCount(); ++i) {
    const kInstance* instance = m_loadedInstances[i];
    if (instance == nullptr || instance->m_tSceneDatabaseList.isLinked()) continue;
    if (instance->fitsElement()) {
      ++orphans;
      continue;
    }
    // Named by their places in the archive's lists, counted from 1.
    const kElement* element = instance->getElement();
    s32 place = 0;
    for (s32 j = 0; j < m_loadedElements.getCount() && place == 0; ++j)
      if (m_loadedElements[j] == element) place = j + 1;
    const kString named = place > 0 ? kString::format("element %d", place) : kString("an element outside the list");
    mismatches.add(kString::format("World: instance %d, a %s, names %s, a %s, not a %s.", i + 1,
                                   instance->typeinfo().name, named.str(), element->typeinfo().name,
                                   instance->getElementType().name));
  }
  for (kElement* element : m_loadedElements)
    if (element != nullptr && registered.find(element) == registered.end()) ++orphans;
  releaseLoaded();
  for (const kString& mismatch : mismatches) scribe.flagFailure(mismatch);
  if (orphans > 0)
    scribe.flagFailure(kString::format("World: %d elements or instances do not belong to the world.", orphans));
}

void kWorld::transcribe(kScribe& scribe, s32 revision) {
  if (revision == 5) {
    kString path;
    if (scribe.saving()) path = m_assetFile.asString('\\');
    scribe.transcribe("AssetFile", path);
    if (scribe.loading() && !scribe.failed()) m_assetFile.set(path.str());
  } else if (revision >= 6) {
    scribe.transcribe("AssetFile", m_assetFile);
  }
  if (revision >= 5) scribe.transcribe("Width", m_width);
  if (revision == 5 || revision == 6) {
    bool enabled = m_fogType != eFogNone;
    scribe.transcribe("FogEnabled", enabled);
    if (scribe.loading() && !scribe.failed()) m_fogType = enabled ? eFogOn : eFogNone;
  }
  if (revision >= 7) scribe.transcribe("FogType", m_fogType);
  if (revision >= 8) {
    scribe.transcribe("FogNear", m_fogNear);
    scribe.transcribe("FogFar", m_fogFar);
  }
  if (revision >= 5) {
    scribe.transcribe("FogValue", m_fogValue);
    scribe.transcribe("FogColour", m_fogColour);
  }
  scribe.transcribe("ViewerSetup", m_viewerSetup);
  // The world starts before the archive closes: its viewers are settled here, not at the end.
  if (scribe.loading()) m_viewerSetup.scribecall_onPostLoad(scribe);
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
  if (revision == 4) scribe.transcribe("Width", m_width);
  scribe.transcribe("Elements", m_loadedElements, true);
  scribe.transcribe("Instances", m_loadedInstances, true);
  if (scribe.saving()) {
    m_loadedElements.clear();
    m_loadedInstances.clear();
  }
  // A component entry left null by a failed read is dropped.
  for (s32 i = m_components.getCount() - 1; i >= 0; --i)
    if (m_components[i] == nullptr) m_components.removeAt(i);
  if (scribe.loading() && !scribe.failed() && !initialise()) scribe.flagFailure(kString("Failure to initialise world."));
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
  m_pPond->update();
  flushSceneDatabase();
}

void kWorld::setFog(s32 type, const kColour& colour, float value, float nearDistance, float farDistance) {
  m_fogType = type;
  m_fogColour = colour;
  m_fogValue = value;
  m_fogNear = nearDistance;
  m_fogFar = farDistance;
}

void kWorld::render(const kFrustum& frustum, u32 required, u32 excluded) {
  ++m_renderCount;
  if (m_fogType != eFogNone)
    kRenderer::get().renderFog(m_fogColour, m_fogValue, m_fogNear, m_fogFar, m_fogType == eFogScreenEffect);
  m_pSphereView->render(frustum, required, excluded);
}

s32 kWorld::pendingLoads() const {
  return m_pSceneDatabase->getElementLoadingCount() + m_pSceneDatabase->getActivatingCount();
}

void kWorld::startPrime() {
  ktArray<kInstance*> instances;
  m_pSceneDatabase->getInstanceList(instances);
  for (kInstance* instance : instances) m_pPond->refreshInstance(*instance);
  flushSceneDatabase();
  m_priming = true;
  m_primeTotal = pendingLoads();
}

bool kWorld::updatePrime(float& progress) {
  flushSceneDatabase();
  const s32 remaining = pendingLoads();
  if (remaining > m_primeTotal) m_primeTotal = remaining;
  if (remaining == 0) {
    progress = 1.0f;
    m_priming = false;
    return true;
  }
  float share = static_cast<float>(remaining) / static_cast<float>(m_primeTotal);
  if (share > 1.0f) share = 1.0f;
  progress = 1.0f - share;
  return false;
}

s32 kWorld::getViewerCount() const { return m_pMainPebbleTask->getViewerCount(); }

void kWorld::setViewerPosition(s32 index, const kVectorF3& position) {
  m_pMainPebbleTask->setViewerPosition(index, position);
}

const kPebble* kWorld::getViewerPebble(s32 index) const { return m_pMainPebbleTask->getViewerPebble(index); }

const kVectorF3& kWorld::getViewerPosition(s32 index) const {
  static const kVectorF3 s_origin;
  const kPebble* pebble = getViewerPebble(index);
  return pebble != nullptr ? pebble->getPosition() : s_origin;
}

float kWorld::getMaximumRingRadius() const {
  float radius = 1.0f;
  for (s32 v = 0; v < getViewerCount(); ++v)
    for (float r : getViewerPebble(v)->getRadii())
      if (r > radius) radius = r;
  return radius;
}

