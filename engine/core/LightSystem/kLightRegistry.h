#pragma once
// The bookkeeping of dynamic lighting in one world: which lights light which renderables
// (at most one ambient, one directional and four point or spot lights each), which further
// lights would light them if there were room, and which instances each light element has.
// It searches no space itself: the light manager tells it which light reaches which
// renderable, and it ranks competing lights by their influence. Every change is announced
// to its views in the order they were added.
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktLitePool.h"
#include "engine/core/StandardLibrary/kEmptyType.h"
#include "platform/types.h"

class kLightElement;
class kLightInstance;
class kRenderableInstance;

// How much a light lights a renderable at `position`; 0 for a light of no known type, and
// where the geometry leaves no direction to judge by (a zero radius, the apex of a cone).
float calculateLightInfluence(const kLightDesc& desc, const kTransform& light, const kVectorF3& position);

// Hears every change of a registry; every operation does nothing by default.
class kABCRegistryView {
 public:
  virtual ~kABCRegistryView() {}
  virtual void onLightAddition(kLightInstance&) {}
  virtual void onLightRemoval(kLightInstance&) {}
  virtual void onLightUpdate(kLightInstance&) {}
  virtual void onInstanceActivation(kRenderableInstance&) {}
  virtual void onInstanceAddition(kRenderableInstance&) {}
  virtual void onInstanceRemoval(kRenderableInstance&) {}
  virtual void onInstanceUpdate(kRenderableInstance&) {}
  virtual void onInstanceToLightAddition(kLightInstance&, kRenderableInstance&) {}
  virtual void onInstanceFromLightRemoval(kLightInstance&, kRenderableInstance&) {}
};

// The lights of one renderable: the active ones in six slots and the potential ones that
// lost the competition.
class kLightCollection {
 public:
  // Spot lights share the point lights' index; a type outside 0..3 has none.
  static constexpr s32 COLLECTION_COUNT = 4;
  static constexpr s32 ACTIVE_SLOTS = 6;
  static constexpr s32 NO_COLLECTION = -1;
  static const u32 s_maxTotalLights[COLLECTION_COUNT];
  static const u32 s_maxLightMappedLights[COLLECTION_COUNT];

  typedef ktHashMap<kLightInstance*, kEmptyType, 1, 31, 32> tPotentialLights;

  kLightCollection();
  kLightCollection(const kLightCollection&) = delete;
  kLightCollection& operator=(const kLightCollection&) = delete;

  // The collection index of a light type, or NO_COLLECTION.
  static s32 collectionIndex(s32 type);

  // Offers a light that reaches the renderable, or re-ranks one already active. `added`
  // names the light that entered the active slots, `removed` the one that left them. True
  // when the offered light is (or stays) active.
  bool addLight(kRenderableInstance& renderable, kLightInstance& light, kLightInstance*& added,
                kLightInstance*& removed);
  // Withdraws a light; a potential light may be promoted in its place.
  bool removeLight(kRenderableInstance& renderable, kLightInstance& light, kLightInstance*& added,
                   kLightInstance*& removed);
  // The slot of the active light of collection `index` with the least influence at
  // `position` (ties keep the earlier slot), or one past the last slot.
  kLightInstance** findLightWithLeastInfluence(s32 index, const kVectorF3& position, bool skipLightMapped,
                                               float& influence);
  // The potential light of collection `index` with the most influence (ties keep the newer
  // entry), or rend().
  tPotentialLights::reverse_iterator findPotentialLightWithMostInfluence(s32 index, const kVectorF3& position,
                                                                         bool skipLightMapped, float& influence);

  bool isActive(const kLightInstance& light) const;
  bool isPotential(kLightInstance& light) const { return potentialLights.exists(&light); }
  // True when every counter is 0.
  bool isEmpty() const;

  kLightInstance* activeLights[ACTIVE_SLOTS];
  tPotentialLights potentialLights;
  s8 lightCount[COLLECTION_COUNT];
  s8 lightMappedCount[COLLECTION_COUNT];

 private:
  void applyRemoved(kLightInstance& light, bool mapped, bool keepPotential);
  void applyAdded(kLightInstance& light, bool mapped);
};

// The renderables one light lights, and those for which it is only potential.
class kInstanceCollection {
 public:
  typedef ktHashMap<kRenderableInstance*, kEmptyType, 1, 61, 32> tInstances;

  kInstanceCollection() = default;
  kInstanceCollection(const kInstanceCollection&) = delete;
  kInstanceCollection& operator=(const kInstanceCollection&) = delete;

  const tInstances& getInstances() const { return instances; }
  const tInstances& getPotentialInstances() const { return potentialInstances; }

  tInstances instances;
  tInstances potentialInstances;
};

class kLightRegistry {
 public:
  typedef ktHashMap<kRenderableInstance*, kLightCollection*, 1, 239, 128> tLightCollections;
  typedef ktHashMap<kLightInstance*, kInstanceCollection*, 1, 31, 32> tInstanceCollections;
  typedef ktArrayMap<kLightInstance*, kEmptyType> tElementInstances;
  typedef ktHashMap<kLightElement*, tElementInstances*, 1, 31, 32> tElementLights;

  kLightRegistry() = default;
  // Frees every collection; the views are not told.
  ~kLightRegistry();
  kLightRegistry(const kLightRegistry&) = delete;
  kLightRegistry& operator=(const kLightRegistry&) = delete;

  void addView(kABCRegistryView& view);
  // Every occurrence goes; the others keep their order.
  void removeView(kABCRegistryView& view);

  // Always announces the light, also one already known.
  void addLight(kLightInstance& light);
  // Unpairs the light from every renderable first; nothing for an unknown light.
  void removeLight(kLightInstance& light);
  void updateLight(kLightInstance& light);

  void activateInstance(kRenderableInstance& renderable);
  void updateInstance(kRenderableInstance& renderable);
  // Unpairs the renderable from every light; always announces the removal.
  void removeInstance(kRenderableInstance& renderable);

  void addInstanceToLight(kLightInstance& light, kRenderableInstance& renderable);
  void removeInstanceFromLight(kLightInstance& light, kRenderableInstance& renderable);

  kInstanceCollection* getInstanceCollection(kLightInstance& light) const;
  kLightCollection* getLightCollection(kRenderableInstance& renderable) const;

  const tLightCollections& getLightCollections() const { return m_lightCollections; }
  const tInstanceCollections& getInstanceCollections() const { return m_instanceCollections; }
  // The element's instances in address order, or null.
  const tElementInstances* getElementLights(kLightElement& element) const;
  const ktArray<kABCRegistryView*>& getViews() const { return m_views; }

 private:
  void addAndRemoveLights(kRenderableInstance& renderable, kLightInstance* added, kLightInstance* removed);
  void addPotentialInstanceToLightCollection(kLightInstance& light, kRenderableInstance& renderable);
  void removeLightFromElementCollection(kLightInstance& light);
  void eraseLightCollection(tLightCollections::iterator it);
  // Withdraws the light from the renderable whatever their light-mapped bits.
  void unpair(kLightInstance& light, kRenderableInstance& renderable);

  void onLightAddition(kLightInstance& light);
  void onLightRemoval(kLightInstance& light);
  void onLightUpdate(kLightInstance& light);
  void onInstanceActivation(kRenderableInstance& renderable);
  void onInstanceAddition(kRenderableInstance& renderable);
  void onInstanceRemoval(kRenderableInstance& renderable);
  void onInstanceUpdate(kRenderableInstance& renderable);
  void onInstanceToLightAddition(kLightInstance& light, kRenderableInstance& renderable);
  void onInstanceFromLightRemoval(kLightInstance& light, kRenderableInstance& renderable);

  tLightCollections m_lightCollections;
  tInstanceCollections m_instanceCollections;
  tElementLights m_elementLights;
  ktArray<kABCRegistryView*> m_views;
};
