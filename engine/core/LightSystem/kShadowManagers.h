#pragma once
// The world's shadow managers, both registry views. The shadow-map manager is a placeholder
// task for renderers with shadow maps. The projected-shadow manager shares two projected
// shadow maps among the shadow casters nearest the viewers, fading each shadow in when it
// gets a map and out when it loses it; until its first shadow-casting light arrives it
// holds no maps and does nothing.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/LightSystem/kLightRegistry.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/TaskSystem/kManagedTask.h"
#include "engine/core/CameraSystem/kCameraParams.h"

class kSphere;
class kWorld;

class kShadowMapManager : public kManagedTask, public kABCRegistryView {
 public:
  const char* taskName() const override { return "kShadowMapManager"; }
  void onReset() override {}
  void onSetupStages() override {}
};

struct kShadowInstanceWeighted {
  kRenderableInstance* caster;
  kLightInstance* light;
  float weight;
};

// A caster and light pair.
struct kShadowedInstanceSort {
  kRenderableInstance* caster;
  kLightInstance* light;
  bool operator==(const kShadowedInstanceSort& other) const {
    return caster == other.caster && light == other.light;
  }
};

template <>
struct ktGenHash<kShadowedInstanceSort> {
  static u32 hash(const kShadowedInstanceSort& key);
};

struct kShadowedInstance {
  kRenderableInstance* caster = nullptr;
  kLightInstance* light = nullptr;
  // One of the manager's maps, or null.
  kProjectedShadow* map = nullptr;
  float fade = 0.0f;
  bool wanted = false;
};

class kProjectedShadowManager : public kABCRegistryView {
 public:
  static constexpr float PROJECTED_SHADOW_CAST_DISTANCE = 10000.0f;
  static constexpr s32 MAP_COUNT = 2;
  // Viewer positions weighed; further viewers are ignored.
  static constexpr s32 MAX_VIEWERS = 4;

  kProjectedShadowManager(kWorld& world, kLightRegistry& registry);
  ~kProjectedShadowManager() override;
  kProjectedShadowManager(const kProjectedShadowManager&) = delete;
  kProjectedShadowManager& operator=(const kProjectedShadowManager&) = delete;

  void onLightAddition(kLightInstance& light) override;
  void onLightRemoval(kLightInstance& light) override;
  void onInstanceActivation(kRenderableInstance& renderable) override;
  void onInstanceAddition(kRenderableInstance&) override {}
  void onInstanceRemoval(kRenderableInstance& renderable) override;
  void onInstanceUpdate(kRenderableInstance&) override {}

  void tick(float timeStep);
  void update(const kCameraParams& camera);

  bool areMapsAllocated() const { return m_mapsAllocated; }
  const ktArray<kProjectedShadow>& getMaps() const { return m_maps; }
  s32 getFreeMapCount() const { return m_freeMaps.getCount(); }
  const ktArray<kShadowInstanceWeighted>& getWeighted() const { return m_weighted; }
  // The pair's entry, or null.
  const kShadowedInstance* findShadowed(kRenderableInstance* caster, kLightInstance* light) const {
    auto it = m_shadowed.find(kShadowedInstanceSort{caster, light});
    return it == m_shadowed.end() ? nullptr : &it->data();
  }
  s32 getShadowedCount() const { return m_shadowed.getCount(); }
  // The caster and light pairs that hold or want a map.
  const ktHashMap<kShadowedInstanceSort, kShadowedInstance, 1, 31, 32>& getShadowed() const { return m_shadowed; }

  void distributeProjectedMaps();
  void updateProjectedFade(float timeStep);
  void renderProjectedInstance(kShadowedInstance& entry);
  // An orthographic camera from the light's side whose box encloses the sphere exactly.
  static kCameraParams getShadowCamera(const kUnitVectorF3& direction, const kSphere& sphere);
  static bool sortShadowedInstanceByWeight(const kShadowInstanceWeighted& a, const kShadowInstanceWeighted& b);

 private:
  kWorld& m_world;
  kLightRegistry& m_registry;
  ktArray<kProjectedShadow> m_maps;
  ktArray<kProjectedShadow*> m_freeMaps;
  ktArray<kShadowInstanceWeighted> m_weighted;
  ktHashMap<kRenderableInstance*, kRenderableInstance*, 1, 31, 32> m_casters;
  ktHashMap<kShadowedInstanceSort, kShadowedInstance, 1, 31, 32> m_shadowed;
  bool m_mapsAllocated = false;
};
