#include "kit/main/NiCamera.h"

#include <cmath>

#include "kit/main/NiStream.h"

NiImplementRTTI(NiCamera, NiAVObject);

namespace {
constexpr u32 kCameraFlagsVersion = NiStream::GetVersion(10, 0, 1, 2);
constexpr u32 kOrthoVersion = NiStream::GetVersion(10, 0, 1, 5);
constexpr u32 kThirdListVersion = NiStream::GetVersion(10, 0, 1, 7);
constexpr u32 kThirdListEndVersion = NiStream::GetVersion(10, 0, 1, 15);

bool niHasThirdList(u32 version) { return version >= kThirdListVersion && version < kThirdListEndVersion; }

void niSetRow(f32 (&row)[4], const NiPoint3& v, f32 w) {
  row[0] = v.x;
  row[1] = v.y;
  row[2] = v.z;
  row[3] = w;
}

// A plane with a unit normal, so distances are in world units.
NiPlane niUnitPlane(const NiPoint3& normal, const NiPoint3& point) {
  NiPoint3 n = normal;
  n.Unitize();
  return NiPlane(n, point);
}
}  // namespace

NiCamera::NiCamera() {
  UpdateWorldData();
  UpdateWorldBound();
}

NiObject* NiCamera::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiCamera; }

void NiCamera::UpdateWorldData() {
  NiAVObject::UpdateWorldData();
  WorldToCameraMatrix();
}

void NiCamera::UpdateWorldBound() { m_kWorldSphere.m_kCenter = m_kWorldTransform.m_kTranslation; }

void NiCamera::WorldToCameraMatrix() {
  const NiPoint3 d = GetWorldDirection();
  const NiPoint3 u = GetWorldUpVector();
  const NiPoint3 r = GetWorldRightVector();
  const NiPoint3& t = m_kWorldTransform.m_kTranslation;
  const f32 eD = -d.Dot(t);
  const f32 eU = -u.Dot(t);
  const f32 eR = -r.Dot(t);
  const NiFrustum& f = m_kFrustum;
  const f32 a = 2.0f / (f.m_fRight - f.m_fLeft);
  const f32 c = 2.0f / (f.m_fTop - f.m_fBottom);
  const f32 a2 = -(f.m_fRight + f.m_fLeft) / (f.m_fRight - f.m_fLeft);
  const f32 c2 = -(f.m_fTop + f.m_fBottom) / (f.m_fTop - f.m_fBottom);
  const f32 depth = f.m_fFar - f.m_fNear;
  if (!f.m_bOrtho) {
    const f32 e = f.m_fFar / depth;
    const f32 g = -f.m_fNear * f.m_fFar / depth;
    niSetRow(m_afWorldToClip[0], r * a + d * a2, a * eR + a2 * eD);
    niSetRow(m_afWorldToClip[1], u * c + d * c2, c * eU + c2 * eD);
    niSetRow(m_afWorldToClip[2], d * e, g + e * eD);
    niSetRow(m_afWorldToClip[3], d, eD);
  } else {
    // Translations as the perspective form writes them: the two agree for frustums symmetric
    // about the view axis.
    niSetRow(m_afWorldToClip[0], r * a, a2 + a * eR);
    niSetRow(m_afWorldToClip[1], u * c, c2 + c * eU);
    niSetRow(m_afWorldToClip[2], d / depth, -f.m_fNear / depth + eD / depth);
    niSetRow(m_afWorldToClip[3], NiPoint3::ZERO, 1.0f);
  }
}

void NiCamera::GetWorldPlanes(NiPlane planes[6]) const {
  const NiPoint3 d = GetWorldDirection();
  const NiPoint3 u = GetWorldUpVector();
  const NiPoint3 r = GetWorldRightVector();
  const NiPoint3& eye = m_kWorldTransform.m_kTranslation;
  const NiFrustum& f = m_kFrustum;
  planes[0] = NiPlane(d, d.Dot(eye) + f.m_fNear);
  planes[1] = NiPlane(-d, -(d.Dot(eye) + f.m_fFar));
  if (f.m_bOrtho) {
    planes[2] = NiPlane(r, r.Dot(eye) + f.m_fLeft);
    planes[3] = NiPlane(-r, -(r.Dot(eye) + f.m_fRight));
    planes[4] = NiPlane(-u, -(u.Dot(eye) + f.m_fTop));
    planes[5] = NiPlane(u, u.Dot(eye) + f.m_fBottom);
  } else {
    planes[2] = niUnitPlane(r - d * f.m_fLeft, eye);
    planes[3] = niUnitPlane(d * f.m_fRight - r, eye);
    planes[4] = niUnitPlane(d * f.m_fTop - u, eye);
    planes[5] = niUnitPlane(u - d * f.m_fBottom, eye);
  }
}

void NiCamera::LoadBinary(NiStream& stream) {
  NiAVObject::LoadBinary(stream);
  if (stream.IsMalformed()) return;
  const u32 version = stream.GetFileVersion();
  if (version >= kCameraFlagsVersion) {
    u16 flags = 0;
    NiStreamLoadBinary(stream, flags);
  }
  NiStreamLoadBinary(stream, &m_kFrustum.m_fLeft, 6);
  m_kFrustum.m_bOrtho = false;
  if (version >= kOrthoVersion) {
    u8 ortho = 0;
    NiStreamLoadBinary(stream, ortho);
    m_kFrustum.m_bOrtho = ortho != 0;
  }
  NiStreamLoadBinary(stream, &m_kViewport.m_left, 4);
  NiStreamLoadBinary(stream, m_fLODFactor);
  stream.ReadLinkID();
  stream.ReadMultipleLinkIDs();
  stream.ReadMultipleLinkIDs();
  if (niHasThirdList(version)) stream.ReadMultipleLinkIDs();
}

void NiCamera::LinkObject(NiStream& stream) {
  NiAVObject::LinkObject(stream);
  stream.GetObjectFromLinkID();
  const u32 lists = niHasThirdList(stream.GetFileVersion()) ? 3 : 2;
  for (u32 l = 0; l < lists; ++l) {
    const u32 count = stream.GetNumberOfLinkIDs();
    for (u32 i = 0; i < count; ++i) stream.GetObjectFromLinkID();
  }
}

void NiCamera::SaveBinary(NiStream& stream) {
  NiAVObject::SaveBinary(stream);
  NiStreamSaveBinary(stream, u16(0));
  NiStreamSaveBinary(stream, &m_kFrustum.m_fLeft, 6);
  NiStreamSaveBinary(stream, static_cast<u8>(m_kFrustum.m_bOrtho ? 1 : 0));
  NiStreamSaveBinary(stream, &m_kViewport.m_left, 4);
  NiStreamSaveBinary(stream, m_fLODFactor);
  stream.SaveLinkID(nullptr);
  NiStreamSaveBinary(stream, u32(0));
  NiStreamSaveBinary(stream, u32(0));
}

bool NiCamera::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  NiCamera* o = NiDynamicCast(NiCamera, other);
  if (!o) return false;
  const NiFrustum& a = m_kFrustum;
  const NiFrustum& b = o->m_kFrustum;
  return a.m_fLeft == b.m_fLeft && a.m_fRight == b.m_fRight && a.m_fTop == b.m_fTop && a.m_fBottom == b.m_fBottom &&
         a.m_fNear == b.m_fNear && a.m_fFar == b.m_fFar && m_kViewport == o->m_kViewport &&
         m_fLODFactor == o->m_fLODFactor;
}

void NiCamera::CopyMembers(NiCamera* clone, NiCloningProcess& process) {
  NiAVObject::CopyMembers(clone, process);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) clone->m_afWorldToClip[i][j] = m_afWorldToClip[i][j];
  clone->m_kWorldTransform.m_kTranslation = m_kWorldTransform.m_kTranslation;
  clone->m_kFrustum = m_kFrustum;
  clone->m_kViewport = m_kViewport;
  clone->m_fLODFactor = m_fLODFactor;
  clone->m_fMinNearPlaneDist = m_fMinNearPlaneDist;
  clone->m_fMaxFarNearRatio = m_fMaxFarNearRatio;
}

NiObject* NiCamera::CreateClone(NiCloningProcess& process) {
  NiCamera* clone = new (this, nullptr, 0) NiCamera;
  CopyMembers(clone, process);
  return clone;
}

// ---------------------------------------------------------------------------------------------
// Visible array and culling

NiVisibleArray::NiVisibleArray(u32 capacity, u32 growBy) : m_uiGrowBy(growBy ? growBy : 1) {
  SetAllocatedSize(capacity);
}

NiVisibleArray::~NiVisibleArray() { _NiFree(m_ppkArray); }

bool NiVisibleArray::SetAllocatedSize(u32 n) {
  if (n == m_uiAllocatedSize) return true;
  NiGeometry** array = nullptr;
  if (n > 0) {
    if (n > 0xFFFFFFFFu / sizeof(NiGeometry*)) return false;
    array = static_cast<NiGeometry**>(_NiMalloc(static_cast<u32>(n * sizeof(NiGeometry*)), 32, this, nullptr, 0));
    if (!array) return false;
  }
  if (n < m_uiCurrentSize) m_uiCurrentSize = n;
  for (u32 i = 0; i < m_uiCurrentSize; ++i) array[i] = m_ppkArray[i];
  _NiFree(m_ppkArray);
  m_ppkArray = array;
  m_uiAllocatedSize = n;
  return true;
}

bool NiVisibleArray::Add(NiGeometry& geometry) {
  if (m_uiCurrentSize == m_uiAllocatedSize) {
    const u64 grown = u64(m_uiAllocatedSize) + m_uiGrowBy;
    if (grown > 0xFFFFFFFFu || !SetAllocatedSize(static_cast<u32>(grown))) return false;
  }
  m_ppkArray[m_uiCurrentSize++] = &geometry;
  return true;
}

void NiFrustumCullingProcess::VisitObject(NiAVObject* object) {
  ++m_uiVisited;
  const NiBound& bound = object->GetWorldBound();
  if (bound.m_fRadius != 0.0f)
    for (const NiPlane& plane : m_akPlanes)
      if (plane.Distance(bound.m_kCenter) < -bound.m_fRadius) return;
  object->OnVisible(*this);
}
