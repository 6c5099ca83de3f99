#pragma once
// The older form of screen-space geometry, kept so that streams holding it stay readable and
// writable: triangle data carrying small screen polygons, the shape over it, free-standing
// polygons with their own properties, and an orthographic camera listing polygons and screen
// textures. Nothing draws them.
#include "kit/main/NiCamera.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiTArray.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/renderer/NiScreenTexture.h"

class NiScreenGeometryData : public NiTriShapeData {
  NiDeclareRTTI;

 public:
  class ScreenElement : public NiMemObject {
   public:
    virtual ~ScreenElement() { ReleaseArrays(); }
    void ReleaseArrays();

    u16 m_usVertices = 0;
    u16 m_usTextureSets = 0;
    NiPoint2* m_pkVertex = nullptr;
    NiColorA* m_pkColor = nullptr;
    NiPoint2* m_pkTexture = nullptr;  // vertex-major: the sets of vertex 0, then vertex 1, ...
    // The pool block it lives in.
    void* m_pvBlock = nullptr;
  };
  class ElementPool;

  NiScreenGeometryData() = default;
  ~NiScreenGeometryData() override;
  static NiObject* CreateObject(const NiMemObject* owner);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override { NiGeometryData::LinkObject(stream); }
  bool RegisterStreamables(NiStream& stream) override { return NiGeometryData::RegisterStreamables(stream); }
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  bool GetBlockFlag() const { return m_bBlockFlag; }
  u32 GetElementSlots() const { return m_kScreenElements.GetSize(); }
  const ScreenElement* GetElement(u32 slot) const {
    return slot < m_kScreenElements.GetSize() ? m_kScreenElements.GetAt(slot) : nullptr;
  }
  // Elements taken from the shared pool and not yet given back (0 without a pool).
  static u32 GetPooledElementCount();
  static u32 GetPoolBlockCount();

  // Made on first use; gone with the last element given back.
  static ElementPool* ms_pkScreenElementPool;

 protected:
  // The slot's element back to the pool.
  void EmptySlot(u32 slot);
  bool LoadElement(NiStream& stream, u32 slot);

  bool m_bBlockFlag = false;
  NiTPrimitiveArray<ScreenElement*> m_kScreenElements;
};
NiSmartPointer(NiScreenGeometryData);

class NiScreenGeometry : public NiTriShape {
  NiDeclareRTTI;

 public:
  NiScreenGeometry() = default;
  explicit NiScreenGeometry(NiScreenGeometryData* data) : NiTriShape(data) {}
  static NiObject* CreateObject(const NiMemObject* owner);
  NiObject* CreateClone(NiCloningProcess& process) override;
};
NiSmartPointer(NiScreenGeometry);

class NiScreenPolygon : public NiObject {
  NiDeclareRTTI;

 public:
  NiScreenPolygon();
  ~NiScreenPolygon() override;
  static NiObject* CreateObject(const NiMemObject* owner);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  u16 GetVertexCount() const { return m_usVertices; }
  const NiPoint3* GetVertices() const { return m_pkVertex; }
  const NiPoint2* GetTextures() const { return m_pkTexture; }
  const NiColorA* GetColors() const { return m_pkColor; }
  NiPropertyState* GetPropertyState() const { return m_spPropertyState; }

 protected:
  void ReleaseArrays();

  NiPropertyStatePtr m_spPropertyState;
  u16 m_usVertices = 0;
  NiPoint3* m_pkVertex = nullptr;
  NiPoint2* m_pkTexture = nullptr;
  NiColorA* m_pkColor = nullptr;
};
NiSmartPointer(NiScreenPolygon);

class NiScreenSpaceCamera : public NiCamera {
  NiDeclareRTTI;

 public:
  // The camera's default frustum made orthographic, world data and bound up to date.
  NiScreenSpaceCamera();
  static NiObject* CreateObject(const NiMemObject* owner);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;

  NiTObjectArray<NiScreenPolygonPtr>& GetScreenPolygons() { return m_kScreenPolygons; }
  NiTObjectArray<NiScreenTexturePtr>& GetScreenTextures() { return m_kScreenTextures; }

 protected:
  void CopyMembers(NiScreenSpaceCamera* clone, NiCloningProcess& process);

  NiTObjectArray<NiScreenPolygonPtr> m_kScreenPolygons{5, 5};
  NiTObjectArray<NiScreenTexturePtr> m_kScreenTextures{5, 5};
};
NiSmartPointer(NiScreenSpaceCamera);
