#include "kit/main/NiAVObject.h"

#include <cmath>

#include "kit/main/NiCamera.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiStream.h"
#include "kit/renderer/NiRenderer.h"

NiImplementRTTI(NiAVObject, NiObjectNET);
NiImplementRTTI(NiAVObjectPalette, NiObject);
NiImplementRTTI(NiDefaultAVObjectPalette, NiAVObjectPalette);

f32 NiBound::ms_fTolerance = 1e-6f;

namespace {

constexpr u32 kFlagLayoutVersion = NiStream::GetVersion(5, 0, 0, 1);
constexpr u32 kCollisionObjectVersion = NiStream::GetVersion(5, 0, 0, 19);
constexpr u32 kSixFlagBitsVersion = NiStream::GetVersion(10, 0, 1, 2);
constexpr u32 kCollisionFixUpVersion = NiStream::GetVersion(10, 0, 1, 6);
constexpr u32 kFlag40Version = NiStream::GetVersion(20, 0, 0, 4);

}  // namespace

// ---------------------------------------------------------------------------------------------
// NiBound

void NiBound::ComputeFromData(int count, const NiPoint3* points) {
  if (count <= 0 || !points) {
    m_kCenter = NiPoint3::ZERO;
    m_fRadius = 0.0f;
    return;
  }
  NiPoint3 lo = points[0];
  NiPoint3 hi = points[0];
  for (int i = 1; i < count; ++i) {
    for (int a = 0; a < 3; ++a) {
      if (points[i][a] < lo[a]) lo[a] = points[i][a];
      if (points[i][a] > hi[a]) hi[a] = points[i][a];
    }
  }
  m_kCenter = (lo + hi) * 0.5f;
  f32 largest = 0.0f;
  for (int i = 0; i < count; ++i) {
    const f32 d = (points[i] - m_kCenter).SqrLength();
    if (d > largest) largest = d;
  }
  m_fRadius = std::sqrt(largest);
}

void NiBound::Merge(const NiBound* other) {
  const NiPoint3 d = m_kCenter - other->m_kCenter;
  const f32 lengthSqr = d.SqrLength();
  const f32 radiusDiff = other->m_fRadius - m_fRadius;
  const f32 radiusDiffSqr = radiusDiff * radiusDiff;
  if (radiusDiffSqr >= lengthSqr) {
    if (radiusDiff >= 0.0f) *this = *other;
    return;
  }
  const f32 length = std::sqrt(lengthSqr);
  if (length > ms_fTolerance) m_kCenter = other->m_kCenter + d * ((length - radiusDiff) / (2.0f * length));
  m_fRadius = (other->m_fRadius + length + m_fRadius) * 0.5f;
}

void NiBound::Update(const NiBound& bound, const NiTransform& transform) {
  m_kCenter = transform.m_kTranslation + (transform.m_kRotation * bound.m_kCenter) * transform.m_fScale;
  m_fRadius = transform.m_fScale * bound.m_fRadius;
}

void NiBound::LoadBinary(NiStream& stream) {
  m_kCenter.LoadBinary(stream);
  NiStreamLoadBinary(stream, m_fRadius);
}

void NiBound::SaveBinary(NiStream& stream) const {
  m_kCenter.SaveBinary(stream);
  NiStreamSaveBinary(stream, m_fRadius);
}

void NiPlane::LoadBinary(NiStream& stream) {
  m_kNormal.LoadBinary(stream);
  NiStreamLoadBinary(stream, m_fConstant);
}

void NiPlane::SaveBinary(NiStream& stream) const {
  m_kNormal.SaveBinary(stream);
  NiStreamSaveBinary(stream, m_fConstant);
}

// ---------------------------------------------------------------------------------------------
// NiAVObject

NiAVObject::NiAVObject() {
  m_kLocalTransform.MakeIdentity();
  m_kWorldTransform.MakeIdentity();
}

NiAVObject::~NiAVObject() = default;

void NiAVObject::SetCollisionObject(NiCollisionObject* collider) { m_spCollider = collider; }

void NiAVObject::AttachParent(NiNode* parent) {
  if (m_pkParentNode) m_pkParentNode->DetachChild(this);
  m_pkParentNode = parent;
}

NiProperty* NiAVObject::GetProperty(int type) const {
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos;) {
    NiProperty* property = m_kProperties.GetNext(pos);
    if (property && property->Type() == type) return property;
  }
  return nullptr;
}

NiAVObject* NiAVObject::GetObjectByName(const NiFixedString& name) {
  return name.Exists() && name == GetName() ? this : nullptr;
}

bool NiAVObject::HasTransformController() const {
  for (NiTimeController* c = GetControllers(); c; c = c->GetNext())
    if (c->DrivesTransform()) return true;
  return false;
}

bool NiAVObject::HasPropertyController() const {
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos;) {
    NiProperty* property = m_kProperties.GetNext(pos);
    if (property && property->GetControllers()) return true;
  }
  return false;
}

void NiAVObject::PurgeRendererData(NiRenderer* renderer) {
  if (NiProperty* material = GetProperty(NiMaterialProperty::TYPE))
    renderer->PurgeMaterial(static_cast<NiMaterialProperty*>(material));
}

void NiAVObject::UpdatePropertyControllers(float time) {
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos;) {
    NiProperty* property = m_kProperties.GetNext(pos);
    if (property && property->GetControllers()) property->Update(time);
  }
}

void NiAVObject::UpdateObjectControllers(float time) {
  for (NiTimeController* c = GetControllers(); c; c = c->GetNext()) c->Update(time);
}

void NiAVObject::UpdateControllers(float time) {
  UpdatePropertyControllers(time);
  UpdateObjectControllers(time);
}

void NiAVObject::UpdateWorldData() {
  if (m_pkParentNode)
    m_kWorldTransform = m_pkParentNode->m_kWorldTransform * m_kLocalTransform;
  else
    m_kWorldTransform = m_kLocalTransform;
  if (m_spCollider) m_spCollider->UpdateCollisionWorldData();
}

void NiAVObject::Update(float time, bool updateControllers) {
  UpdateDownwardPass(time, updateControllers);
  if (m_pkParentNode) m_pkParentNode->UpdateUpwardPass();
}

void NiAVObject::UpdateDownwardPass(float time, bool updateControllers) {
  if (updateControllers) UpdateControllers(time);
  UpdateWorldData();
  UpdateWorldBound();
}

void NiAVObject::UpdateSelectedDownwardPass(float time) {
  if (GetFlag(AV_SELECTIVE_PROPERTY_CONTROLLERS)) UpdatePropertyControllers(time);
  UpdateObjectControllers(time);
  if (GetFlag(AV_SELECTIVE_TRANSFORMS)) {
    UpdateWorldData();
    UpdateWorldBound();
  }
}

void NiAVObject::UpdateRigidDownwardPass(float time) { UpdateSelectedDownwardPass(time); }

void NiAVObject::SetSelectiveUpdateFlags(bool& selective, bool transforms, bool& rigid) {
  const bool transformAnimated = HasTransformController();
  rigid = !transformAnimated && !GetFlag(AV_FORCE_TRANSFORMS);
  if (!transforms) transforms = !rigid;
  const bool propertyAnimated = HasPropertyController();
  selective = propertyAnimated || transforms || GetControllers() != nullptr;
  SetFlag(AV_SELECTIVE_UPDATE, selective);
  SetFlag(AV_SELECTIVE_TRANSFORMS, transforms);
  SetFlag(AV_SELECTIVE_PROPERTY_CONTROLLERS, propertyAnimated);
  SetFlag(AV_SELECTIVE_RIGID, true);
}

NiPropertyStatePtr NiAVObject::PushLocalProperties(NiPropertyState* state, bool copyOnChange) {
  if (m_kProperties.IsEmpty()) return state;
  NiPropertyStatePtr result = copyOnChange ? new (this, nullptr, 0) NiPropertyState(*state) : state;
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos;) result->SetProperty(m_kProperties.GetNext(pos));
  return result;
}

void NiAVObject::UpdateProperties() {
  NiPropertyStatePtr state =
      m_pkParentNode ? m_pkParentNode->UpdatePropertiesUpward() : NiPropertyStatePtr(new (this, nullptr, 0) NiPropertyState);
  UpdatePropertiesDownward(state);
}

void NiAVObject::UpdateEffects() {
  NiDynamicEffectStatePtr state = m_pkParentNode ? m_pkParentNode->UpdateEffectsUpward() : nullptr;
  UpdateEffectsDownward(state);
}

void NiAVObject::Cull(NiCullingProcess& process) {
  if (!GetAppCulled()) process.VisitObject(this);
}

// ---------------------------------------------------------------------------------------------
// Streaming, comparison, cloning

void NiAVObject::LoadBinary(NiStream& stream) {
  NiObjectNET::LoadBinary(stream);
  const u32 version = stream.GetFileVersion();
  u16 flags = 0;
  NiStreamLoadBinary(stream, flags);
  if (version < kFlagLayoutVersion) flags = static_cast<u16>(((flags << 1) & 0xFE00) | (flags & 0x00FF));
  m_kLocalTransform.m_kTranslation.LoadBinary(stream);
  m_kLocalTransform.m_kRotation.LoadBinary(stream);
  NiStreamLoadBinary(stream, m_kLocalTransform.m_fScale);
  if (version < kCollisionObjectVersion) {
    const u16 mode = (flags >> 1) & 7;
    flags = static_cast<u16>(((flags >> 3) & 0xFFFE) | (flags & 1));
    NiPoint3 velocity;
    velocity.LoadBinary(stream);
    stream.ReadMultipleLinkIDs();
    u8 hasBound = 0;
    NiStreamLoadBinary(stream, hasBound);
    if (hasBound || velocity != NiPoint3::ZERO || mode != 2) {
      // The rest of the old collision data belongs to a collision object of that era; without
      // one a bounding volume cannot be read past, so the load fails rather than reading on.
      NiCollisionObject* collider =
          NiDynamicCast(NiCollisionObject, NiStream::CreateObjectByRTTI(this, "NiCollisionData"));
      if (collider) {
        m_spCollider = collider;
        NiCollisionObject::OldCollisionData data = {this, &stream, hasBound != 0, mode};
        collider->ConvertOldCollisionData(data);
      } else if (hasBound) {
        stream.SetMalformed("Old collision data cannot be parsed.");
        return;
      }
    }
  } else {
    stream.ReadMultipleLinkIDs();
    stream.ReadLinkID();
  }
  if (version < kSixFlagBitsVersion) {
    stream.m_usLegacyFlags = flags;
    flags &= 0x003F;
  }
  if (version < kCollisionFixUpVersion && m_spCollider) m_spCollider->FixUpForVersion(version, 0);
  if (version < kFlag40Version) flags &= static_cast<u16>(~0x0040);
  m_usObjectFlags = flags;
}

void NiAVObject::LinkObject(NiStream& stream) {
  NiObjectNET::LinkObject(stream);
  const u32 count = stream.GetNumberOfLinkIDs();
  for (u32 i = 0; i < count; ++i) m_kProperties.AddHead(NiDynamicCast(NiProperty, stream.GetObjectFromLinkID()));
  if (stream.GetFileVersion() < kCollisionObjectVersion) return;
  NiCollisionObject* collider = NiDynamicCast(NiCollisionObject, stream.GetObjectFromLinkID());
  m_spCollider = collider;
  if (collider) collider->FixUpForVersion(stream.GetFileVersion(), 0);
}

bool NiAVObject::RegisterStreamables(NiStream& stream) {
  if (!NiObjectNET::RegisterStreamables(stream)) return false;
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos;)
    if (NiProperty* property = m_kProperties.GetNext(pos)) property->RegisterStreamables(stream);
  if (m_spCollider) m_spCollider->RegisterStreamables(stream);
  return true;
}

void NiAVObject::SaveBinary(NiStream& stream) {
  NiObjectNET::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_usObjectFlags);
  m_kLocalTransform.m_kTranslation.SaveBinary(stream);
  m_kLocalTransform.m_kRotation.SaveBinary(stream);
  NiStreamSaveBinary(stream, m_kLocalTransform.m_fScale);
  NiStreamSaveBinary(stream, m_kProperties.GetSize());
  for (NiTListIterator pos = m_kProperties.GetTailPos(); pos; pos = m_kProperties.GetPrevPos(pos))
    stream.SaveLinkID(m_kProperties.Get(pos));
  stream.SaveLinkID(m_spCollider);
}

bool NiAVObject::IsEqual(NiObject* other) {
  if (!NiObjectNET::IsEqual(other)) return false;
  NiAVObject* o = NiDynamicCast(NiAVObject, other);
  if (!o || ((m_usObjectFlags ^ o->m_usObjectFlags) & AV_CULLED) != 0) return false;
  if (m_kLocalTransform != o->m_kLocalTransform) return false;
  if (m_kProperties.GetSize() != o->m_kProperties.GetSize()) return false;
  NiTListIterator a = m_kProperties.GetHeadPos();
  NiTListIterator b = o->m_kProperties.GetHeadPos();
  while (a && b) {
    NiProperty* pa = m_kProperties.GetNext(a);
    NiProperty* pb = o->m_kProperties.GetNext(b);
    if ((pa == nullptr) != (pb == nullptr)) return false;
    if (pa && !pa->IsEqual(pb)) return false;
  }
  if ((m_spCollider == nullptr) != (o->m_spCollider == nullptr)) return false;
  return !m_spCollider || m_spCollider->IsEqual(o->m_spCollider);
}

void NiAVObject::CopyMembers(NiAVObject* clone, NiCloningProcess& process) {
  NiObjectNET::CopyMembers(clone, process);
  clone->m_usObjectFlags = m_usObjectFlags;
  clone->m_kLocalTransform = m_kLocalTransform;
  for (NiTListIterator pos = m_kProperties.GetTailPos(); pos; pos = m_kProperties.GetPrevPos(pos)) {
    NiProperty* property = m_kProperties.Get(pos);
    clone->m_kProperties.AddHead(property ? NiDynamicCast(NiProperty, property->CreateSharedClone(process)) : nullptr);
  }
  if (m_spCollider) {
    NiCollisionObject* collider = NiDynamicCast(NiCollisionObject, m_spCollider->CreateClone(process));
    clone->m_spCollider = collider;
    if (collider && collider->GetSceneGraphObject() != clone) collider->AttachSceneObject(clone);
  }
}

void NiAVObject::ProcessClone(NiCloningProcess& process) {
  NiObjectNET::ProcessClone(process);
  for (NiTListIterator pos = m_kProperties.GetHeadPos(); pos;) {
    NiProperty* property = m_kProperties.GetNext(pos);
    bool done = false;
    if (property && !(process.m_pkDoneTable && process.m_pkDoneTable->GetAt(property, done)))
      property->ProcessClone(process);
  }
  if (m_spCollider) m_spCollider->ProcessClone(process);
}
