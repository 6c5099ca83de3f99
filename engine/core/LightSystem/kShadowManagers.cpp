#include "engine/core/LightSystem/kShadowManagers.h"

#include <cstdint>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

u32 ktGenHash<kShadowedInstanceSort>::hash(const kShadowedInstanceSort& key) {
  const u32 caster = static_cast<u32>(reinterpret_cast<uintptr_t>(key.caster)) & 0xFFFFu;
  const u32 light = static_cast<u32>(reinterpret_cast<uintptr_t>(key.light)) & 0xFFFFu;
  return (caster << 16) | light;
}

namespace {

bool castsProjectedShadow(kLightInstance& light) {
  if (light.getElement() == nullptr || !light.castsShadows()) return false;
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

// The sharing of the maps among casters, their fades and their drawing come with the
// projected shadows' renderer side; until then a manager keeps only its bookkeeping.
void kProjectedShadowManager::tick(float) {}
void kProjectedShadowManager::update(const kCameraParams&) {}
