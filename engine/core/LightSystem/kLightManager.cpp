#include "engine/core/LightSystem/kLightManager.h"

#include <cmath>

#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/Math/kSphere.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/core/WorldSystem/kTransaction.h"
#include "engine/core/WorldSystem/kWorld.h"

namespace {

template <class T>
void eraseFromLightQueue(ktLinkedList<T*>& queue, T* item) {
  for (auto it = queue.begin(); it != queue.end(); ++it)
    if (*it == item) {
      queue.remove(it);
      return;
    }
}

template <class T, class tSet>
void eraseFromLightSet(tSet& set, T* item) {
  auto it = set.find(item);
  if (it != set.end()) set.remove(it);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// kLightView

void kLightView::onTransaction(const kTransaction& transaction) {
  kInstance& instance = transaction.getInstance();
  const u32 changed = transaction.getChanged();
  if (&instance.typeinfo() == &kLightInstance::s_typeinfo) {
    kLightInstance& light = static_cast<kLightInstance&>(instance);
    // A light going away always leaves the registry, even one that turned ignored while
    // it was known: the registry must never hold a freed light.
    if ((changed & kTransaction::eRemoved) != 0u) {
      m_registry.removeLight(light);
      return;
    }
    if (instance.getPropertyMask().testFlag(IGNORED_LIGHT_PROPERTY)) return;
    // A light whose element is not a light element has no settings to light with.
    if (light.getLightElement() == nullptr) return;
    if ((changed & kTransaction::eActivation) != 0u) {
      if (instance.isActive())
        m_registry.addLight(light);
      else
        m_registry.removeLight(light);
    } else if (instance.isActive() && (changed & (kTransaction::eTransform | kTransaction::eRadius)) != 0u) {
      m_registry.updateLight(light);
    }
    return;
  }
  if (instance.isKindOf(kRenderableInstance::s_typeinfo))
    processRenderable(static_cast<kRenderableInstance&>(instance), transaction);
}

void kLightView::processRenderable(kRenderableInstance& renderable, const kTransaction& transaction) {
  const u32 changed = transaction.getChanged();
  const bool lit = renderable.getPropertyMask().testFlag(LIT_PROPERTY);
  const bool litChanged = transaction.getPropertyDifference().testFlag(LIT_PROPERTY);
  // A removal always reaches the registry (which ignores what it does not know): the lit
  // bit may have been cleared without a transaction.
  if ((litChanged && !lit) || (changed & kTransaction::eRemoved) != 0u) {
    m_registry.removeInstance(renderable);
    return;
  }
  if (!lit) return;
  if ((changed & kTransaction::eActivation) != 0u && !renderable.isActive()) {
    m_registry.removeInstance(renderable);
    return;
  }
  if (!renderable.isActive()) return;
  if ((changed & kTransaction::eActivation) != 0u || litChanged)
    m_registry.activateInstance(renderable);
  else if ((changed & (kTransaction::eTransform | kTransaction::eRadius)) != 0u)
    m_registry.updateInstance(renderable);
}

// ---------------------------------------------------------------------------------------------
// kLightCollector

kLightCollector::kLightCollector(kLightRegistry& registry, kLightInstance& light)
    : m_centre(light.getTransform().getTranslate()),
      m_radius(light.getBoundingRadius()),
      m_registry(registry),
      m_light(light) {}

keOverlap kLightCollector::intersects(const kSphere& sphere) const {
  // Exact square root: spheres that just touch must count as overlapping.
  const float d = std::sqrt((sphere.getCentre() - m_centre).squaredLength());
  const float s = sphere.getRadius();
  if (d + s <= m_radius) return eOverlapInside;
  if (d + m_radius <= s) return eOverlapEncloses;
  if (d <= m_radius + s) return eOverlapPartial;
  return eOverlapNone;
}

bool kLightCollector::maskInstance(const kInstance& instance) const {
  return instance.isActive() && instance.getPropertyMask().testFlag(kLightView::LIT_PROPERTY) &&
         instance.isKindOf(kRenderableInstance::s_typeinfo);
}

void kLightCollector::onInstanceSelect(kInstance& instance, keOverlap) {
  m_registry.addInstanceToLight(m_light, static_cast<kRenderableInstance&>(instance));
}

// ---------------------------------------------------------------------------------------------
// kLightManager

kLightManager::kLightManager(kWorld& world, kLightRegistry& registry) : m_world(world), m_registry(registry) {}

kLightManager::~kLightManager() = default;

void kLightManager::onSetupStages() { addStage(this, &kLightManager::processInstances); }

void kLightManager::queueLight(kLightInstance& light) {
  if (m_pendingLightSet.exists(&light)) return;
  if (m_pendingLightSet.insert(&light, kEmptyType()) == m_pendingLightSet.end()) return;
  if (!m_pendingLights.addTail(&light)) eraseFromLightSet(m_pendingLightSet, &light);
}

void kLightManager::queueRenderable(kRenderableInstance& renderable) {
  if (m_pendingRenderableSet.exists(&renderable)) return;
  if (m_pendingRenderableSet.insert(&renderable, kEmptyType()) == m_pendingRenderableSet.end()) return;
  if (!m_pendingRenderables.addTail(&renderable)) eraseFromLightSet(m_pendingRenderableSet, &renderable);
}

void kLightManager::onLightAddition(kLightInstance& light) {
  m_lights.insert(&light, kEmptyType());
  queueLight(light);
}

void kLightManager::onLightUpdate(kLightInstance& light) { queueLight(light); }

void kLightManager::onLightRemoval(kLightInstance& light) {
  eraseFromLightSet(m_lights, &light);
  if (!m_pendingLightSet.exists(&light)) return;
  eraseFromLightSet(m_pendingLightSet, &light);
  eraseFromLightQueue(m_pendingLights, &light);
}

void kLightManager::onInstanceActivation(kRenderableInstance& renderable) { queueRenderable(renderable); }
void kLightManager::onInstanceUpdate(kRenderableInstance& renderable) { queueRenderable(renderable); }

void kLightManager::onInstanceRemoval(kRenderableInstance& renderable) {
  if (!m_pendingRenderableSet.exists(&renderable)) return;
  eraseFromLightSet(m_pendingRenderableSet, &renderable);
  eraseFromLightQueue(m_pendingRenderables, &renderable);
}

bool kLightManager::processRenderables() {
  if (m_pendingRenderables.isEmpty()) return false;
  kRenderableInstance* renderable = m_pendingRenderables.popHead();
  eraseFromLightSet(m_pendingRenderableSet, renderable);
  const kVectorF3& at = renderable->getTransform().getTranslate();
  const float renderableRadius = renderable->getBoundingRadius();
  for (auto it = m_lights.rbegin(); it != m_lights.rend(); ++it) {
    kLightInstance& light = *it->key();
    const float reach = light.getBoundingRadius() + renderableRadius;
    if ((light.getTransform().getTranslate() - at).squaredLength() <= reach * reach)
      m_registry.addInstanceToLight(light, *renderable);
    else
      m_registry.removeInstanceFromLight(light, *renderable);
  }
  renderable->changeFlag(kInstance::eFlagLit, true);
  return true;
}

eStageResult kLightManager::processInstances() {
  const bool processed = processRenderables();
  if (m_pendingLights.isEmpty()) return processed ? eStageAgain : eStageYield;
  kLightInstance* light = m_pendingLights.popHead();
  eraseFromLightSet(m_pendingLightSet, light);
  kLightCollector collector(m_registry, *light);
  m_world.query(collector);
  return eStageAgain;
}
