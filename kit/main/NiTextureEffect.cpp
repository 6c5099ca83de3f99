#include "kit/main/NiTextureEffect.h"

#include "kit/main/NiStream.h"
#include "kit/renderer/NiRenderer.h"

NiImplementRTTI(NiTextureEffect, NiDynamicEffect);

NiFixedString NiTextureEffect::ms_akTextureTypeStrings[4];

NiTextureEffect::NiTextureEffect() { m_ucEffectType = TEXTURE_EFFECT; }

NiTextureEffect::~NiTextureEffect() { NiRenderer::RemoveEffect(this); }

NiObject* NiTextureEffect::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiTextureEffect; }

void NiTextureEffect::_SDMInit(const NiMemObject*) {
  ms_akTextureTypeStrings[0] = "ProjectedLight";
  ms_akTextureTypeStrings[1] = "ProjectedShadow";
  ms_akTextureTypeStrings[2] = "EnvironmentMap";
  ms_akTextureTypeStrings[3] = "FogMap";
}

void NiTextureEffect::_SDMShutdown() {
  for (NiFixedString& name : ms_akTextureTypeStrings) name = NiFixedString();
}

void NiTextureEffect::UpdateWorldData() {
  NiAVObject::UpdateWorldData();
  UpdateProjection();
}

void NiTextureEffect::UpdateProjection() {
  const NiMatrix3& r = m_kWorldTransform.m_kRotation;
  const NiPoint3& t = m_kWorldTransform.m_kTranslation;
  const f32 s = m_kWorldTransform.m_fScale;
  switch (m_uiCoordGenMode) {
    case SPHERE_MAP: {
      const NiPoint3 row0 = r.GetCol(2) * 0.5f;
      const NiPoint3 row1 = r.GetCol(1) * -0.5f;
      m_kWorldMatrix = NiMatrix3(row0.x, row0.y, row0.z, row1.x, row1.y, row1.z, 0, 0, 0);
      m_kWorldOffset = NiPoint3(0.5f, 0.5f, 0.0f);
      break;
    }
    case SPECULAR_CUBE_MAP:
    case DIFFUSE_CUBE_MAP:
      m_kWorldMatrix = m_kModelMatrix * r.Transpose();
      m_kWorldOffset = NiPoint3::ZERO;
      break;
    default:
      m_kWorldMatrix = (m_kModelMatrix * r.Transpose()) * (1.0f / s);
      m_kWorldOffset = m_kModelOffset - m_kWorldMatrix * t;
      break;
  }
  const NiPoint3 normal = r * m_kModelClipPlane.m_kNormal;
  m_kWorldClipPlane = NiPlane(normal, normal.Dot(t) + s * m_kModelClipPlane.m_fConstant);
  IncRevisionID();
}

NiObject* NiTextureEffect::CreateClone(NiCloningProcess& process) {
  NiTextureEffect* clone = new (this, nullptr, 0) NiTextureEffect;
  NiDynamicEffect::CopyMembers(clone, process);
  clone->m_spEffectTexture = m_spEffectTexture;
  clone->m_kModelMatrix = m_kModelMatrix;
  clone->m_kModelOffset = m_kModelOffset;
  clone->m_uiFilterMode = m_uiFilterMode;
  clone->m_uiClampMode = m_uiClampMode;
  clone->m_uiTextureKind = m_uiTextureKind;
  clone->m_uiCoordGenMode = m_uiCoordGenMode;
  clone->m_bShadowPairFlag = m_bShadowPairFlag;
  clone->m_bClipEnabled = m_bClipEnabled;
  clone->m_kModelClipPlane = m_kModelClipPlane;
  clone->m_kWorldClipPlane = m_kWorldClipPlane;
  clone->m_sValueA = m_sValueA;
  clone->m_sValueB = m_sValueB;
  return clone;
}

void NiTextureEffect::LoadBinary(NiStream& stream) {
  NiDynamicEffect::LoadBinary(stream);
  if (stream.IsMalformed()) return;
  m_kModelMatrix.LoadBinary(stream);
  m_kModelOffset.LoadBinary(stream);
  NiStreamLoadBinary(stream, m_uiFilterMode);
  NiStreamLoadBinary(stream, m_uiClampMode);
  NiStreamLoadBinary(stream, m_uiTextureKind);
  NiStreamLoadBinary(stream, m_uiCoordGenMode);
  stream.ReadLinkID();
  NiStreamLoadBinary(stream, m_bClipEnabled);
  m_bClipEnabled = m_bClipEnabled ? 1 : 0;
  m_kModelClipPlane.LoadBinary(stream);
  if (NiStreamHasMapValues(stream.GetFileVersion())) {
    NiStreamLoadBinary(stream, m_sValueA);
    NiStreamLoadBinary(stream, m_sValueB);
  }
}

void NiTextureEffect::LinkObject(NiStream& stream) {
  NiDynamicEffect::LinkObject(stream);
  m_spEffectTexture = NiDynamicCast(NiTexture, stream.GetObjectFromLinkID());
}

bool NiTextureEffect::RegisterStreamables(NiStream& stream) {
  if (!NiDynamicEffect::RegisterStreamables(stream)) return false;
  if (m_spEffectTexture) m_spEffectTexture->RegisterStreamables(stream);
  return true;
}

void NiTextureEffect::SaveBinary(NiStream& stream) {
  NiDynamicEffect::SaveBinary(stream);
  m_kModelMatrix.SaveBinary(stream);
  m_kModelOffset.SaveBinary(stream);
  NiStreamSaveBinary(stream, m_uiFilterMode);
  NiStreamSaveBinary(stream, m_uiClampMode);
  NiStreamSaveBinary(stream, m_uiTextureKind);
  NiStreamSaveBinary(stream, m_uiCoordGenMode);
  stream.SaveLinkID(m_spEffectTexture);
  NiStreamSaveBinary(stream, m_bClipEnabled);
  m_kModelClipPlane.SaveBinary(stream);
  NiStreamSaveBinary(stream, m_sValueA);
  NiStreamSaveBinary(stream, m_sValueB);
}

bool NiTextureEffect::IsEqual(NiObject* other) {
  if (!NiDynamicEffect::IsEqual(other)) return false;
  NiTextureEffect* o = NiDynamicCast(NiTextureEffect, other);
  return o && m_kModelMatrix == o->m_kModelMatrix && m_kModelOffset == o->m_kModelOffset &&
         m_uiFilterMode == o->m_uiFilterMode && m_uiClampMode == o->m_uiClampMode &&
         m_uiTextureKind == o->m_uiTextureKind && m_uiCoordGenMode == o->m_uiCoordGenMode &&
         m_bShadowPairFlag == o->m_bShadowPairFlag && m_bClipEnabled == o->m_bClipEnabled &&
         m_kModelClipPlane == o->m_kModelClipPlane && m_sValueA == o->m_sValueA && m_sValueB == o->m_sValueB;
}
