#include "engine/core/LightSystem/kLightComponent.h"

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/LightSystem/kLightManager.h"
#include "engine/core/LightSystem/kLightRegistry.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/LightSystem/kShadowManagers.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/TaskSystem/kTaskSystem.h"
#include "engine/core/WorldSystem/kWorld.h"

const kTypeInfo kLightComponent::s_typeinfo = {"kLightComponent", &kWorldComponent::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(kLightComponent)

namespace {

// An effect counts when the renderer both supports and enables it.
bool lightEffectEnabled(u32 effect) {
  return kRenderer::s_renderer != nullptr && (kRenderer::s_effects & effect) != 0u &&
         (kRenderer::getParams().getFlags() & effect) != 0u;
}

void scheduleLightTask(kManagedTask& task) {
  if (kTaskSystem* tasks = kTaskSystem::get())
    tasks->executeContinuous(&task, static_cast<eTaskPriority>(kLightComponent::MANAGER_PRIORITY),
                             kTaskSystem::tCompletion());
}

}  // namespace

kLightComponent::kLightComponent(kWorld& world) : kWorldComponent(world) { init(); }

kLightComponent::~kLightComponent() { destroy(); }

kABCWorldableSystem* kLightComponent::getParentSystem() const { return kLightSystem::get(); }

void kLightComponent::init() {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  kWorld* world = getWorld();
  if (world == nullptr) return;
  m_pRegistry = new (heap) kLightRegistry;
  if (m_pRegistry == nullptr) return;
  m_pView = new (heap) kLightView(*m_pRegistry);
  if (m_pView != nullptr) world->addView(*m_pView);
  m_pManager = new (heap) kLightManager(*world, *m_pRegistry);
  if (m_pManager != nullptr) {
    m_pRegistry->addView(*m_pManager);
    scheduleLightTask(*m_pManager);
  }
  if (lightEffectEnabled(kRendererParams::eEffectShadowMaps)) {
    m_pShadowMapManager = new (heap) kShadowMapManager;
    if (m_pShadowMapManager != nullptr) {
      m_pRegistry->addView(*m_pShadowMapManager);
      scheduleLightTask(*m_pShadowMapManager);
    }
  }
  if (lightEffectEnabled(kRendererParams::eEffectProjectedShadows)) {
    m_pProjectedShadowManager = new (heap) kProjectedShadowManager(*world, *m_pRegistry);
    if (m_pProjectedShadowManager != nullptr) m_pRegistry->addView(*m_pProjectedShadowManager);
  }
}

void kLightComponent::destroy() {
  if (m_pShadowMapManager != nullptr) {
    m_pShadowMapManager->stopTask();
    if (m_pRegistry != nullptr) m_pRegistry->removeView(*m_pShadowMapManager);
    delete m_pShadowMapManager;
    m_pShadowMapManager = nullptr;
  }
  if (m_pProjectedShadowManager != nullptr) {
    if (m_pRegistry != nullptr) m_pRegistry->removeView(*m_pProjectedShadowManager);
    delete m_pProjectedShadowManager;
    m_pProjectedShadowManager = nullptr;
  }
  if (m_pManager != nullptr) {
    m_pManager->stopTask();
    if (m_pRegistry != nullptr) m_pRegistry->removeView(*m_pManager);
    delete m_pManager;
    m_pManager = nullptr;
  }
  if (m_pView != nullptr) {
    if (kWorld* world = getWorld()) world->removeView(*m_pView);
    delete m_pView;
    m_pView = nullptr;
  }
  delete m_pRegistry;
  m_pRegistry = nullptr;
}

kLightElement* kLightComponent::loadElement(const kLightDesc& desc, bool castsShadows, keLightUpdateMode mode) {
  kLightElement* element = new (kMemorySystem::whatHeap(this)) kLightElement(*this);
  if (element != nullptr) element->loadElement(desc, castsShadows, mode);
  return element;
}

bool kLightComponent::tick(float timeStep) {
  kWorldComponent::tick(timeStep);
  if (m_pProjectedShadowManager != nullptr) m_pProjectedShadowManager->tick(timeStep);
  return false;
}

void kLightComponent::update(const kCameraParams& camera) {
  if (m_pProjectedShadowManager != nullptr) m_pProjectedShadowManager->update(camera);
}

void kLightComponent::scribecall_transcribe(kScribe& scribe) {
  kWorldComponent::scribecall_transcribe(scribe);
  scribe.transcribeRevision("kLightComponent", 1, 1);
}

void kLightComponent::scribecall_onPostLoad(kScribe& scribe) {
  kWorldComponent::onPostLoad(scribe);
  init();
}

kWorldComponent* kLightSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::whatHeap(this)) kLightComponent(world);
}
