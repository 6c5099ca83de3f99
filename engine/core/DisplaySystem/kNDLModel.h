#pragma once
// One drawable instance of a model data. It owns one geometry instance per geometry data;
// every instance shares its data's kit geometry and binds its own world transform, skin,
// property and effect state onto it just before it is drawn. Geometries with the same data
// state, skinning and covering groups share one property state (a sharing class), so an
// override is applied once per class and the render pass sets a state up once per chain.
#include "engine/core/DisplaySystem/kNDLBaseObject.h"
#include "engine/core/DisplaySystem/kNDLPropertyState.h"
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "engine/core/Math/kAABB.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/StandardLibrary/ktFixedArray.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTriBasedGeom.h"

class kNDLGeometryData;
class kNDLGeometryGroup;
class kNDLLight;
class kNDLModelData;

// Something that could hide other geometry; this console culls no occluded geometry.
class kNDLOccluder {
 public:
  virtual ~kNDLOccluder() = default;
  virtual bool isNDLOccluderParent() const { return false; }
};

// The lights and effects of one geometry instance.
class kNDLEffectState : public kNDLBaseObject {
 public:
  explicit kNDLEffectState(NiDynamicEffectState* state) : m_spState(state) {}
  NiDynamicEffectState* getState() const { return m_spState; }
  // Lights call it when they change; nothing is cached on this console.
  void updateEffectCache(kNDLPropertyState*) {}

 private:
  NiDynamicEffectStatePtr m_spState;
};

class kNDLGeometry : public kNDLOccluder, public kNDLBaseObject {
 public:
  // statesFromModel: the owning model assigns the property state; otherwise the geometry
  // makes its own from the data's.
  kNDLGeometry(const kNDLGeometryData& data, bool statesFromModel, kNDLOccluder* occluder);
  ~kNDLGeometry() override;
  kNDLGeometry(const kNDLGeometry&) = delete;
  kNDLGeometry& operator=(const kNDLGeometry&) = delete;

  const kAABB& calcOcclusionBounds() const { return m_bounds; }
  const NiTransform& calcOcclusionTransform() const { return m_worldTransform; }
  // The given box of bone positions grown by the data's skinned margin on every side.
  void calculateSkinnedBounds(const kAABB& box);

  // Takes a property state (not owned) and refreshes the cached kit state and glow flag.
  void setPropertyState(kNDLPropertyState* state);
  void refreshState();

  NiTriBasedGeom* getNiGeometry() const { return m_pGeometry; }
  const kNDLGeometryData& getData() const { return *m_pData; }
  u32 getAlphaLayer() const { return m_alphaLayer; }
  void setAlphaLayer(u32 layer) { m_alphaLayer = layer; }
  const NiTransform& getWorldTransform() const { return m_worldTransform; }
  void setWorldTransform(const NiTransform& t);
  const NiTransform& getSkinRootTransform() const { return m_skinRootTransform; }
  void setSkinRootTransform(const NiTransform& t) { m_skinRootTransform = t; }
  const NiPoint3& getBoundCentre() const { return m_boundCentre; }
  const kAABB& getBounds() const { return m_bounds; }
  f32 getRadius() const { return m_radius; }
  NiSkinInstance* getSkinInstance() const { return m_spSkinInstance; }
  NiTextureEffect* getEnvironmentMap() const { return m_spEnvironmentMap; }
  kNDLPropertyState* getPropertyState() const { return m_pPropertyState; }
  NiPropertyState* getNiPropertyState() const { return m_pNiPropertyState; }
  kNDLEffectState* getEffectState() const { return m_pEffectState; }
  bool isGlowing() const { return m_glow; }
  kNDLGeometry* getNextSharing() const { return m_pNextSharing; }
  void setNextSharing(kNDLGeometry* next) { m_pNextSharing = next; }

 private:
  NiTriBasedGeom* m_pGeometry;
  u32 m_alphaLayer = 0;
  NiTransform m_worldTransform;
  NiPoint3 m_boundCentre;
  NiTransform m_skinRootTransform;
  kAABB m_bounds;
  f32 m_radius = 0.0f;
  NiPointer<NiSkinInstance> m_spSkinInstance;
  NiPointer<NiTextureEffect> m_spEnvironmentMap;
  kNDLPropertyState* m_pPropertyState = nullptr;
  NiPropertyState* m_pNiPropertyState = nullptr;
  kNDLEffectState* m_pEffectState = nullptr;
  bool m_glow = false;
  kNDLGeometry* m_pNextSharing = nullptr;
  const kNDLGeometryData* m_pData;
  bool m_statesFromModel;
};

class kNDLModel : public kNDLOccluder, public kABCModel, public kNDLBaseObject {
 public:
  explicit kNDLModel(const kNDLModelData& data);
  // Groups should be gone first; any still registered are detached (and reported in debug
  // builds).
  ~kNDLModel() override;
  kNDLModel(const kNDLModel&) = delete;
  kNDLModel& operator=(const kNDLModel&) = delete;

  // The kit form of a transform: the quaternion's rotation matrix, the translation and the scale.
  static NiTransform toNiTransform(const kTransform& t);

  void setWorldTransform(const kTransform& world) override;
  void setLocalTransforms(const ktBuffer<kTransform, 16>& transforms) override;
  // The per-frame placement from bones: skin bone indices run on across skinned geometries,
  // rigid indices across rigid ones. A geometry whose index, bone or local transform is
  // missing keeps its previous placement.
  void updateBones(const kTransform& world, const ktBuffer<kTransform, 16>& bones, const ktBuffer<u8, 16>& skinIndices,
                   const ktBuffer<u8, 16>& rigidIndices) override;
  // The display light joins (leaves) the effect states of this model's geometries.
  void addLight(kABCLight& light) override;
  void removeLight(kABCLight& light) override;
  void setLightMap(kABCTextureData& texture, u32 index, const ktFixedArray<kTextureTransform, 3>& transforms,
                   bool threeMaps) override;
  void removeLightMaps() override;
  void setFade(float fade) override;
  void setUseOcclusionCulling(bool) override {}
  void setAlphaLayer(u32 layer) override;

  void addGroup(kNDLGeometryGroup& group);
  void removeGroup(kNDLGeometryGroup& group);
  // Partitions the geometries into sharing classes; overrides survive (each new state is
  // copied from the geometry's previous one).
  void updateGroups();

  // Kept by the display light, so that whichever of the two goes first leaves the other.
  void onLightAttached(kNDLLight& light);
  void onLightDetached(kNDLLight& light);
  const ktArray<kNDLLight*>& getLights() const { return m_lights; }

  const kTransform& getWorldTransform() const { return m_worldTransform; }
  const kNDLModelData& getData() const { return *m_pData; }
  const ktArray<kNDLGeometry*>& getGeometries() const { return m_geometries; }
  const ktArray<kNDLGeometryGroup*>& getGroups() const { return m_groups; }
  const ktArray<kNDLGeometry*>& getStateLeaders() const { return m_stateLeaders; }
  const ktArray<kNDLPropertyState*>& getPropertyStates() const { return m_propertyStates; }
  f32 getFade() const { return m_fade; }
  bool hasUniqueStates() const { return m_uniqueStates; }

 private:
  kTransform m_worldTransform;
  const kNDLModelData* m_pData;
  ktArray<NiTransform> m_localTransforms;
  ktArray<kNDLGeometry*> m_geometries;
  ktArray<kNDLGeometryGroup*> m_groups;
  ktArray<kNDLGeometry*> m_stateLeaders;
  ktArray<kNDLPropertyState*> m_propertyStates;
  ktArray<kNDLLight*> m_lights;
  f32 m_fade = 1.0f;
  bool m_uniqueStates = false;
};
