#include "kit/ngc/NiNGCLightState.h"

#include <algorithm>
#include <new>

#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTexturingProperty.h"
#include "platform/floatcast.h"

GXLightID NiNGCLightState::ms_eBumpLightID = GX_LIGHT_NULL;
f32 NiNGCLightState::ms_fBumpTotalIntensity = 0.0f;
NiPoint3 NiNGCLightState::ms_kBumpLightLocation = NiPoint3::ZERO;

namespace {

GXColor toColor(const NiColor& c, u8 alpha) {
  return GXColor{FloatToColorByte(c.r), FloatToColorByte(c.g), FloatToColorByte(c.b), alpha};
}

NiPoint3 transformPoint(CMtxPtr m, const NiPoint3& p) {
  const Vec in{p.x, p.y, p.z};
  Vec out;
  C_MTXMultVec(m, &in, &out);
  return NiPoint3(out.x, out.y, out.z);
}

NiPoint3 transformDirection(CMtxPtr m, const NiPoint3& p) {
  const Vec in{p.x, p.y, p.z};
  Vec out;
  C_MTXMultVecSR(m, &in, &out);
  return NiPoint3(out.x, out.y, out.z);
}

void unlitChannel(GXColorSrc material) {
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, material, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetNumChans(1);
}

}  // namespace

NiNGCLightState::NiNGCLightState() {
  m_pkLights = static_cast<Light*>(_NiMalloc(sizeof(Light) * m_iMaxLights, NI_MEM_ALIGNMENT, this, __FILE__, __LINE__));
  m_peLightIDs =
      static_cast<GXLightID*>(_NiMalloc(sizeof(GXLightID) * m_iMaxLights, NI_MEM_ALIGNMENT, this, __FILE__, __LINE__));
  for (s32 i = 0; i < m_iMaxLights; ++i) {
    new (&m_pkLights[i]) Light();
    m_peLightIDs[i] = static_cast<GXLightID>(1u << i);
  }
  C_MTXIdentity(m_kViewMatrix);
}

NiNGCLightState::~NiNGCLightState() {
  _NiFree(m_pkLights);
  _NiFree(m_peLightIDs);
}

void NiNGCLightState::SetState(NiDynamicEffectState* effects, const NiPropertyState* properties,
                               bool& useVertexColors, bool hasNormals, NiPoint3 worldPosition) {
  m_ucLightMask = 0;
  ms_eBumpLightID = GX_LIGHT_NULL;
  m_fBumpMaxIntensity = 0.0f;
  ms_fBumpTotalIntensity = 0.0f;
  ms_kBumpLightLocation = NiPoint3::ZERO;
  m_uiBumpPositionalCount = 0;
  m_kObjectPosition = worldPosition;

  const NiTexturingProperty* texturing = properties->GetTexturing();
  const NiTextureEffect* environment = effects ? effects->GetEnvironmentMap() : nullptr;
  const bool bump = texturing && texturing->GetBumpMap() && !(environment && environment->GetSwitch());
  const NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
  if (base && base->GetTexture() && texturing->GetApplyMode() == NiTexturingProperty::APPLY_REPLACE) {
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    unlitChannel(GX_SRC_REG);
    useVertexColors = false;
    return;
  }

  const NiMaterialProperty* material = properties->GetMaterial();
  const NiVertexColorProperty* vertexColor = properties->GetVertexColor();
  const bool specular = (properties->GetSpecular()->GetFlags() & 1) != 0;
  const u8 alphaByte = FloatToInt<u8>(material->GetAlpha() * properties->GetAlpha()->GetAlphaFactor() * 255.0f);
  const u16 sourceMode = vertexColor->GetSourceMode();

  if (vertexColor->GetLightingMode() == 0) {
    if (sourceMode == NiVertexColorProperty::SOURCE_EMISSIVE) {
      // An unlit channel passes its material source through unscaled, so the vertex colours
      // would drop the alpha byte: a lit channel with no lights scales them by its ambient
      // register, white with the alpha byte, and leaves their colour as it is.
      GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, alphaByte});
      GXSetChanAmbColor(GX_COLOR0A0, GXColor{255, 255, 255, alphaByte});
      GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
      GXSetNumChans(1);
    } else {
      GXSetChanMatColor(GX_COLOR0A0, toColor(material->GetEmittance(), alphaByte));
      unlitChannel(GX_SRC_REG);
    }
    return;
  }

  GXColorSrc materialSource = GX_SRC_REG;
  if (sourceMode == NiVertexColorProperty::SOURCE_IGNORE)
    useVertexColors = false;
  else if (useVertexColors)
    materialSource = GX_SRC_VTX;

  const bool lighting = hasNormals;
  NiColor ambient = material->GetEmittance();
  if (lighting) {
    for (s32 i = 0; i < m_iNumLights; ++i) m_pkLights[i].m_bUsed = false;
    NiColor sum = NiColor::BLACK;
    for (const NiDynamicEffectState::ListItem* item = effects ? effects->GetLightHead() : nullptr; item;
         item = item->m_pkNextItem) {
      const NiLight* light = static_cast<const NiLight*>(item->m_pkEffect);
      if (!light->GetSwitch() || light->GetDimmer() == 0.0f) continue;
      sum = sum + light->GetAmbientColor() * light->GetDimmer();
      if (light->GetEffectType() != NiDynamicEffect::AMBIENT_LIGHT)
        SetLightOn(light, specular, material->GetDiffuseColor(), bump);
    }
    ambient = sourceMode == NiVertexColorProperty::SOURCE_AMB_DIFF ? ambient + sum
                                                                    : ambient + sum * material->GetAmbientColor();
  }
  if (materialSource == GX_SRC_REG) GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, alphaByte});
  if (bump) {
    // With no light contributing the total is zero: the location stays at zero.
    if (ms_fBumpTotalIntensity != 0.0f) ms_kBumpLightLocation *= 1.0f / ms_fBumpTotalIntensity;
    ms_kBumpLightLocation = transformPoint(m_kViewMatrix, ms_kBumpLightLocation);
    ms_fBumpTotalIntensity = std::min(ms_fBumpTotalIntensity, 1.0f);
  }
  GXSetChanAmbColor(GX_COLOR0A0, toColor(ambient, materialSource == GX_SRC_VTX ? alphaByte : 255));
  GXSetChanCtrl(GX_COLOR0A0, lighting, GX_SRC_REG, materialSource, m_ucLightMask, GX_DF_CLAMP, GX_AF_SPOT);
  GXSetNumChans(1);
}

void NiNGCLightState::SetLightOn(const NiLight* light, bool specular, const NiColor& diffuse, bool bump) {
  const s32 index = light->GetIndex();
  s32 slot = -1;
  for (s32 i = 0; i < m_iNumLights; ++i) {
    if (m_pkLights[i].m_iLightIndex == index) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    s32 evict = -1;
    for (s32 i = 0; i < m_iMaxLights; ++i) {
      if (m_pkLights[i].m_iLightIndex == -1) {
        slot = i;
        break;
      }
      if (!m_pkLights[i].m_bUsed) evict = i;
    }
    if (slot < 0) slot = evict;
    if (slot < 0) return;
    m_pkLights[slot].m_iLightIndex = index;
    UpdateLight(light, slot, specular, diffuse);
    if (slot == m_iNumLights) ++m_iNumLights;
  } else if (m_pkLights[slot].m_uiLightRevision != light->GetRevisionID()) {
    UpdateLight(light, slot, specular, diffuse);
  } else {
    Light& s = m_pkLights[slot];
    if (diffuse != s.m_kColor) {
      s.m_kColor = diffuse;
      UpdateColor(light, slot);
    }
    if (s.m_uiViewRevision != m_uiViewRevision) {
      s.m_uiViewRevision = m_uiViewRevision;
      UpdateLightPositionAndDirection(light, slot);
    }
  }
  Light& s = m_pkLights[slot];
  s.m_bUsed = true;
  GXLoadLightObjImm(&s.m_kLightObj, m_peLightIDs[slot]);
  if (bump) UpdateBumpLightSettings(light, m_peLightIDs[slot]);
  m_ucLightMask = static_cast<u8>(m_ucLightMask | m_peLightIDs[slot]);
}

void NiNGCLightState::UpdateColor(const NiLight* light, u32 slot) {
  Light& s = m_pkLights[slot];
  const f32 scale = 255.0f * light->GetDimmer();
  const NiColor& d = light->GetDiffuseColor();
  // The channel lights its alpha too: a light's alpha would add to the ambient register's
  // alpha byte and saturate the faces it shines on opaque. With none, the lit alpha is the
  // material's times that byte, vertex-coloured or not, on every face.
  GXInitLightColor(&s.m_kLightObj, GXColor{FloatToInt<u8>(s.m_kColor.r * scale * d.r),
                                           FloatToInt<u8>(s.m_kColor.g * scale * d.g),
                                           FloatToInt<u8>(s.m_kColor.b * scale * d.b), 0});
}

void NiNGCLightState::UpdateLight(const NiLight* light, u32 slot, bool, const NiColor& diffuse) {
  Light& s = m_pkLights[slot];
  s.m_kColor = diffuse;
  UpdateColor(light, slot);
  GXLightObj* obj = &s.m_kLightObj;
  switch (light->GetEffectType()) {
    case NiDynamicEffect::POINT_LIGHT: {
      const NiPointLight* point = static_cast<const NiPointLight*>(light);
      const NiPoint3 p = transformPoint(m_kViewMatrix, light->GetWorldTranslate());
      GXInitLightPos(obj, p.x, p.y, p.z);
      GXInitLightDir(obj, -p.x, -p.y, -p.z);
      GXInitLightAttn(obj, 0.0f, 0.0f, 1.0f, point->GetConstantAttenuation(), point->GetLinearAttenuation(),
                      point->GetQuadraticAttenuation());
      GXInitLightSpot(obj, 0.0f, GX_SP_OFF);
      break;
    }
    case NiDynamicEffect::SPOT_LIGHT: {
      const NiSpotLight* spot = static_cast<const NiSpotLight*>(light);
      const NiPoint3 p = transformPoint(m_kViewMatrix, light->GetWorldTranslate());
      const NiPoint3 d = transformDirection(m_kViewMatrix, spot->GetWorldDirection());
      GXInitLightPos(obj, p.x, p.y, p.z);
      GXInitLightDir(obj, d.x, d.y, d.z);
      GXInitLightAttn(obj, 0.0f, 0.0f, 0.0f, spot->GetConstantAttenuation(), spot->GetLinearAttenuation(),
                      spot->GetQuadraticAttenuation());
      GXInitLightSpot(obj, spot->GetSpotAngle(), GX_SP_COS2);
      break;
    }
    case NiDynamicEffect::DIR_LIGHT: {
      const NiPoint3 d =
          transformDirection(m_kViewMatrix, static_cast<const NiDirectionalLight*>(light)->GetWorldDirection());
      GXInitLightPos(obj, d.x * -1048576.0f, d.y * -1048576.0f, d.z * -1048576.0f);
      GXInitLightDir(obj, d.x, d.y, d.z);
      GXInitLightAttn(obj, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
      GXInitLightSpot(obj, 0.0f, GX_SP_OFF);
      break;
    }
    default:
      break;
  }
  s.m_uiLightRevision = light->GetRevisionID();
}

void NiNGCLightState::UpdateLightPositionAndDirection(const NiLight* light, u32 slot) {
  GXLightObj* obj = &m_pkLights[slot].m_kLightObj;
  switch (light->GetEffectType()) {
    case NiDynamicEffect::POINT_LIGHT: {
      const NiPoint3 p = transformPoint(m_kViewMatrix, light->GetWorldTranslate());
      GXInitLightPos(obj, p.x, p.y, p.z);
      break;
    }
    case NiDynamicEffect::DIR_LIGHT: {
      const NiPoint3 d =
          transformDirection(m_kViewMatrix, static_cast<const NiDirectionalLight*>(light)->GetWorldDirection());
      GXInitLightPos(obj, d.x * -1048576.0f, d.y * -1048576.0f, d.z * -1048576.0f);
      break;
    }
    case NiDynamicEffect::SPOT_LIGHT: {
      const NiPoint3 p = transformPoint(m_kViewMatrix, light->GetWorldTranslate());
      const NiPoint3 d =
          transformDirection(m_kViewMatrix, static_cast<const NiSpotLight*>(light)->GetWorldDirection());
      GXInitLightPos(obj, p.x, p.y, p.z);
      GXInitLightDir(obj, d.x, d.y, d.z);
      break;
    }
    default:
      break;
  }
}

void NiNGCLightState::UpdateBumpLightSettings(const NiLight* light, GXLightID id) {
  const NiColor& c = light->GetDiffuseColor();
  f32 intensity = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) * light->GetDimmer();
  const u8 type = light->GetEffectType();
  if (type == NiDynamicEffect::DIR_LIGHT) {
    ms_fBumpTotalIntensity += intensity;
    if (intensity > m_fBumpMaxIntensity) {
      m_fBumpMaxIntensity = intensity;
      if (ms_eBumpLightID != GX_LIGHT7) ms_eBumpLightID = id;
    }
  } else if (type == NiDynamicEffect::POINT_LIGHT || type == NiDynamicEffect::SPOT_LIGHT) {
    const NiPointLight* point = static_cast<const NiPointLight*>(light);
    const f32 d = (light->GetWorldTranslate() - m_kObjectPosition).Length();
    const f32 a = point->GetConstantAttenuation() + point->GetLinearAttenuation() * d +
                  point->GetQuadraticAttenuation() * d * d;
    intensity *= std::min(a == 0.0f ? 1.0f : 1.0f / a, 1.0f);
    ms_fBumpTotalIntensity += intensity;
    if (intensity > m_fBumpMaxIntensity) {
      m_fBumpMaxIntensity = intensity;
      ms_eBumpLightID = GX_LIGHT7;
    }
    intensity = std::min(intensity, 1.0f);
    ms_kBumpLightLocation += light->GetWorldTranslate() * intensity;
    ++m_uiBumpPositionalCount;
  }
}

void NiNGCLightState::SetLightOffMaterialSource(bool vertexColors) {
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
  if (!vertexColors) GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
  unlitChannel(vertexColors ? GX_SRC_VTX : GX_SRC_REG);
}

void NiNGCLightState::PurgeLight(const NiLight* light) {
  for (s32 i = 0; i < m_iNumLights; ++i) {
    Light& s = m_pkLights[i];
    if (s.m_iLightIndex != light->GetIndex()) continue;
    s.m_iLightIndex = -1;
    s.m_uiLightRevision = 0;
    s.m_bUsed = false;
    if (i == m_iNumLights - 1) --m_iNumLights;
    return;
  }
}
