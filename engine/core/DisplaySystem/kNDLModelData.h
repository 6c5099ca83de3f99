#pragma once
// The geometry of one model asset or one procedural mesh: its geometry data in file order,
// which is the geometry index models, geometry-group masks and bone tables use.
#include "engine/core/DisplaySystem/kNDLGeometryData.h"
#include "engine/core/StandardLibrary/ktArray.h"

class NiStream;
class kNDLPropertyPool;
class kTokenPath;

class kNDLModelData : public kABCModelData, public kNDLBaseObject {
 public:
  explicit kNDLModelData(kNDLPropertyPool& pool) : m_pPool(&pool) {}
  ~kNDLModelData() override;
  kNDLModelData(const kNDLModelData&) = delete;
  kNDLModelData& operator=(const kNDLModelData&) = delete;

  // Takes the geometries of a loaded stream's accepted top-level sequences; anything else is
  // skipped. A stream without geometry gives empty model data.
  bool load(NiStream& stream, const kTokenPath& path);
  // One procedural geometry; false (and nothing kept) when it cannot be made.
  bool create(const kGeometryDesc& desc);

  // Edits of the procedural geometry; model data without geometry ignores them.
  void lock() override;
  void unlock(bool recalculateNormals) override;
  void setVertices(const ktBuffer<kVectorF3, 16>& vertices) override;
  void setTriangles(const ktBuffer<kTriangleI3, 16>& triangles) override;
  void setColours(const ktBuffer<kColour, 16>& colours) override;
  void setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& coords) override;
  void setTextureMap(kABCTextureData& texture, keTextureMap map, u32 set) override;

  s32 getGeometryCount() const { return m_geometries.getCount(); }
  kNDLGeometryData* getGeometry(s32 i) const { return i >= 0 && i < m_geometries.getCount() ? m_geometries[i] : nullptr; }

 private:
  kNDLGeometryData* first() const { return getGeometry(0); }
  // Adds loaded or created geometry data; deletes it when it cannot be kept.
  bool append(kNDLGeometryData* data);

  kNDLPropertyPool* m_pPool;
  ktArray<kNDLGeometryData*> m_geometries;
};
