#pragma once
// Flat polygons in screen space, drawn over the 3-D scene: triangle-shape data holding a
// growable set of polygons back to back, each a run of vertices with its own triangles and
// addressed by a stable handle, and the shape that draws it.
#include "kit/main/NiTriBasedGeom.h"

class NiScreenElementsData : public NiTriShapeData {
  NiDeclareRTTI;

 public:
  struct Polygon {
    u16 m_usNumVertices;
    u16 m_usVertexStart;
    u16 m_usNumTriangles;
    u16 m_usTriangleStart;  // the first index: three per triangle inserted before it
  };
  static constexpr u16 FREE_HANDLE = 0xFFFF;

  // Capacities and growth below 1 become 1; triangle capacity and growth are kept in indices.
  NiScreenElementsData(bool normals, bool colors, u16 textureSets, int polygonCapacity = 1, int polygonGrowBy = 1,
                       int vertexCapacity = 1, int vertexGrowBy = 1, int triangleCapacity = 1,
                       int triangleGrowBy = 1);
  ~NiScreenElementsData() override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  u32 GetPrimitiveType() const override { return m_uiPrimitiveType; }
  void CalculateNormals() override {}

  // A polygon of the vertices with the triangles given (relative to the polygon), or a fan
  // when there are none; its handle, or -1 when it cannot be added (fewer than 3 vertices, no
  // indices for the triangles, an index past the polygon, counts past 16 bits, no memory).
  int Insert(u16 vertices, u16 triangles = 0, const u16* indices = nullptr);
  // Empties the set; handles stay, so handle h again names the h-th polygon inserted.
  void RemoveAll();
  bool SetRectangle(int handle, float x, float y, float width, float height);
  bool SetColors(int handle, const NiColorA& color);
  bool SetTextures(int handle, u16 set, float left, float top, float right, float bottom);
  void UpdateBound();

  bool IsValid(int handle) const {
    return handle >= 0 && handle < m_usPolygonCapacity && m_pusPolygonIndex[handle] != FREE_HANDLE;
  }
  const Polygon* GetPolygon(int handle) const { return IsValid(handle) ? &m_pkPolygons[m_pusPolygonIndex[handle]] : nullptr; }
  u16 GetNumPolygons() const { return m_usPolygons; }
  u16 GetPolygonCapacity() const { return m_usPolygonCapacity; }
  u16 GetVertexCapacity() const { return m_usVertexCapacity; }
  u16 GetIndexCapacity() const { return m_usIndexCapacity; }
  u16 GetPolygonGrowBy() const { return m_usPolygonGrowBy; }
  u16 GetVertexGrowBy() const { return m_usVertexGrowBy; }
  u16 GetIndexGrowBy() const { return m_usIndexGrowBy; }
  bool BoundNeedsUpdate() const { return m_bBoundNeedsUpdate; }

  static NiObject* CreateObject(const NiMemObject* owner);

 protected:
  NiScreenElementsData() = default;
  // Room for the counts given; false (nothing changed) when memory cannot be had.
  bool GrowVertices(u32 vertices);
  bool GrowIndices(u32 indices);
  // Exactly that many entries, the used ones kept.
  bool ResizeVertexArrays(u16 capacity);
  bool ResizeIndexList(u16 capacity);
  bool GrowPolygons(u32 polygons);
  // Moves texture set s from s x oldCount to s x newCount.
  void SpreadTextureSets(NiPoint2* destination, const NiPoint2* source, u16 oldCount, u16 newCount) const;

  Polygon* m_pkPolygons = nullptr;
  u16* m_pusPolygonIndex = nullptr;
  u16 m_usPolygonCapacity = 0;
  u16 m_usPolygonGrowBy = 1;
  u16 m_usPolygons = 0;
  u16 m_usVertexCapacity = 0;
  u16 m_usVertexGrowBy = 1;
  u16 m_usIndexCapacity = 0;
  u16 m_usIndexGrowBy = 3;
  u32 m_uiPrimitiveType = 1;
  bool m_bBoundNeedsUpdate = false;
};
NiSmartPointer(NiScreenElementsData);

class NiScreenElements : public NiTriShape {
  NiDeclareRTTI;

 public:
  explicit NiScreenElements(NiScreenElementsData* data) : NiTriShape(data) {}
  ~NiScreenElements() override = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override { NiTriShape::LoadBinary(stream); }
  void LinkObject(NiStream& stream) override { NiTriShape::LinkObject(stream); }
  bool RegisterStreamables(NiStream& stream) override { return NiTriShape::RegisterStreamables(stream); }
  void SaveBinary(NiStream& stream) override { NiTriShape::SaveBinary(stream); }
  bool IsEqual(NiObject* other) override { return NiTriShape::IsEqual(other); }

  void Draw(NiRenderer* renderer) { RenderImmediate(renderer); }
  NiScreenElementsData* GetElementsData() const { return static_cast<NiScreenElementsData*>(GetModelData()); }

 protected:
  NiScreenElements() = default;
};
NiSmartPointer(NiScreenElements);
