#pragma once
// One geometry of a model data: the kit triangle geometry with its vertex data, optional
// skin, pooled or private render properties, effect state, bounds and reflection plane.
// Loaded from a NIF stream's objects, or built from a kGeometryDesc whose vertices,
// triangles, colours, coordinates and textures arrive between lock and unlock: the first
// unlock builds the kit geometry from what was given; later edits write the kit arrays in
// place (and, for dynamic geometry, tell the kit which arrays changed).
#include "engine/core/DisplaySystem/kNDLBaseObject.h"
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "engine/core/Math/kAABB.h"
#include "engine/core/Math/kPlane.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/main/NiTriBasedGeom.h"

class kGeometryDesc;
class kNDLPropertyPool;

class kNDLGeometryData : public kNDLBaseObject {
 public:
  enum keFlags : u8 { eLocked = 0x80, eDynamic = 0x40, eNotBuilt = 0x20, ePooledState = 0x10 };
  static constexpr f32 SKINNED_BOUNDS_MARGIN = 2.0f;

  explicit kNDLGeometryData(kNDLPropertyPool& pool);
  virtual ~kNDLGeometryData();
  kNDLGeometryData(const kNDLGeometryData&) = delete;
  kNDLGeometryData& operator=(const kNDLGeometryData&) = delete;

  // A geometry found in a model stream, with its skin when it has one; false without one.
  bool load(NiTriBasedGeom* geometry, NiSkinData* skinData, NiSkinPartition* skinPartition);
  // The render properties of a procedural geometry; the geometry itself comes at unlock.
  bool create(const kGeometryDesc& desc);
  void lock() { m_flags |= eLocked; }
  void unlock(bool recalculateNormals);
  // Before building they replace what is pending; afterwards they overwrite the built arrays
  // from the start, as far as those reach (a set of coordinates that was not built is left).
  void setVertices(const ktBuffer<kVectorF3, 16>& vertices);
  void setTriangles(const ktBuffer<kTriangleI3, 16>& triangles);
  void setColours(const ktBuffer<kColour, 16>& colours);
  void setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& coords);
  void setTextureMap(kABCTextureData& texture, keTextureMap map, u32 set);
  void precacheGeometry() {}
  void generateAxisBounds();
  void generateReflectionPlane();

  // The kit texturing slot a texture map fills.
  static u32 toNiMapSlot(keTextureMap map);
  // A new map for a kit slot: a bump map (luminance scale 1, offset 0, matrix 0.5 on the
  // diagonal) for the bump slot, a parallax map (offset 0.05) for the parallax slot, a plain
  // map otherwise. Null when it cannot be had.
  static NiTexturingProperty::Map* makeMap(u32 slot, NiTexture* texture, u32 set, NiTexturingProperty::ClampMode clamp,
                                           NiTexturingProperty::FilterMode filter, const NiMemObject* owner);

  NiTriBasedGeom* getGeometry() const { return m_spGeometry; }
  NiSkinData* getSkinData() const { return m_spSkinData; }
  NiSkinPartition* getSkinPartition() const { return m_spSkinPartition; }
  NiPropertyState* getPropertyState() const { return m_spPropertyState; }
  NiDynamicEffectState* getEffectState() const { return m_spEffectState; }
  NiTextureEffect* getEnvironmentMap() const { return m_spEnvironmentMap; }
  const kAABB& getAxisBounds() const { return m_bounds; }
  f32 getRadius() const { return m_radius; }
  f32 getSkinnedBoundsMargin() const { return m_skinnedMargin; }
  const kPlane& getReflectionPlane() const { return m_reflectionPlane; }
  u8 getFlags() const { return m_flags; }
  // Pending (not yet built) data, for the building unlock.
  u32 getPendingVertexCount() const { return m_vertices.getCount(); }
  s32 getPendingUVSetCount() const { return m_uvSets.getCount(); }
  s32 getPendingTextureMapCount() const { return m_textureMaps.getCount(); }

 private:
  struct tPendingMap {
    kABCTextureData* texture;
    keTextureMap map;
    u32 set;
  };
  void build();
  void freePending();
  void markChanged(u16 revision);
  NiTriShapeData* getShapeData() const;

  kPlane m_reflectionPlane;
  kAABB m_bounds;
  f32 m_radius = 0.0f;
  f32 m_skinnedMargin = 0.0f;
  kNDLPropertyPool* m_pPool;
  NiPointer<NiTriBasedGeom> m_spGeometry;
  NiPointer<NiSkinData> m_spSkinData;
  NiPointer<NiSkinPartition> m_spSkinPartition;
  NiPropertyStatePtr m_spPropertyState;
  NiDynamicEffectStatePtr m_spEffectState;
  NiPointer<NiTextureEffect> m_spEnvironmentMap;
  ktBuffer<kVectorF3, 16> m_vertices;
  ktBuffer<kTriangleI3, 16> m_triangles;
  ktBuffer<kColour, 16> m_colours;
  ktArray<ktBuffer<kUVCoordF2, 16>*> m_uvSets;
  ktArray<tPendingMap> m_textureMaps;
  u8 m_flags = 0;
};
