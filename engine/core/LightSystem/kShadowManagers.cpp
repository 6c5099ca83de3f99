#include "engine/core/LightSystem/kShadowManagers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kSphere.h"
#include "engine/core/StandardLibrary/kAlgorithm.h"
#include "engine/core/WorldSystem/kPebble.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/core/WorldSystem/kWorld.h"

u32 ktGenHash<kShadowedInstanceSort>::hash(const kShadowedInstanceSort& key) {
  const u32 caster = static_cast<u32>(reinterpret_cast<uintptr_t>(key.caster)) & 0xFFFFu;
  const u32 light = static_cast<u32>(reinterpret_cast<uintptr_t>(key.light)) & 0xFFFFu;
  return (caster << 16) | light;
}

namespace {

bool castsProjectedShadow(kLightInstance& light) {
  if (!light.castsShadows()) return false;
  const s32 type = light.getLightDesc().type;
  return type == eLightDirectional || type == eLightPoint || type == eLightSpot;
}

}  // namespace

kProjectedShadowManager::kProjectedShadowManager(kWorld& world, kLightRegistry& registry)
    : m_world(world), m_registry(registry) {}

kProjectedShadowManager::~kProjectedShadowManager() {
  for (const kProjectedShadow& map : m_maps)
    if (map.isValid()) kRenderer::get().destroyProjectedShadow(map);
}

void kProjectedShadowManager::onLightAddition(kLightInstance& light) {
  if (!castsProjectedShadow(light) || m_mapsAllocated) return;
  m_mapsAllocated = true;
  // Two maps at the best quality; the free list holds pointers into m_maps, so it is
  // filled only once m_maps has stopped growing.
  m_maps.reserve(2);
  for (s32 i = 0; i < 2; ++i) m_maps.add(kRenderer::get().createProjectedShadow(static_cast<keShadowQuality>(0)));
  for (s32 i = 0; i < m_maps.getCount(); ++i) m_freeMaps.add(&m_maps[i]);
}

void kProjectedShadowManager::onLightRemoval(kLightInstance& light) {
  if (!castsProjectedShadow(light)) return;
  for (auto it = m_shadowed.begin(); it != m_shadowed.end();) {
    auto next = it;
    ++next;
    if (it->data().light == &light) {
      if (it->data().map) m_freeMaps.add(it->data().map);
      m_shadowed.remove(it);
    }
    it = next;
  }
}

void kProjectedShadowManager::onInstanceActivation(kRenderableInstance& renderable) {
  if (!renderable.getPropertyMask().testFlag(kInstance::ePropertyProjectedShadowCaster)) return;
  m_casters[&renderable].data() = &renderable;
}

void kProjectedShadowManager::onInstanceRemoval(kRenderableInstance& renderable) {
  auto caster = m_casters.find(&renderable);
  if (caster != m_casters.end()) m_casters.remove(caster);
  for (auto it = m_shadowed.begin(); it != m_shadowed.end();) {
    auto next = it;
    ++next;
    if (it->data().caster == &renderable) {
      if (it->data().map) m_freeMaps.add(it->data().map);
      m_shadowed.remove(it);
    }
    it = next;
  }
}

void kProjectedShadowManager::tick(float timeStep) {
  if (!m_mapsAllocated) return;
  distributeProjectedMaps();
  updateProjectedFade(timeStep);
}

void kProjectedShadowManager::update(const kCameraParams&) {
  if (!m_mapsAllocated) return;
  for (auto it = m_shadowed.rbegin(); it != m_shadowed.rend(); ++it)
    if (it->data().map) renderProjectedInstance(it->data());
}

bool kProjectedShadowManager::sortShadowedInstanceByWeight(const kShadowInstanceWeighted& a,
                                                           const kShadowInstanceWeighted& b) {
  return a.weight < b.weight;
}

void kProjectedShadowManager::distributeProjectedMaps() {
  const bool crowded = m_casters.getCount() > 2;
  kVectorF3 viewers[MAX_VIEWERS];
  s32 viewerCount = 0;
  if (crowded) {
    // Further viewers are not weighed.
    const s32 count = m_world.getViewerCount();
    for (s32 i = 0; i < count && viewerCount < MAX_VIEWERS; ++i)
      if (const kPebble* pebble = m_world.getViewerPebble(i)) viewers[viewerCount++] = pebble->getPosition();
  }
  m_weighted.setCount(0);
  m_weighted.reserve(m_casters.getCount());
  // Newest first, as every walk of the casters and entries goes.
  for (auto it = m_casters.rbegin(); it != m_casters.rend(); ++it) {
    kRenderableInstance* caster = it->data();
    if (!caster->isActive() || !caster->getPropertyMask().testFlag(kInstance::ePropertyVisible)) continue;
    float weight = 0.0f;
    if (crowded) {
      const kVectorF3& at = caster->getTransform().getTranslate();
      for (s32 v = 0; v < viewerCount; ++v) {
        const float dx = at.x - viewers[v].x, dy = at.y - viewers[v].y, dz = at.z - viewers[v].z;
        weight += std::sqrt(dx * dx + dy * dy + dz * dz);
      }
    }
    kLightCollection* lights = m_registry.getLightCollection(*caster);
    if (!lights) continue;
    for (kLightInstance* light : lights->activeLights)
      if (light && light->getLightElement() && light->getLightDesc().type == eLightDirectional)
        m_weighted.add(kShadowInstanceWeighted{caster, light, weight});
  }
  if (crowded) kAlgorithm::bubbleSort(m_weighted, &kProjectedShadowManager::sortShadowedInstanceByWeight);
  for (auto it = m_shadowed.begin(); it != m_shadowed.end(); ++it) it->data().wanted = false;
  s32 remaining = MAP_COUNT;
  for (const kShadowInstanceWeighted& item : m_weighted) {
    const kShadowedInstanceSort key{item.caster, item.light};
    auto entry = m_shadowed.find(key);
    if (remaining == 0) {
      if (entry != m_shadowed.end()) entry->data().wanted = false;
      continue;
    }
    --remaining;
    if (entry != m_shadowed.end()) {
      entry->data().wanted = true;
    } else {
      kShadowedInstance wanted;
      wanted.caster = item.caster;
      wanted.light = item.light;
      wanted.wanted = true;
      m_shadowed.insert(key, wanted);
    }
  }
}

void kProjectedShadowManager::updateProjectedFade(float timeStep) {
  // Newest first: a map given back this tick goes to a waiting entry only on the next.
  for (auto it = m_shadowed.rbegin(); it != m_shadowed.rend();) {
    auto next = it;
    ++next;
    kShadowedInstance& entry = it->data();
    if (entry.wanted) {
      if (!entry.map && m_freeMaps.getCount() > 0) {
        entry.map = m_freeMaps[m_freeMaps.getCount() - 1];
        m_freeMaps.setCount(m_freeMaps.getCount() - 1);
        const kLight& light = entry.light->getLight();
        if (entry.map->isValid() && light.isValid()) entry.map->getObject()->setLight(*light.getObject());
        entry.fade = 0.0f;
      }
      if (entry.map) entry.fade = std::min(1.0f, entry.fade + timeStep);
    } else {
      const float fade = std::max(0.0f, entry.fade - timeStep);
      if (fade == 0.0f) {
        if (entry.map) m_freeMaps.add(entry.map);
        m_shadowed.remove(it);
      } else {
        entry.fade = fade;
      }
    }
    it = next;
  }
}

kCameraParams kProjectedShadowManager::getShadowCamera(const kUnitVectorF3& direction, const kSphere& sphere) {
  const kVectorF3& c = sphere.getCentre();
  const float r = sphere.getRadius();
  const kVectorF3 d = direction;
  const kVectorF3 position(c.x - r * d.x, c.y - r * d.y, c.z - r * d.z);
  const kUnitVectorF3 up = std::fabs(d.z) > 0.5f ? kUnitVectorF3(kMathUnitY) : kUnitVectorF3(kMathUnitZ);
  return kCameraParams(position, kVectorF3(c.x, c.y, c.z), up, 0.0f, 2.0f * r, 2.0f * r, 1.0f, kViewport::FULLSCREEN,
                       kCameraParams::PROJECTION_ORTHOGRAPHIC);
}

void kProjectedShadowManager::renderProjectedInstance(kShadowedInstance& entry) {
  if (!m_registry.getInstanceCollection(*entry.light)) return;
  const kTransform& transform = entry.caster->getTransform();
  const kSphere sphere(transform.getTranslate(), entry.caster->getBoundingRadius());
  const kCameraParams camera = getShadowCamera(entry.light->getDirection(), sphere);
  kFrustum frustum;
  camera.getFrustum(frustum);
  kRenderer renderer = kRenderer::get();
  const bool valid = renderer.isValid() && entry.map && entry.map->isValid();
  if (valid) renderer->startProjectedShadowRender(*entry.map->getObject(), camera, sphere, entry.fade);
  entry.caster->render(frustum, false);
  if (renderer.isValid()) renderer->endProjectedShadowRender();
  if (valid) renderer->startProjectedShadowApply(*entry.map->getObject(), camera);
  const s32 fog = m_world.getFogType();
  m_world.setFogType(kWorld::eFogNone);
  m_world.render(frustum, kInstance::ePropertyProjectedShadowReceiver | kInstance::ePropertyVisible, 0);
  m_world.setFogType(fog);
  if (renderer.isValid()) renderer->endProjectedShadowApply();
}
