#include "main/aSampleLight.h"

#include <map>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/LightSystem/kLightRegistry.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "platform/os/os.h"

namespace {

// What each light lit when last told, by light.
std::map<const kLightInstance*, int> g_sampleLitCounts;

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
  kCameraParams camera;
  if (level.getLevelCamera(camera, 0)) lights->update(camera);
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

void sampleLightsUnloading() { g_sampleLitCounts.clear(); }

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
