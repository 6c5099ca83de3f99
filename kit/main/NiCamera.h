#pragma once
// The scene-graph camera: its world transform places the eye (columns of the world rotation:
// view direction, up, right), its frustum and viewport describe the projection. Culling walks
// scene objects through a culling process, which collects visible geometry in a visible array.
#include "kit/main/NiAVObject.h"
#include "kit/main/NiFrustum.h"
#include "kit/main/NiRect.h"

class NiGeometry;
class NiVisibleArray;

class NiCamera : public NiAVObject {
  NiDeclareRTTI;

 public:
  NiCamera();
  ~NiCamera() override = default;
  static NiObject* CreateObject(const NiMemObject* owner);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void UpdateWorldData() override;
  // The bound's centre is the eye.
  void UpdateWorldBound() override;

  void WorldToCameraMatrix();
  const f32* GetWorldToCameraMatrix() const { return &m_afWorldToClip[0][0]; }
  NiPoint3 GetWorldDirection() const { return m_kWorldTransform.m_kRotation.GetCol(0); }
  NiPoint3 GetWorldUpVector() const { return m_kWorldTransform.m_kRotation.GetCol(1); }
  NiPoint3 GetWorldRightVector() const { return m_kWorldTransform.m_kRotation.GetCol(2); }

  const NiFrustum& GetViewFrustum() const { return m_kFrustum; }
  void SetViewFrustum(const NiFrustum& frustum) { m_kFrustum = frustum; }
  const NiRect<float>& GetViewPort() const { return m_kViewport; }
  void SetViewPort(const NiRect<float>& viewport) { m_kViewport = viewport; }
  f32 GetLODAdjust() const { return m_fLODFactor; }
  void SetLODAdjust(f32 factor) { m_fLODFactor = factor; }
  f32 GetMinNearPlaneDist() const { return m_fMinNearPlaneDist; }
  f32 GetMaxFarNearRatio() const { return m_fMaxFarNearRatio; }
  void SetMinNearPlaneDist(f32 v) { m_fMinNearPlaneDist = v; }
  void SetMaxFarNearRatio(f32 v) { m_fMaxFarNearRatio = v; }

  // The six world-space planes of the frustum, normals pointing inwards (near, far, left,
  // right, top, bottom).
  void GetWorldPlanes(NiPlane planes[6]) const;

 protected:
  void CopyMembers(NiCamera* clone, NiCloningProcess& process);

  f32 m_afWorldToClip[4][4];
  NiFrustum m_kFrustum = NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 2.0f, false);
  f32 m_fMinNearPlaneDist = 0.1f;
  f32 m_fMaxFarNearRatio = 10000.0f;
  NiRect<float> m_kViewport = NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f);
  f32 m_fLODFactor = 1.0f;
};
NiSmartPointer(NiCamera);

// The visible geometry of one cull; entries are not referenced.
class NiVisibleArray : public NiMemObject {
 public:
  explicit NiVisibleArray(u32 capacity = 0, u32 growBy = 1);
  ~NiVisibleArray();
  NiVisibleArray(const NiVisibleArray&) = delete;
  NiVisibleArray& operator=(const NiVisibleArray&) = delete;

  u32 GetCount() const { return m_uiCurrentSize; }
  u32 GetAllocatedSize() const { return m_uiAllocatedSize; }
  u32 GetGrowBy() const { return m_uiGrowBy; }
  void SetGrowBy(u32 growBy) { m_uiGrowBy = growBy ? growBy : 1; }
  NiGeometry* GetAt(u32 i) const { return i < m_uiCurrentSize ? m_ppkArray[i] : nullptr; }
  // Appends, growing by the growth step; false when the array cannot grow.
  bool Add(NiGeometry& geometry);
  void RemoveAll() { m_uiCurrentSize = 0; }
  // Changes the capacity, keeping the entries that fit; false when the storage cannot be had.
  bool SetAllocatedSize(u32 n);

 private:
  NiGeometry** m_ppkArray = nullptr;
  u32 m_uiCurrentSize = 0;
  u32 m_uiAllocatedSize = 0;
  u32 m_uiGrowBy = 1;
};

// The kit calls a culling process for each scene object culling reaches; what it does with
// the object is the process's choice. NiFrustumCullingProcess is the usual one.
class NiCullingProcess : public NiMemObject {
 public:
  NiCullingProcess(NiVisibleArray* visibleSet, bool useVirtualAppend)
      : m_bUseVirtualAppend(useVirtualAppend), m_pkVisibleSet(visibleSet) {}
  virtual ~NiCullingProcess() = default;

  virtual void VisitObject(NiAVObject* object) = 0;
  virtual void AddVisible(NiGeometry& geometry) {
    if (m_pkVisibleSet) m_pkVisibleSet->Add(geometry);
  }
  bool GetUseVirtualAppend() const { return m_bUseVirtualAppend; }
  NiVisibleArray* GetVisibleSet() const { return m_pkVisibleSet; }

 protected:
  bool m_bUseVirtualAppend;
  NiVisibleArray* m_pkVisibleSet;
};

// Tests each object's world bound against the camera's frustum planes and calls OnVisible of
// the objects not wholly outside; objects without a bound are visited as visible.
class NiFrustumCullingProcess : public NiCullingProcess {
 public:
  explicit NiFrustumCullingProcess(NiVisibleArray* visibleSet) : NiCullingProcess(visibleSet, false) {}

  // Takes the camera's planes; run again after the camera moves.
  void SetCamera(const NiCamera& camera) { camera.GetWorldPlanes(m_akPlanes); }
  // Culls the scene into the visible set.
  void Process(NiAVObject* scene) {
    if (scene) scene->Cull(*this);
  }
  void VisitObject(NiAVObject* object) override;
  u32 GetVisitedCount() const { return m_uiVisited; }

 private:
  NiPlane m_akPlanes[6];
  u32 m_uiVisited = 0;
};
