#include "kit/main/NiDynamicEffect.h"

#include "kit/main/NiNode.h"
#include "kit/main/NiStream.h"
#include "kit/renderer/NiRenderer.h"

NiImplementRTTI(NiDynamicEffect, NiAVObject);
NiImplementRTTI(NiLight, NiDynamicEffect);
NiImplementRTTI(NiAmbientLight, NiLight);
NiImplementRTTI(NiDirectionalLight, NiLight);
NiImplementRTTI(NiPointLight, NiLight);
NiImplementRTTI(NiSpotLight, NiPointLight);

s32 NiDynamicEffect::ms_iNextIndex = 1;

namespace {
constexpr u32 kUnaffectedVersion = NiStream::GetVersion(10, 0, 1, 14);
constexpr u32 kSwitchVersion = NiStream::GetVersion(10, 1, 0, 102);
constexpr u32 kInnerAngleVersion = NiStream::GetVersion(20, 2, 0, 5);

// Equal counts and, position by position, both null or both set.
bool niSameShape(const NiTPointerList<NiNode*>& a, const NiTPointerList<NiNode*>& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (NiTListIterator pa = a.GetHeadPos(), pb = b.GetHeadPos(); pa && pb;)
    if ((a.GetNext(pa) == nullptr) != (b.GetNext(pb) == nullptr)) return false;
  return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// NiDynamicEffect

NiDynamicEffect::NiDynamicEffect() : m_iIndex(ms_iNextIndex++) {}

NiDynamicEffect::~NiDynamicEffect() {
  while (!m_kAffectedNodes.IsEmpty()) {
    NiNode* node = m_kAffectedNodes.RemoveHead();
    node->DetachEffect(this);
  }
  m_kUnaffectedNodes.RemoveAll();
}

void NiDynamicEffect::AttachAffectedNode(NiNode* node) {
  if (!node || m_kAffectedNodes.FindPos(node)) return;
  m_kAffectedNodes.AddHead(node);
  node->AttachEffect(this);
}

void NiDynamicEffect::DetachAffectedNode(NiNode* node) {
  if (!node || !m_kAffectedNodes.Remove(node)) return;
  node->DetachEffect(this);
}

void NiDynamicEffect::AttachUnaffectedNode(NiNode* node) {
  if (node && !m_kUnaffectedNodes.FindPos(node)) m_kUnaffectedNodes.AddHead(node);
}

void NiDynamicEffect::CopyMembers(NiDynamicEffect* clone, NiCloningProcess& process) {
  NiAVObject::CopyMembers(clone, process);
  clone->m_bSwitch = m_bSwitch;
  clone->m_uiRevision = m_uiRevision;
}

void NiDynamicEffect::LoadBinary(NiStream& stream) {
  NiAVObject::LoadBinary(stream);
  if (stream.IsMalformed()) return;
  const u32 version = stream.GetFileVersion();
  if (version >= kSwitchVersion) {
    u8 on = 1;
    NiStreamLoadBinary(stream, on);
    m_bSwitch = on != 0;
  }
  if (version >= kUnaffectedVersion) stream.ReadMultipleLinkIDs();
}

void NiDynamicEffect::LinkObject(NiStream& stream) {
  NiAVObject::LinkObject(stream);
  if (stream.GetFileVersion() < kUnaffectedVersion) return;
  const u32 count = stream.GetNumberOfLinkIDs();
  for (u32 i = 0; i < count; ++i)
    if (NiNode* node = NiDynamicCast(NiNode, stream.GetObjectFromLinkID())) m_kUnaffectedNodes.AddHead(node);
}

void NiDynamicEffect::SaveBinary(NiStream& stream) {
  NiAVObject::SaveBinary(stream);
  NiStreamSaveBinary(stream, static_cast<u8>(m_bSwitch ? 1 : 0));
  NiStreamSaveBinary(stream, m_kUnaffectedNodes.GetSize());
  for (NiTListIterator pos = m_kUnaffectedNodes.GetTailPos(); pos; pos = m_kUnaffectedNodes.GetPrevPos(pos))
    stream.SaveLinkID(m_kUnaffectedNodes.Get(pos));
}

bool NiDynamicEffect::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  NiDynamicEffect* o = NiDynamicCast(NiDynamicEffect, other);
  return o && niSameShape(m_kAffectedNodes, o->m_kAffectedNodes) && niSameShape(m_kUnaffectedNodes, o->m_kUnaffectedNodes);
}

// ---------------------------------------------------------------------------------------------
// NiLight

NiLight::~NiLight() { NiRenderer::RemoveEffect(this); }

void NiLight::CopyMembers(NiLight* clone, NiCloningProcess& process) {
  NiDynamicEffect::CopyMembers(clone, process);
  clone->m_fDimmer = m_fDimmer;
  clone->m_kAmb = m_kAmb;
  clone->m_kDiff = m_kDiff;
  clone->m_kSpec = m_kSpec;
}

void NiLight::LoadBinary(NiStream& stream) {
  NiDynamicEffect::LoadBinary(stream);
  if (stream.IsMalformed()) return;
  NiStreamLoadBinary(stream, m_fDimmer);
  m_kAmb.LoadBinary(stream);
  m_kDiff.LoadBinary(stream);
  m_kSpec.LoadBinary(stream);
}

void NiLight::SaveBinary(NiStream& stream) {
  NiDynamicEffect::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_fDimmer);
  m_kAmb.SaveBinary(stream);
  m_kDiff.SaveBinary(stream);
  m_kSpec.SaveBinary(stream);
}

bool NiLight::IsEqual(NiObject* other) {
  if (!NiDynamicEffect::IsEqual(other)) return false;
  NiLight* o = NiDynamicCast(NiLight, other);
  return o && m_fDimmer == o->m_fDimmer && m_kAmb == o->m_kAmb && m_kDiff == o->m_kDiff && m_kSpec == o->m_kSpec;
}

// ---------------------------------------------------------------------------------------------
// Concrete lights

NiObject* NiAmbientLight::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiAmbientLight; }
NiObject* NiAmbientLight::CreateClone(NiCloningProcess& process) {
  NiAmbientLight* clone = new (this, nullptr, 0) NiAmbientLight;
  NiLight::CopyMembers(clone, process);
  return clone;
}

NiObject* NiDirectionalLight::CreateObject(const NiMemObject* owner) {
  return new (owner, nullptr, 0) NiDirectionalLight;
}
NiObject* NiDirectionalLight::CreateClone(NiCloningProcess& process) {
  NiDirectionalLight* clone = new (this, nullptr, 0) NiDirectionalLight;
  NiLight::CopyMembers(clone, process);
  clone->m_kWorldDir = m_kWorldDir;
  return clone;
}
void NiDirectionalLight::UpdateWorldData() {
  NiAVObject::UpdateWorldData();
  m_kWorldDir = m_kWorldTransform.m_kRotation.GetCol(0);
  IncRevisionID();
}

NiObject* NiPointLight::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiPointLight; }
void NiPointLight::CopyMembers(NiPointLight* clone, NiCloningProcess& process) {
  NiLight::CopyMembers(clone, process);
  clone->m_fConstant = m_fConstant;
  clone->m_fLinear = m_fLinear;
  clone->m_fQuadratic = m_fQuadratic;
}
NiObject* NiPointLight::CreateClone(NiCloningProcess& process) {
  NiPointLight* clone = new (this, nullptr, 0) NiPointLight;
  CopyMembers(clone, process);
  return clone;
}
void NiPointLight::LoadBinary(NiStream& stream) {
  NiLight::LoadBinary(stream);
  NiStreamLoadBinary(stream, m_fConstant);
  NiStreamLoadBinary(stream, m_fLinear);
  NiStreamLoadBinary(stream, m_fQuadratic);
}
void NiPointLight::SaveBinary(NiStream& stream) {
  NiLight::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_fConstant);
  NiStreamSaveBinary(stream, m_fLinear);
  NiStreamSaveBinary(stream, m_fQuadratic);
}
bool NiPointLight::IsEqual(NiObject* other) {
  if (!NiLight::IsEqual(other)) return false;
  NiPointLight* o = NiDynamicCast(NiPointLight, other);
  return o && m_fConstant == o->m_fConstant && m_fLinear == o->m_fLinear && m_fQuadratic == o->m_fQuadratic;
}
void NiPointLight::UpdateWorldData() {
  NiAVObject::UpdateWorldData();
  IncRevisionID();
}

NiObject* NiSpotLight::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiSpotLight; }
NiObject* NiSpotLight::CreateClone(NiCloningProcess& process) {
  NiSpotLight* clone = new (this, nullptr, 0) NiSpotLight;
  NiPointLight::CopyMembers(clone, process);
  clone->m_kWorldDir = m_kWorldDir;
  clone->m_fSpotAngle = m_fSpotAngle;
  clone->m_fInnerSpotAngle = m_fInnerSpotAngle;
  clone->m_fSpotExponent = m_fSpotExponent;
  return clone;
}
void NiSpotLight::LoadBinary(NiStream& stream) {
  NiPointLight::LoadBinary(stream);
  f32 angle = 0.0f;
  f32 inner = 0.0f;
  NiStreamLoadBinary(stream, angle);
  if (stream.GetFileVersion() >= kInnerAngleVersion) NiStreamLoadBinary(stream, inner);
  SetSpotAngle(angle);
  SetInnerSpotAngle(inner);
  NiStreamLoadBinary(stream, m_fSpotExponent);
}
void NiSpotLight::SaveBinary(NiStream& stream) {
  NiPointLight::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_fSpotAngle);
  NiStreamSaveBinary(stream, m_fInnerSpotAngle);
  NiStreamSaveBinary(stream, m_fSpotExponent);
}
bool NiSpotLight::IsEqual(NiObject* other) {
  if (!NiPointLight::IsEqual(other)) return false;
  NiSpotLight* o = NiDynamicCast(NiSpotLight, other);
  return o && m_fSpotAngle == o->m_fSpotAngle && m_fSpotExponent == o->m_fSpotExponent &&
         m_fInnerSpotAngle == o->m_fInnerSpotAngle;
}
void NiSpotLight::UpdateWorldData() {
  NiPointLight::UpdateWorldData();
  m_kWorldDir = m_kWorldTransform.m_kRotation.GetCol(0);
  IncRevisionID();
}
