#pragma once
// What connects a world to its light registry. The light view turns committed transactions
// on lights and lit renderables into registry calls. The light manager, a time-sliced task
// and the registry's first view, queues the lights and renderables that changed, each once,
// and in every stage call pairs one renderable with every light by sphere distance and runs
// one light's world query with a light collector. Lighting thus follows a change some
// frames later, never at once.
#include "engine/core/StandardLibrary/kEmptyType.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/core/TaskSystem/kManagedTask.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/LightSystem/kLightRegistry.h"
#include "engine/core/WorldSystem/kABCSceneView.h"
#include "engine/core/WorldSystem/kABCSpatialQuery.h"

class kLightInstance;
class kRenderableInstance;
class kTransaction;
class kWorld;

class kLightView : public kABCSceneView {
 public:
  // Renderables take part in dynamic lighting with this property.
  static constexpr u32 LIT_PROPERTY = 0x4;
  // Lights with this property are left to others.
  static constexpr u32 IGNORED_LIGHT_PROPERTY = 0x800000;

  explicit kLightView(kLightRegistry& registry) : m_registry(registry) {}
  void onTransaction(const kTransaction& transaction) override;
  const char* taskName() const { return "kLightView"; }

 private:
  void processRenderable(kRenderableInstance& renderable, const kTransaction& transaction);

  kLightRegistry& m_registry;
};

// One light's world query: every active lit renderable whose sphere meets the light's.
class kLightCollector : public kABCSpatialQuery {
 public:
  kLightCollector(kLightRegistry& registry, kLightInstance& light);

  keOverlap intersects(const kSphere& sphere) const override;
  bool maskInstance(const kInstance& instance) const override;
  void onInstanceSelect(kInstance& instance, keOverlap overlap) override;

  const kVectorF3& getCentre() const { return m_centre; }
  float getRadius() const { return m_radius; }

 private:
  kVectorF3 m_centre;
  float m_radius;
  kLightRegistry& m_registry;
  kLightInstance& m_light;
};

class kLightManager : public kManagedTask, public kABCRegistryView {
 public:
  kLightManager(kWorld& world, kLightRegistry& registry);
  ~kLightManager() override;

  const char* taskName() const override { return "kLightManager"; }
  void onReset() override {}
  void onSetupStages() override;

  void onLightAddition(kLightInstance& light) override;
  void onLightRemoval(kLightInstance& light) override;
  void onLightUpdate(kLightInstance& light) override;
  void onInstanceActivation(kRenderableInstance& renderable) override;
  void onInstanceRemoval(kRenderableInstance& renderable) override;
  void onInstanceUpdate(kRenderableInstance& renderable) override;

  // One renderable against every light, then one light's query.
  eStageResult processInstances();

  s32 getLightCount() const { return m_lights.getCount(); }
  s32 getPendingRenderableCount() const { return m_pendingRenderables.getCount(); }
  s32 getPendingLightCount() const { return m_pendingLights.getCount(); }
  bool isPending(kRenderableInstance& renderable) const { return m_pendingRenderableSet.exists(&renderable); }
  bool isPending(kLightInstance& light) const { return m_pendingLightSet.exists(&light); }

 private:
  // True when a renderable was taken off the queue.
  bool processRenderables();
  void queueLight(kLightInstance& light);
  void queueRenderable(kRenderableInstance& renderable);

  kWorld& m_world;
  kLightRegistry& m_registry;
  ktHashMap<kLightInstance*, kEmptyType, 1, 31, 32> m_lights;
  ktHashMap<kRenderableInstance*, kEmptyType, 0, 31> m_pendingRenderableSet;
  ktLinkedList<kRenderableInstance*> m_pendingRenderables;
  ktHashMap<kLightInstance*, kEmptyType, 0, 31> m_pendingLightSet;
  ktLinkedList<kLightInstance*> m_pendingLights;
};
