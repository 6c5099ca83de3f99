#include "engine/core/LightSystem/kLightRegistry.h"

#include <cmath>

#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

namespace {

float lightBrightness(const kColour& c) { return 0.3f * c.getRedF() + 0.59f * c.getGreenF() + 0.11f * c.getBlueF(); }

// A NaN passes through, so that the caller can tell a degenerate ratio from a real one.
float clampUnitKeepNaN(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

bool carriesLightMappedBit(const kInstance& instance) { return instance.wasUsedDuringLightMapping(); }

// The collection index of a light, or none when it has no light element or a type of no kind.
s32 lightIndexOf(const kLightInstance& light) {
  return light.getLightElement() != nullptr ? kLightCollection::collectionIndex(light.getLightDesc().type)
                                       : kLightCollection::NO_COLLECTION;
}

float influenceAt(const kLightInstance& light, const kRenderableInstance& renderable) {
  return calculateLightInfluence(light.getLightDesc(), light.getTransform(), renderable.getTransform().getTranslate());
}

}  // namespace

float calculateLightInfluence(const kLightDesc& desc, const kTransform& light, const kVectorF3& position) {
  float influence = 0.0f;
  switch (desc.type) {
    case eLightAmbient:
      return lightBrightness(desc.colours[eLightColourAmbient] * desc.strength);
    case eLightDirectional:
      return lightBrightness(desc.colours[eLightColourDiffuse] * desc.strength);
    case eLightPoint:
    case eLightSpot:
      influence = lightBrightness(desc.colours[eLightColourDiffuse] * desc.strength);
      break;
    default:
      return 0.0f;
  }
  const kVectorF3 v = light.getTranslate() - position;
  const float d = v.length();
  const float reach = clampUnitKeepNaN(d / desc.radius);
  if (std::isnan(reach)) return 0.0f;  // a zero-radius light at the renderable
  influence *= 1.0f - reach;
  if (desc.type != eLightSpot) return influence;

  // At the cone's apex there is no direction, and a cone of angle 0 has no width to
  // weigh across: neither lights.
  if (d == 0.0f) return 0.0f;
  const float a = desc.spotAngle * kMath::K_PI / 180.0f;
  const float cosA = std::cos(a);
  const float span = std::cos(0.5f * a) - cosA;
  if (span == 0.0f) return 0.0f;
  const kVectorF3 axis = light.getRotate().rotated(kVectorF3(1.0f, 0.0f, 0.0f));
  const float c = axis.dot(-v / d);
  const float t = clampUnitKeepNaN((c - cosA) / span);
  if (std::isnan(t)) return 0.0f;
  const float weight = std::pow(t, desc.spotExponent);
  return std::isnan(weight) ? 0.0f : influence * weight;
}

// ---------------------------------------------------------------------------------------------
// kLightCollection

const u32 kLightCollection::s_maxTotalLights[COLLECTION_COUNT] = {1, 1, 4, 0};
const u32 kLightCollection::s_maxLightMappedLights[COLLECTION_COUNT] = {0, 1, 2, 0};

kLightCollection::kLightCollection() : activeLights{}, lightCount{}, lightMappedCount{} {}

s32 kLightCollection::collectionIndex(s32 type) {
  switch (type) {
    case eLightAmbient:
      return 0;
    case eLightDirectional:
      return 1;
    case eLightPoint:
    case eLightSpot:
      return 2;
    default:
      return NO_COLLECTION;
  }
}

bool kLightCollection::isActive(const kLightInstance& light) const {
  for (kLightInstance* active : activeLights)
    if (active == &light) return true;
  return false;
}

bool kLightCollection::isEmpty() const {
  for (s32 i = 0; i < COLLECTION_COUNT; ++i)
    if (lightCount[i] != 0 || lightMappedCount[i] != 0) return false;
  return true;
}

kLightInstance** kLightCollection::findLightWithLeastInfluence(s32 index, const kVectorF3& position,
                                                               bool skipLightMapped, float& influence) {
  influence = kMath::K_FLOAT_MAX;
  kLightInstance** best = activeLights + ACTIVE_SLOTS;
  for (kLightInstance*& slot : activeLights) {
    if (slot == nullptr || lightIndexOf(*slot) != index) continue;
    if (skipLightMapped && carriesLightMappedBit(*slot)) continue;
    const float f = calculateLightInfluence(slot->getLightDesc(), slot->getTransform(), position);
    if (f < influence) {
      influence = f;
      best = &slot;
    }
  }
  return best;
}

kLightCollection::tPotentialLights::reverse_iterator kLightCollection::findPotentialLightWithMostInfluence(
    s32 index, const kVectorF3& position, bool skipLightMapped, float& influence) {
  influence = -kMath::K_FLOAT_MAX;
  tPotentialLights::reverse_iterator best = potentialLights.rend();
  for (auto it = potentialLights.rbegin(); it != potentialLights.rend(); ++it) {
    kLightInstance* light = it->key();
    if (lightIndexOf(*light) != index) continue;
    if (skipLightMapped && carriesLightMappedBit(*light)) continue;
    const float f = calculateLightInfluence(light->getLightDesc(), light->getTransform(), position);
    if (f > influence) {
      influence = f;
      best = it;
    }
  }
  return best;
}

void kLightCollection::applyRemoved(kLightInstance& light, bool mapped, bool keepPotential) {
  const s32 i = lightIndexOf(light);
  for (kLightInstance*& slot : activeLights)
    if (slot == &light) {
      slot = nullptr;
      break;
    }
  if (mapped && carriesLightMappedBit(light))
    --lightMappedCount[i];
  else
    --lightCount[i];
  if (keepPotential) potentialLights.insert(&light, kEmptyType());
}

void kLightCollection::applyAdded(kLightInstance& light, bool mapped) {
  const s32 i = lightIndexOf(light);
  for (kLightInstance*& slot : activeLights)
    if (slot == nullptr) {
      slot = &light;
      break;
    }
  if (mapped && carriesLightMappedBit(light))
    ++lightMappedCount[i];
  else
    ++lightCount[i];
  auto it = potentialLights.find(&light);
  if (it != potentialLights.end()) potentialLights.remove(it);
}

bool kLightCollection::addLight(kRenderableInstance& renderable, kLightInstance& light, kLightInstance*& added,
                                kLightInstance*& removed) {
  added = removed = nullptr;
  const s32 i = lightIndexOf(light);
  if (i == NO_COLLECTION) return false;
  const bool mapped = carriesLightMappedBit(renderable);
  const bool bothMapped = mapped && carriesLightMappedBit(light);
  const bool active = isActive(light);
  const bool quotaFull = static_cast<u32>(lightMappedCount[i]) >= s_maxLightMappedLights[i];
  const bool full =
      static_cast<u32>(lightCount[i] + lightMappedCount[i]) >= s_maxTotalLights[i] || (quotaFull && bothMapped);

  bool result = true;
  if (!full) {
    if (!active) added = &light;
  } else {
    const bool skip = quotaFull && !bothMapped;
    const kVectorF3& position = renderable.getTransform().getTranslate();
    const float f = influenceAt(light, renderable);
    float other = 0.0f;
    if (active) {
      auto best = findPotentialLightWithMostInfluence(i, position, skip, other);
      if (best == potentialLights.rend() || f >= other) return true;
      removed = &light;
      added = best->key();
      result = false;
    } else {
      kLightInstance** least = findLightWithLeastInfluence(i, position, skip, other);
      if (least == activeLights + ACTIVE_SLOTS || f <= other) {
        potentialLights.insert(&light, kEmptyType());
        return false;
      }
      removed = *least;
      added = &light;
    }
  }
  if (removed) applyRemoved(*removed, mapped, true);
  if (added) applyAdded(*added, mapped);
  return result;
}

bool kLightCollection::removeLight(kRenderableInstance& renderable, kLightInstance& light, kLightInstance*& added,
                                   kLightInstance*& removed) {
  added = removed = nullptr;
  if (!isActive(light)) {
    auto it = potentialLights.find(&light);
    if (it != potentialLights.end()) potentialLights.remove(it);
    return false;
  }
  const s32 i = lightIndexOf(light);
  const bool mapped = carriesLightMappedBit(renderable);
  removed = &light;
  const bool skip = static_cast<u32>(lightMappedCount[i]) >= s_maxLightMappedLights[i] &&
                    !(mapped && carriesLightMappedBit(light));
  float influence = 0.0f;
  auto best = findPotentialLightWithMostInfluence(i, renderable.getTransform().getTranslate(), skip, influence);
  if (best != potentialLights.rend()) added = best->key();
  applyRemoved(light, mapped, false);
  if (added) applyAdded(*added, mapped);
  return true;
}

// ---------------------------------------------------------------------------------------------
// kLightRegistry

kLightRegistry::~kLightRegistry() {
  for (auto it = m_lightCollections.begin(); it != m_lightCollections.end(); ++it) delete it->data();
  for (auto it = m_instanceCollections.begin(); it != m_instanceCollections.end(); ++it) delete it->data();
  for (auto it = m_elementLights.begin(); it != m_elementLights.end(); ++it) delete it->data();
}

void kLightRegistry::addView(kABCRegistryView& view) { m_views.add(&view); }

void kLightRegistry::removeView(kABCRegistryView& view) {
  for (s32 i = m_views.getCount() - 1; i >= 0; --i)
    if (m_views[i] == &view) m_views.removeAt(i);
}

kInstanceCollection* kLightRegistry::getInstanceCollection(kLightInstance& light) const {
  auto it = m_instanceCollections.find(&light);
  return it != m_instanceCollections.end() ? it->data() : nullptr;
}

kLightCollection* kLightRegistry::getLightCollection(kRenderableInstance& renderable) const {
  auto it = m_lightCollections.find(&renderable);
  return it != m_lightCollections.end() ? it->data() : nullptr;
}

const kLightRegistry::tElementInstances* kLightRegistry::getElementLights(kLightElement& element) const {
  auto it = m_elementLights.find(&element);
  return it != m_elementLights.end() ? it->data() : nullptr;
}

void kLightRegistry::eraseLightCollection(tLightCollections::iterator it) {
  // Lights still waiting as potential must not keep naming a renderable the registry forgot.
  kRenderableInstance* renderable = it->key();
  kLightCollection* collection = it->data();
  for (auto potential = collection->potentialLights.begin(); potential != collection->potentialLights.end(); ++potential)
    if (kInstanceCollection* lit = getInstanceCollection(*potential->key())) {
      auto entry = lit->potentialInstances.find(renderable);
      if (entry != lit->potentialInstances.end()) lit->potentialInstances.remove(entry);
    }
  delete collection;
  m_lightCollections.remove(it);
}

void kLightRegistry::addInstanceToLight(kLightInstance& light, kRenderableInstance& renderable) {
  if (carriesLightMappedBit(light) && carriesLightMappedBit(renderable)) return;
  // A light the registry does not hold could never be unpaired again; a type of no kind
  // has no limits to be counted against.
  if (lightIndexOf(light) == kLightCollection::NO_COLLECTION || getInstanceCollection(light) == nullptr) return;
  kLightCollection* collection = getLightCollection(renderable);
  if (collection == nullptr) {
    collection = new (kMemorySystem::whatHeap(this)) kLightCollection;
    if (collection == nullptr) return;
    if (m_lightCollections.insert(&renderable, collection) == m_lightCollections.end()) {
      delete collection;
      return;
    }
    onInstanceAddition(renderable);
  }
  kLightInstance* added = nullptr;
  kLightInstance* removed = nullptr;
  const bool active = collection->addLight(renderable, light, added, removed);
  addAndRemoveLights(renderable, added, removed);
  if (!active) addPotentialInstanceToLightCollection(light, renderable);
}

void kLightRegistry::addAndRemoveLights(kRenderableInstance& renderable, kLightInstance* added,
                                        kLightInstance* removed) {
  if (removed) {
    onInstanceFromLightRemoval(*removed, renderable);
    if (kInstanceCollection* lit = getInstanceCollection(*removed)) {
      auto it = lit->instances.find(&renderable);
      if (it != lit->instances.end()) lit->instances.remove(it);
      lit->potentialInstances.insert(&renderable, kEmptyType());
    }
  }
  if (added) {
    if (kInstanceCollection* lit = getInstanceCollection(*added)) {
      lit->instances.insert(&renderable, kEmptyType());
      auto it = lit->potentialInstances.find(&renderable);
      if (it != lit->potentialInstances.end()) lit->potentialInstances.remove(it);
    }
    onInstanceToLightAddition(*added, renderable);
  }
}

void kLightRegistry::addPotentialInstanceToLightCollection(kLightInstance& light, kRenderableInstance& renderable) {
  if (kInstanceCollection* lit = getInstanceCollection(light)) lit->potentialInstances.insert(&renderable, kEmptyType());
}

void kLightRegistry::removeInstanceFromLight(kLightInstance& light, kRenderableInstance& renderable) {
  if (carriesLightMappedBit(light) && carriesLightMappedBit(renderable)) return;
  unpair(light, renderable);
}

void kLightRegistry::unpair(kLightInstance& light, kRenderableInstance& renderable) {
  auto it = m_lightCollections.find(&renderable);
  if (it == m_lightCollections.end()) return;
  kLightCollection& collection = *it->data();
  // A light the renderable does not know has nothing to withdraw (the common case when a
  // moved renderable is tested against every light).
  if (!collection.isActive(light) && !collection.isPotential(light)) return;
  kLightInstance* added = nullptr;
  kLightInstance* removed = nullptr;
  collection.removeLight(renderable, light, added, removed);
  addAndRemoveLights(renderable, added, removed);
  if (kInstanceCollection* lit = getInstanceCollection(light)) {
    auto potential = lit->potentialInstances.find(&renderable);
    if (potential != lit->potentialInstances.end()) lit->potentialInstances.remove(potential);
  }
  // The notifications above may have changed the maps: look the collection up again.
  it = m_lightCollections.find(&renderable);
  if (it != m_lightCollections.end() && it->data()->isEmpty()) eraseLightCollection(it);
}

void kLightRegistry::removeInstance(kRenderableInstance& renderable) {
  if (kLightCollection* collection = getLightCollection(renderable)) {
    ktArray<kLightInstance*> lights;
    lights.reserve(kLightCollection::ACTIVE_SLOTS + collection->potentialLights.getCount());
    for (kLightInstance* light : collection->activeLights)
      if (light) lights.add(light);
    for (auto it = collection->potentialLights.rbegin(); it != collection->potentialLights.rend(); ++it)
      lights.add(it->key());
    // Pairs that the light-mapped rule would keep are undone too: the renderable goes.
    for (kLightInstance* light : lights) {
      if (getLightCollection(renderable) == nullptr) break;
      unpair(*light, renderable);
    }
    auto it = m_lightCollections.find(&renderable);
    if (it != m_lightCollections.end()) eraseLightCollection(it);
  }
  onInstanceRemoval(renderable);
}

void kLightRegistry::addLight(kLightInstance& light) {
  if (getInstanceCollection(light) == nullptr) {
    kInstanceCollection* lit = new (kMemorySystem::whatHeap(this)) kInstanceCollection;
    if (lit != nullptr && m_instanceCollections.insert(&light, lit) == m_instanceCollections.end()) {
      delete lit;
      lit = nullptr;
    }
    if (lit == nullptr) return;
  }
  onLightAddition(light);
  kLightElement* element = const_cast<kLightElement*>(light.getLightElement());
  if (element == nullptr) return;
  tElementInstances* instances = nullptr;
  auto it = m_elementLights.find(element);
  if (it != m_elementLights.end()) {
    instances = it->data();
  } else {
    instances = new (kMemorySystem::whatHeap(this)) tElementInstances;
    if (instances == nullptr) return;
    if (m_elementLights.insert(element, instances) == m_elementLights.end()) {
      delete instances;
      return;
    }
  }
  instances->insert(&light, kEmptyType());
}

void kLightRegistry::removeLight(kLightInstance& light) {
  kInstanceCollection* lit = getInstanceCollection(light);
  if (lit == nullptr) return;
  ktArray<kRenderableInstance*> renderables;
  renderables.reserve(lit->instances.getCount() + lit->potentialInstances.getCount());
  for (auto it = lit->instances.begin(); it != lit->instances.end(); ++it) renderables.add(it->key());
  for (auto it = lit->potentialInstances.begin(); it != lit->potentialInstances.end(); ++it)
    renderables.add(it->key());
  // The light-mapped rule would keep some pairs; the light goes, so none may stay.
  for (kRenderableInstance* renderable : renderables) unpair(light, *renderable);
  onLightRemoval(light);
  auto it = m_instanceCollections.find(&light);
  if (it != m_instanceCollections.end()) {
    delete it->data();
    m_instanceCollections.remove(it);
  }
  removeLightFromElementCollection(light);
}

void kLightRegistry::removeLightFromElementCollection(kLightInstance& light) {
  auto it = m_elementLights.find(const_cast<kLightElement*>(light.getLightElement()));
  if (it == m_elementLights.end()) return;
  tElementInstances& instances = *it->data();
  auto* pair = instances.find(&light);
  if (pair != instances.end()) instances.remove(pair);
  if (instances.getCount() == 0) {
    delete it->data();
    m_elementLights.remove(it);
  }
}

void kLightRegistry::updateLight(kLightInstance& light) { onLightUpdate(light); }
void kLightRegistry::activateInstance(kRenderableInstance& renderable) { onInstanceActivation(renderable); }
void kLightRegistry::updateInstance(kRenderableInstance& renderable) { onInstanceUpdate(renderable); }

// Views are walked by index so that one removing itself cannot skip past the end.
#define K_LIGHT_REGISTRY_NOTIFY(call)                                       \
  for (s32 viewIndex = 0; viewIndex < m_views.getCount(); ++viewIndex) m_views[viewIndex]->call

void kLightRegistry::onLightAddition(kLightInstance& light) {
  light.onAddition();
  K_LIGHT_REGISTRY_NOTIFY(onLightAddition(light));
}

void kLightRegistry::onLightRemoval(kLightInstance& light) {
  K_LIGHT_REGISTRY_NOTIFY(onLightRemoval(light));
  light.onRemoval();
}

void kLightRegistry::onLightUpdate(kLightInstance& light) { K_LIGHT_REGISTRY_NOTIFY(onLightUpdate(light)); }

void kLightRegistry::onInstanceActivation(kRenderableInstance& renderable) {
  K_LIGHT_REGISTRY_NOTIFY(onInstanceActivation(renderable));
}

void kLightRegistry::onInstanceAddition(kRenderableInstance& renderable) {
  K_LIGHT_REGISTRY_NOTIFY(onInstanceAddition(renderable));
}

void kLightRegistry::onInstanceRemoval(kRenderableInstance& renderable) {
  K_LIGHT_REGISTRY_NOTIFY(onInstanceRemoval(renderable));
}

void kLightRegistry::onInstanceUpdate(kRenderableInstance& renderable) {
  K_LIGHT_REGISTRY_NOTIFY(onInstanceUpdate(renderable));
}

void kLightRegistry::onInstanceToLightAddition(kLightInstance& light, kRenderableInstance& renderable) {
  light.onInstanceAddition(renderable);
  K_LIGHT_REGISTRY_NOTIFY(onInstanceToLightAddition(light, renderable));
}

void kLightRegistry::onInstanceFromLightRemoval(kLightInstance& light, kRenderableInstance& renderable) {
  K_LIGHT_REGISTRY_NOTIFY(onInstanceFromLightRemoval(light, renderable));
  light.onInstanceRemoval(renderable);
}

#undef K_LIGHT_REGISTRY_NOTIFY
