#pragma once
// Triangle geometry: lists (NiTriShape over NiTriShapeData, three 16-bit indices per triangle
// and optional shared-normal lists) and strips (NiTriStrips over NiTriStripsData, one index
// run per strip). Loading refuses indices that name no vertex, index counts that are not three
// per triangle, strip runs whose total does not fit and strips shorter than three.
#include "kit/main/NiGeometry.h"

class NiTriBasedGeomData : public NiGeometryData {
  NiDeclareRTTI;

 public:
  NiTriBasedGeomData() = default;
  NiTriBasedGeomData(u16 vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors, NiPoint2* textures,
                     u16 textureSets, DataFlags nbtMethod, u16 triangles)
      : NiGeometryData(vertices, positions, normals, colors, textures, textureSets, nbtMethod),
        m_usTriangles(triangles) {}

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  u16 GetTriangleCount() const { return m_usTriangles; }
  virtual u16 GetActiveTriangleCount() const { return m_usTriangles; }
  virtual void SetActiveTriangleCount(u16) {}
  // The three vertices of triangle i; the caller keeps i below the triangle count.
  virtual void GetTriangleIndices(u16, u16&, u16&, u16&) const {}
  // Strip count, lengths, index runs and index count; a list reports strips of three.
  virtual void GetStripData(u16&, const u16*&, const u16*&, u32&) const {}

 protected:
  // Adds the unit normal of (p0, p1, p2) to the three vertices' normals and returns it.
  NiPoint3 AddFaceNormal(u16 i0, u16 i1, u16 i2);
  // Normalises the vertex normals and marks them changed.
  void FinishNormals();

  u16 m_usTriangles = 0;
};

class NiTriShapeData : public NiTriBasedGeomData {
  NiDeclareRTTI;

 public:
  struct SharedNormalArray {
    u16 m_usNumSharedNormals = 0;
    u16* m_pusSharedNormalIndexArray = nullptr;
  };
  // One block of the pooled storage the shared-normal lists take their entries from.
  class SNAMemBlock : public NiMemObject {
   public:
    SNAMemBlock(u32 capacity, const NiMemObject* owner);
    ~SNAMemBlock();
    u16* Take(u16 count);

    u16* m_pusBlock;
    u16* m_pusFreeBlock;
    u32 m_uiBlockSize;
    u32 m_uiFreeBlockSize;
    SNAMemBlock* m_pkNext = nullptr;
  };

  NiTriShapeData() = default;
  // Takes ownership of the index list (from _NiMalloc) as well as the vertex arrays.
  NiTriShapeData(u16 vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors, NiPoint2* textures,
                 u16 textureSets, DataFlags nbtMethod, u16 triangles, u16* triList);
  ~NiTriShapeData() override;
  static NiObject* CreateObject(const NiMemObject* owner);

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  u32 GetPrimitiveType() const override { return 1; }
  void CalculateNormals() override;
  void GetTriangleIndices(u16 i, u16& i0, u16& i1, u16& i2) const override;
  void GetStripData(u16& strips, const u16*& lengths, const u16*& indices, u32& count) const override;

  // Releases the old list unless it is the same pointer.
  void Replace(u16 triangles, u16* triList);
  u16* GetTriList() const { return m_pusTriList; }
  u32 GetTriListLength() const { return m_uiTriListLength; }
  u16 GetSharedNormalsArraySize() const { return m_usSharedNormalsArraySize; }
  const SharedNormalArray* GetSharedNormals() const { return m_pkSharedNormals; }
  const SNAMemBlock* GetSharedNormalsBlocks() const { return m_pkSharedNormalsBlocks; }

 protected:
  void FreeSharedNormals();

  u32 m_uiTriListLength = 0;
  u16* m_pusTriList = nullptr;
  SharedNormalArray* m_pkSharedNormals = nullptr;
  u16 m_usSharedNormalsArraySize = 0;
  SNAMemBlock* m_pkSharedNormalsBlocks = nullptr;
};
NiSmartPointer(NiTriShapeData);

class NiTriStripsData : public NiTriBasedGeomData {
  NiDeclareRTTI;

 public:
  NiTriStripsData() = default;
  ~NiTriStripsData() override;
  static NiObject* CreateObject(const NiMemObject* owner);

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  u32 GetBlockAllocationSize() const override;
  u32 GetPrimitiveType() const override { return 2; }
  void CalculateNormals() override;
  void GetTriangleIndices(u16 i, u16& i0, u16& i1, u16& i2) const override;
  void GetStripData(u16& strips, const u16*& lengths, const u16*& indices, u32& count) const override;

  // Takes ownership of arrays allocated with _NiMalloc; the triangle count stays.
  void Replace(u16 strips, u16* lengths, u16* lists);
  // Triangles plus two per strip, in 16 bits.
  u16 GetStripLengthSum() const { return static_cast<u16>(m_usTriangles + 2 * m_usStrips); }
  u16 GetStripCount() const { return m_usStrips; }
  u16* GetStripLengths() const { return m_pusStripLengths; }
  u16* GetStripLists() const { return m_pusStripLists; }

 protected:
  u16 m_usStrips = 0;
  u16* m_pusStripLengths = nullptr;
  u16* m_pusStripLists = nullptr;
};
NiSmartPointer(NiTriStripsData);

class NiTriBasedGeom : public NiGeometry {
  NiDeclareRTTI;

 public:
  void SetModelData(NiGeometryData* data) override { NiGeometry::SetModelData(data); }
  // Pointers to the three positions of triangle i.
  virtual void GetModelTriangle(u16 i, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) = 0;

 protected:
  NiTriBasedGeom() = default;
  explicit NiTriBasedGeom(NiTriBasedGeomData* data) : NiGeometry(data) {}
  const NiRTTI* GetModelDataRTTI() const override { return &NiTriBasedGeomData::ms_RTTI; }
};

class NiTriShape : public NiTriBasedGeom {
  NiDeclareRTTI;

 public:
  NiTriShape() { m_ucGeometryKind = KIND_TRIANGLES; }
  explicit NiTriShape(NiTriShapeData* data) : NiTriBasedGeom(data) { m_ucGeometryKind = KIND_TRIANGLES; }
  static NiObject* CreateObject(const NiMemObject* owner);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetModelTriangle(u16 i, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) override;
  void RenderImmediate(NiRenderer* renderer) override;

 protected:
  const NiRTTI* GetModelDataRTTI() const override { return &NiTriShapeData::ms_RTTI; }
};
NiSmartPointer(NiTriShape);

class NiTriStrips : public NiTriBasedGeom {
  NiDeclareRTTI;

 public:
  NiTriStrips() { m_ucGeometryKind = KIND_STRIPS; }
  static NiObject* CreateObject(const NiMemObject* owner);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetModelTriangle(u16 i, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) override;
  void RenderImmediate(NiRenderer* renderer) override;

 protected:
  const NiRTTI* GetModelDataRTTI() const override { return &NiTriStripsData::ms_RTTI; }
};
NiSmartPointer(NiTriStrips);
