#include "main/aSampleLight.h"

#include <map>
#include <utility>

#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/LightSystem/kLightRegistry.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/LightSystem/kShadowManagers.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "platform/os/os.h"

namespace {

// What each light lit when last told, by light.
std::map<const kLightInstance*, int> g_sampleLitCounts;

// Each projected-shadow entry's map and fade when last polled, by caster and light.
struct tSampleShadow {
  bool mapped = false;
  float fade = 0.0f;
  kVectorF3 caster;
};
std::map<std::pair<const void*, const void*>, tSampleShadow> g_sampleShadows;

void sampleShadowReport(const char* what, const kVectorF3& at) {
  OSReport("[shadow] %s: caster at (%.2f, %.2f, %.2f)\n", what, static_cast<double>(at.x), static_cast<double>(at.y),
           static_cast<double>(at.z));
}

// Each map the projected-shadow manager gave or took back since the last poll, and each
// shadow that finished fading in.
void sampleShadowsPolled(const kLightComponent& lights) {
  const kProjectedShadowManager* manager = lights.getProjectedShadowManager();
  std::map<std::pair<const void*, const void*>, tSampleShadow> now;
  if (manager != nullptr) {
    for (const auto& node : manager->getShadowed()) {
      const kShadowedInstance& entry = node.data();
      now[{entry.caster, entry.light}] = {entry.map != nullptr, entry.fade, entry.caster->getTransform().getTranslate()};
    }
  }
  for (const auto& [key, shadow] : now) {
    auto was = g_sampleShadows.find(key);
    const bool had = was != g_sampleShadows.end() && was->second.mapped;
    if (shadow.mapped && !had) sampleShadowReport("map given", shadow.caster);
    if (shadow.mapped && shadow.fade == 1.0f && (was == g_sampleShadows.end() || was->second.fade < 1.0f))
      sampleShadowReport("faded in", shadow.caster);
  }
  for (const auto& [key, shadow] : g_sampleShadows) {
    auto still = now.find(key);
    if (shadow.mapped && (still == now.end() || !still->second.mapped)) sampleShadowReport("map taken back", shadow.caster);
  }
  g_sampleShadows = std::move(now);
}

const char* sampleLightKind(s32 type) {
  switch (type) {
    case eLightAmbient:
      return "ambient";
    case eLightDirectional:
      return "directional";
    case eLightPoint:
      return "point";
    case eLightSpot:
      return "spot";
    default:
      return "unknown";
  }
}

}  // namespace

void sampleLightsRendered(kGameLevel& level) {
  kWorld* world = level.getWorld();
  kLightComponent* lights = world != nullptr ? world->getWorldComponent<kLightSystem>() : nullptr;
  if (lights == nullptr) return;
  sampleShadowsPolled(*lights);
  kLightRegistry* registry = lights->getRegistry();
  if (registry == nullptr) return;
  ktArray<kInstance*> instances;
  world->getInstances(instances);
  for (kInstance* instance : instances) {
    if (&instance->typeinfo() != &kLightInstance::s_typeinfo || instance->getElement() == nullptr) continue;
    auto* light = static_cast<kLightInstance*>(instance);
    const kInstanceCollection* lit = registry->getInstanceCollection(*light);
    const int count = lit != nullptr ? lit->getInstances().getCount() : 0;
    auto known = g_sampleLitCounts.find(light);
    if (known != g_sampleLitCounts.end() && known->second == count) continue;
    if (known == g_sampleLitCounts.end() && count == 0) {
      g_sampleLitCounts[light] = 0;
      continue;
    }
    g_sampleLitCounts[light] = count;
    const kVectorF3& at = light->getPosition();
    OSReport("light: the %s light at (%g, %g, %g) lights %d renderables\n", sampleLightKind(light->getLightDesc().type),
             static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z), count);
  }
}

void sampleLightsUnloading() {
  g_sampleLitCounts.clear();
  g_sampleShadows.clear();
}

kLightInstance* sampleNearestPointLight(kWorld& world, float x, float y, float z) {
  ktArray<kInstance*> instances;
  world.getInstances(instances);
  kLightInstance* nearest = nullptr;
  float best = 0.0f;
  for (kInstance* instance : instances) {
    if (&instance->typeinfo() != &kLightInstance::s_typeinfo || instance->getElement() == nullptr) continue;
    auto* light = static_cast<kLightInstance*>(instance);
    if (light->getLightDesc().type != eLightPoint) continue;
    const float d = (light->getPosition() - kVectorF3(x, y, z)).squaredLength();
    if (nearest == nullptr || d < best) {
      nearest = light;
      best = d;
    }
  }
  return nearest;
}
