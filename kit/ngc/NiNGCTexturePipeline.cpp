#include "kit/ngc/NiNGCTexturePipeline.h"

#include <algorithm>
#include <cstring>

#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/ngc/NiNGCLightState.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "kit/ngc/NiNGCSourceTextureData.h"
#include "kit/ngc/NiNGCTextureData.h"
#include "kit/renderer/NiSourceTexture.h"

const GXCompare NiNGCTextureState::ms_testMap[8] = {GX_ALWAYS, GX_LESS,   GX_EQUAL,  GX_LEQUAL,
                                                    GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_NEVER};

void NiNGCTextureState::SetState(NiPropertyState* properties, u32) {
  const NiAlphaProperty* alpha = properties->GetAlpha();
  const u16 flags = alpha->GetFlags();
  if (flags & 0x0200) {
    m_eTest = ms_testMap[(flags >> 10) & 7];
    m_ucRef = alpha->GetTestRef();
    m_bZBeforeTexture = false;
  } else {
    m_eTest = GX_ALWAYS;
    m_ucRef = 0;
    m_bZBeforeTexture = alpha->GetAlphaFactor() == 1.0f && (flags & 1) == 0;
  }
  const NiTexturingProperty* texturing = properties->GetTexturing();
  m_uiApplyMode = texturing ? texturing->GetApplyMode() : 0;
  RestoreState();
}

void NiNGCTextureState::RestoreState() const {
  GXSetAlphaCompare(m_eTest, m_ucRef, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetZCompLoc(m_bZBeforeTexture);
}

// ---------------------------------------------------------------------------------------------
// Tables


#define NI_SOURCES(r0, r1, r2, prev, tex, lit, zero, one, konst)                                                 \
  {                                                                                                            \
    r0, r1, r2, prev, tex, lit, zero, one, konst, konst, konst, konst, konst, konst, konst, konst, konst, konst, \
        konst, konst, konst, konst, konst, konst, konst, konst, konst, konst                                   \
  }
const GXTevColorArg NiNGCTexturePipeline::ms_aeCColorArgs[NGC_SOURCE_COUNT] =
    NI_SOURCES(GX_CC_C0, GX_CC_C1, GX_CC_C2, GX_CC_CPREV, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_CC_ONE, GX_CC_KONST);
const GXTevColorArg NiNGCTexturePipeline::ms_aeAColorArgs[NGC_SOURCE_COUNT] =
    NI_SOURCES(GX_CC_A0, GX_CC_A1, GX_CC_A2, GX_CC_APREV, GX_CC_TEXA, GX_CC_RASA, GX_CC_ZERO, GX_CC_ONE, GX_CC_KONST);
const GXTevAlphaArg NiNGCTexturePipeline::ms_aeAlphaArgs[NGC_SOURCE_COUNT] =
    NI_SOURCES(GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_APREV, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, GX_CA_KONST, GX_CA_KONST);
#undef NI_SOURCES

#define K(v) static_cast<GXTevKColorSel>(v)
const GXTevKColorSel NiNGCTexturePipeline::ms_aeColorSel[NGC_SOURCE_COUNT] = {
    K(0x0C), K(0x0C), K(0x0C), K(0x0C), K(0x0C), K(0x0C), K(0x0C), K(0x0C), K(0x0C), K(0x0D),
    K(0x0E), K(0x0F), K(0x10), K(0x14), K(0x18), K(0x1C), K(0x11), K(0x15), K(0x19), K(0x1D),
    K(0x12), K(0x16), K(0x1A), K(0x1E), K(0x13), K(0x17), K(0x1B), K(0x1F)};
#undef K
#define A(v) static_cast<GXTevKAlphaSel>(v)
const GXTevKAlphaSel NiNGCTexturePipeline::ms_aeAlphaSel[NGC_SOURCE_COUNT] = {
    A(0x10), A(0x10), A(0x10), A(0x10), A(0x10), A(0x10), A(0x10), A(0x10), A(0x10), A(0x11),
    A(0x12), A(0x13), A(0x10), A(0x14), A(0x18), A(0x1C), A(0x11), A(0x15), A(0x19), A(0x1D),
    A(0x12), A(0x16), A(0x1A), A(0x1E), A(0x13), A(0x17), A(0x1B), A(0x1F)};
#undef A
const GXTevOp NiNGCTexturePipeline::ms_aeCColorOps[2] = {GX_TEV_ADD, GX_TEV_SUB};
const GXTevRegID NiNGCTexturePipeline::ms_aeTevOutputRegs[4] = {GX_TEVREG0, GX_TEVREG1, GX_TEVREG2, GX_TEVPREV};
const GXTexWrapMode NiNGCTexturePipeline::ms_aeClampSMapping[4] = {GX_CLAMP, GX_CLAMP, GX_REPEAT, GX_REPEAT};
const GXTexWrapMode NiNGCTexturePipeline::ms_aeClampTMapping[4] = {GX_CLAMP, GX_REPEAT, GX_CLAMP, GX_REPEAT};
const GXTexFilter NiNGCTexturePipeline::ms_aeFilterMagMapping[6] = {GX_NEAR,   GX_LINEAR, GX_LINEAR,
                                                                    GX_NEAR,   GX_NEAR,   GX_LINEAR};
const GXTexFilter NiNGCTexturePipeline::ms_aeFilterMinMapping[12] = {
    GX_NEAR,   GX_NEAR,           GX_LINEAR, GX_LINEAR,          GX_LINEAR, GX_LIN_MIP_LIN,
    GX_LINEAR, GX_NEAR_MIP_NEAR,  GX_LINEAR, GX_NEAR_MIP_LIN,    GX_LINEAR, GX_LIN_MIP_NEAR};

NiNGCTexturePipeline::TextureSettings::TextureSettings() { PSMTXIdentity(m_kProjMatrix); }

NiNGCTexturePipeline::NiNGCTexturePipeline(NiNGCAlphaState* alphaState) : m_pkAlphaState(alphaState) {
  for (TextureSettings& s : m_akProjectedLights) s.m_eBlend = BLEND_MODULATE;
  for (TextureSettings& s : m_akProjectedShadows) s.m_eBlend = BLEND_MODULATE;
  m_kFogMap.m_eBlend = BLEND_DECAL;
  PSMTXIdentity(m_kViewMatrix);
  PSMTXIdentity(m_kGeometryModelMatrix);
}

// ---------------------------------------------------------------------------------------------
// Per draw

void NiNGCTexturePipeline::SetState(NiNGCRenderer* renderer, NiPropertyState* properties,
                                    NiDynamicEffectState* effects, CMtxPtr view, u32 textureSets) {
  if (view) PSMTXCopy(view, m_kViewMatrix);
  m_kTextureState.SetState(properties, textureSets);
  UpdatePipeline(renderer, properties->GetTexturing(), effects, textureSets);
}

void NiNGCTexturePipeline::RestoreState() {
  m_kTextureState.RestoreState();
  GXSetNumIndStages(static_cast<u8>(m_uiNumIndStages));
  // Foreign GPU use may have changed the counts.
  m_uiSentStages = m_uiSentTexGens = NONE;
}

void NiNGCTexturePipeline::SetModes(TextureSettings* s, u32 filter, u32 clamp) const {
  if (filter >= 6) filter = NiTexturingProperty::FILTER_BILERP;
  if (clamp >= 4) clamp = NiTexturingProperty::WRAP_S_WRAP_T;
  s->m_eWrapS = ms_aeClampSMapping[clamp];
  s->m_eWrapT = ms_aeClampTMapping[clamp];
  s->m_eMagFilter = ms_aeFilterMagMapping[filter];
  const bool mipmapped = s->m_pkTextureData && s->m_pkTextureData->IsMipMapped();
  s->m_eMinFilter = ms_aeFilterMinMapping[2 * filter + (mipmapped ? 1 : 0)];
}

void NiNGCTexturePipeline::UpdateProjectedTextures(NiDynamicEffectState* effects) {
  if (!effects) return;
  for (const NiDynamicEffectState::ListItem* i = effects->GetProjLightHead(); i; i = i->m_pkNextItem)
    if (m_uiNumProjectedLights < MAX_EFFECTS &&
        PushProjectedTexture(static_cast<const NiTextureEffect*>(i->m_pkEffect),
                             &m_akProjectedLights[m_uiNumProjectedLights]))
      ++m_uiNumProjectedLights;
  for (const NiDynamicEffectState::ListItem* i = effects->GetProjShadowHead(); i; i = i->m_pkNextItem)
    if (m_uiNumProjectedShadows < MAX_EFFECTS &&
        PushProjectedTexture(static_cast<const NiTextureEffect*>(i->m_pkEffect),
                             &m_akProjectedShadows[m_uiNumProjectedShadows]))
      ++m_uiNumProjectedShadows;
  if (NiTextureEffect* env = effects->GetEnvironmentMap()) {
    m_bEnvMap = PushProjectedTexture(env, &m_kEnvMap);
    if (m_bEnvMap) m_bSphereEnvMap = m_kEnvMap.m_bSphereMap;
  }
  if (NiTextureEffect* fog = effects->GetFogMap()) m_bFogMap = PushProjectedTexture(fog, &m_kFogMap);
}

bool NiNGCTexturePipeline::PushProjectedTexture(const NiTextureEffect* effect, TextureSettings* s) {
  if (!effect || m_uiNumProjectedTextures >= MAX_EFFECTS || !effect->GetSwitch()) return false;
  NiTexture* texture = effect->GetEffectTexture();
  if (!texture || !texture->GetRendererData()) return false;
  const u32 mode = effect->GetTextureCoordGen();
  if (mode > NiTextureEffect::SPHERE_MAP) return false;
  s->m_pkTextureData = static_cast<NiNGCTextureData*>(texture->GetRendererData());
  s->m_bPerspective = mode != NiTextureEffect::WORLD_PARALLEL;
  s->m_bSphereMap = mode == NiTextureEffect::SPHERE_MAP;
  s->m_uiTextureSet = PROJECTED_SET;
  s->m_bPairedShadow = effect->GetShadowPairFlag() != 0;
  s->m_pkBumpMap = nullptr;
  s->m_pkTransform = nullptr;
  const NiMatrix3& m = effect->GetWorldProjectionMatrix();
  const NiPoint3& t = effect->GetWorldProjectionTranslation();
  const f32 tr[3] = {t.x, t.y, t.z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) s->m_kProjMatrix[r][c] = m.GetEntry(r, c);
    s->m_kProjMatrix[r][3] = tr[r];
  }
  SetModes(s, effect->GetTextureFilter(), effect->GetTextureClamp());
  if (!CreateTexObj(s)) return false;
  ++m_uiNumProjectedTextures;
  return true;
}

NiNGCTexturePipeline::TextureSettings* NiNGCTexturePipeline::InitStaticPipelineTexture(
    NiNGCRenderer* renderer, const NiTexturingProperty::Map* map, MTextBlend blend, u32 textureSet) {
  if (m_uiNumStaticTextures >= MAX_STATIC || !map) return nullptr;
  NiTexture* texture = map->GetTexture();
  if (!texture) return nullptr;
  NiSourceTexture* source = NiDynamicCast(NiSourceTexture, texture);
  if (!texture->GetRendererData()) {
    if (!source || !renderer || !renderer->CreateSourceTextureRendererData(source)) return nullptr;
    if (!texture->GetRendererData()) return nullptr;
  } else if (source && !source->GetStatic()) {
    if (!static_cast<NiNGCSourceTextureData*>(texture->GetRendererData())->UpdateAndUseTexture()) return nullptr;
  }
  TextureSettings* s = &m_akStaticTextures[m_uiNumStaticTextures];
  s->m_pkTextureData = static_cast<NiNGCTextureData*>(texture->GetRendererData());
  SetModes(s, map->GetFilterMode(), map->GetClampMode());
  s->m_eBlend = blend;
  s->m_uiTextureSet = textureSet;
  s->m_bPerspective = s->m_bSphereMap = s->m_bPairedShadow = false;
  s->m_pkBumpMap = nullptr;
  s->m_pkTransform = nullptr;
  if (NiTextureTransform* transform = map->GetTextureTransform()) {
    if (transform->IsMatrixDirty()) transform->UpdateMatrix();
    s->m_pkTransform = &transform->GetMatrix();
  }
  if (!CreateTexObj(s)) return nullptr;
  ++m_uiNumStaticTextures;
  return s;
}

bool NiNGCTexturePipeline::CreateTexObj(TextureSettings* s) {
  const TPLDescriptor* d = s->m_pkTextureData ? s->m_pkTextureData->GetTexDescriptor(0) : nullptr;
  if (!d) return false;
  const TPLHeader& h = *d->textureHeader;
  const bool mipmapped = s->m_pkTextureData->IsMipMapped() && h.minLOD != h.maxLOD;
  GXTexFilter minFilter = s->m_eMinFilter;
  s->m_bPalettized = d->CLUTHeader != nullptr;
  if (s->m_bPalettized) {
    // No palette slot left: the texture is left out of the draw.
    if (m_uiNextTlut >= MAX_TLUTS) return false;
    if (minFilter == GX_NEAR_MIP_LIN || minFilter == GX_LIN_MIP_LIN) minFilter = GX_LIN_MIP_NEAR;
    s->m_uiTlut = GX_TLUT0 + m_uiNextTlut++;
    GXInitTlutObj(&s->m_kTlutObj, d->CLUTHeader->data, static_cast<GXTlutFmt>(d->CLUTHeader->format),
                  d->CLUTHeader->numEntries);
    GXInitTexObjCI(&s->m_kTexObj, h.data, h.width, h.height, static_cast<GXCITexFmt>(h.format), s->m_eWrapS,
                   s->m_eWrapT, mipmapped ? GX_TRUE : GX_FALSE, s->m_uiTlut);
  } else {
    GXInitTexObj(&s->m_kTexObj, h.data, h.width, h.height, static_cast<GXTexFmt>(h.format), s->m_eWrapS, s->m_eWrapT,
                 mipmapped ? GX_TRUE : GX_FALSE);
  }
  GXInitTexObjLOD(&s->m_kTexObj, minFilter, s->m_eMagFilter, h.minLOD, h.maxLOD, h.LODBias, GX_FALSE,
                  h.edgeLODEnable ? GX_TRUE : GX_FALSE, GX_ANISO_1);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Stages

bool NiNGCTexturePipeline::OutOfMatrices(const TextureSettings* s) const {
  if (!s || !s->m_pkTextureData) return false;
  const bool needs = s->m_uiTextureSet == PROJECTED_SET || s->m_pkTransform != nullptr;
  return needs && m_uiNextTexMatrix >= MAX_TEX_MATRICES;
}

bool NiNGCTexturePipeline::BeginStage(TextureSettings* s, u32& stage, GXTexCoordID& coord, GXTexMapID& map) {
  if (m_uiNextTevStage >= MAX_STAGES) return false;
  stage = m_uiNextTevStage++;
  coord = GX_TEXCOORD_NULL;
  map = GX_TEXMAP_NULL;
  // Direct first: the coordinate set-up below may make the stage an indirect one.
  GXSetTevDirect(static_cast<GXTevStageID>(stage));
  if (s && s->m_pkTextureData && m_uiNumTexMaps + m_uiNumIndTextures < MAX_UNITS) {
    if (s->m_bPalettized) GXLoadTlut(&s->m_kTlutObj, s->m_uiTlut);
    map = static_cast<GXTexMapID>(m_uiNumTexMaps + m_uiNumIndTextures);
    GXLoadTexObj(&s->m_kTexObj, map);
    coord = ConfigureTextureCoordinateGeneration(s, stage);
    ++m_uiNumTexMaps;
  }
  if (s) {
    s->m_uiTexMap = map == GX_TEXMAP_NULL ? NONE : map;
    s->m_uiTexCoord = coord == GX_TEXCOORD_NULL ? NONE : coord;
  }
  GXSetTevOrder(static_cast<GXTevStageID>(stage), coord, map, GX_COLOR0A0);
  GXSetTevSwapMode(static_cast<GXTevStageID>(stage), GX_TEV_SWAP0, GX_TEV_SWAP0);
  return true;
}

void NiNGCTexturePipeline::SetKonst(u32 stage, u32 a, u32 b, u32 c) const {
  for (u32 v : {a, b, c}) {
    if (v >= NGC_CONST && v < NGC_SOURCE_COUNT) {
      GXSetTevKColorSel(static_cast<GXTevStageID>(stage), ms_aeColorSel[v]);
      GXSetTevKAlphaSel(static_cast<GXTevStageID>(stage), ms_aeAlphaSel[v]);
      return;
    }
  }
  if (a == NGC_ONE || b == NGC_ONE || c == NGC_ONE) GXSetTevKAlphaSel(static_cast<GXTevStageID>(stage), GX_TEV_KASEL_1);
}

bool NiNGCTexturePipeline::AddTextureStage(TextureSettings* s, u32 a, u32 b, u32 c, u32 out) {
  // A map whose coordinates need a matrix when none is left stays out of the draw.
  if (OutOfMatrices(s)) return true;
  u32 stage;
  GXTexCoordID coord;
  GXTexMapID map;
  if (!BeginStage(s, stage, coord, map)) return false;
  ++m_uiNumColorStages;
  const auto st = static_cast<GXTevStageID>(stage);
  a = std::min<u32>(a, NGC_SOURCE_COUNT - 1), b = std::min<u32>(b, NGC_SOURCE_COUNT - 1),
  c = std::min<u32>(c, NGC_SOURCE_COUNT - 1);
  SetKonst(stage, a, b, c);
  const GXTevRegID reg = ms_aeTevOutputRegs[out & 3];
  GXTevScale scale = GX_CS_SCALE_1;
  if (!s) {
    if (m_uiNumColorStages == 1) {
      GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
      GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    } else {
      GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
      GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
    }
  } else {
    // Stage equation: out = d + (1 - c) * a + c * b.
    const GXTevColorArg ca = ms_aeCColorArgs[a], cb = ms_aeCColorArgs[b], cc = ms_aeCColorArgs[c];
    const GXTevAlphaArg aa = ms_aeAlphaArgs[a], ab = ms_aeAlphaArgs[b], ac = ms_aeAlphaArgs[c];
    switch (s->m_eBlend) {
      case BLEND_ADD:  // C + A, alpha of C
        GXSetTevColorIn(st, ca, GX_CC_ZERO, GX_CC_ZERO, cc);
        GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, ac);
        break;
      case BLEND_DECAL:  // C + B (1 - alpha A) + A alpha A, previous alpha
        GXSetTevColorIn(st, cb, ca, ms_aeAColorArgs[a], cc);
        GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        break;
      case BLEND_MODULATE:  // C + A B, alpha C + alpha A alpha B
        GXSetTevColorIn(st, GX_CC_ZERO, ca, cb, cc);
        GXSetTevAlphaIn(st, GX_CA_ZERO, aa, ab, ac);
        break;
      case BLEND_DETAIL:  // 2 (C + A B), register 0 alpha
        GXSetTevColorIn(st, GX_CC_ZERO, ca, cb, cc);
        GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
        scale = GX_CS_SCALE_2;
        break;
      case BLEND_ADD_KEEP_ALPHA:  // C + A, previous alpha
        GXSetTevColorIn(st, ca, GX_CC_ZERO, GX_CC_ZERO, cc);
        GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        break;
      case BLEND_LERP:  // A (1 - C) + B C, alpha of A
        GXSetTevColorIn(st, ca, cb, cc, GX_CC_ZERO);
        GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, aa);
        break;
      case BLEND_MODULATE_KEEP_ALPHA:  // C + A B, alpha of C
      default:
        GXSetTevColorIn(st, GX_CC_ZERO, ca, cb, cc);
        GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, ac);
        break;
    }
  }
  GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, scale, GX_TRUE, reg);
  GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, reg);
  return true;
}

bool NiNGCTexturePipeline::AddProjectedShadowStage(TextureSettings* s, u32 a, u32 b, u32 c, u32 out, u32 alpha,
                                                   NGCColorOp op) {
  if (OutOfMatrices(s)) return true;
  u32 stage;
  GXTexCoordID coord;
  GXTexMapID map;
  if (!BeginStage(s, stage, coord, map)) return false;
  const auto st = static_cast<GXTevStageID>(stage);
  a = std::min<u32>(a, NGC_SOURCE_COUNT - 1);
  GXSetTevKColorSel(st, ms_aeColorSel[a]);
  GXSetTevColorIn(st, GX_CC_ZERO, ms_aeCColorArgs[a], ms_aeCColorArgs[std::min<u32>(b, NGC_SOURCE_COUNT - 1)],
                  ms_aeCColorArgs[std::min<u32>(c, NGC_SOURCE_COUNT - 1)]);
  GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, ms_aeAlphaArgs[std::min<u32>(alpha, NGC_SOURCE_COUNT - 1)]);
  const GXTevRegID reg = ms_aeTevOutputRegs[out & 3];
  GXSetTevColorOp(st, ms_aeCColorOps[op & 1], GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, reg);
  GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, reg);
  return true;
}

bool NiNGCTexturePipeline::AddDiffuseBumpStages(TextureSettings* s) {
  if (m_uiNextTevStage >= MAX_STAGES - 1) return false;
  if (OutOfMatrices(s)) return false;
  const u32 first = m_uiNextTevStage;
  m_uiNextTevStage += 2;
  GXTexCoordID coord = GX_TEXCOORD_NULL;
  GXTexMapID map = GX_TEXMAP_NULL;
  if (s && s->m_pkTextureData && m_uiNumTexMaps + m_uiNumIndTextures < MAX_UNITS - 1) {
    if (s->m_bPalettized) GXLoadTlut(&s->m_kTlutObj, s->m_uiTlut);
    map = static_cast<GXTexMapID>(m_uiNumTexMaps + m_uiNumIndTextures);
    GXLoadTexObj(&s->m_kTexObj, map);
    coord = ConfigureBumpCoordinateGeneration(s);
    m_uiNumTexMaps += 2;
  }
  const f32 k = std::clamp(NiNGCLightState::GetBumpIntensity() * 192.0f, 0.0f, 255.0f);
  const u8 kc = static_cast<u8>(k);
  GXSetTevKColor(GX_KCOLOR0, GXColor{kc, kc, kc, kc});
  for (u32 i = 0; i < 2; ++i) {
    const auto st = static_cast<GXTevStageID>(first + i);
    const GXTexCoordID c = coord == GX_TEXCOORD_NULL ? coord : static_cast<GXTexCoordID>(i == 0 ? coord - 1 : coord);
    GXSetTevOrder(st, c, map, GX_COLOR0A0);
    GXSetTevDirect(st);
    GXSetTevSwapMode(st, GX_TEV_SWAP0, GX_TEV_SWAP1);
    GXSetTevKColorSel(st, GX_TEV_KCSEL_K0);
    GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    if (i == 0)
      GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    else
      GXSetTevColorOp(st, GX_TEV_SUB, GX_TB_SUBHALF, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  }
  const u32 larger = s && s->m_pkTextureData
                         ? std::max(s->m_pkTextureData->GetWidth(), s->m_pkTextureData->GetHeight())
                         : 0;
  m_fBumpScale = larger ? 2.0f / static_cast<f32>(larger) : 0.0f;
  // Nothing follows the emboss stages.
  return false;
}

// ---------------------------------------------------------------------------------------------
// Texture coordinates

GXTexCoordID NiNGCTexturePipeline::ConfigureTextureCoordinateGeneration(TextureSettings* s, u32 stage) {
  const auto coord = static_cast<GXTexCoordID>(m_uiNumTexMaps + m_uiNumIndTextures);
  if (s->m_uiTextureSet == PROJECTED_SET) {
    const u32 matrix = GX_TEXMTX0 + 3 * m_uiNextTexMatrix++;
    if (s->m_bSphereMap) {
      Mtx post;
      PSMTXCopy(s->m_kProjMatrix, post);
      post[2][3] = 1.0f;
      GXLoadTexMtxImm(post, GX_PTTEXMTX0, GX_MTX3x4);
      GXSetTexCoordGen2(coord, GX_TG_MTX3x4, GX_TG_BINRM, GX_IDENTITY, GX_TRUE, GX_PTTEXMTX0);
    } else {
      Mtx m;
      PSMTXConcat(s->m_kProjMatrix, m_kGeometryModelMatrix, m);
      if (s->m_bPerspective) {
        GXLoadTexMtxImm(m, matrix, GX_MTX3x4);
        GXSetTexCoordGen2(coord, GX_TG_MTX3x4, GX_TG_POS, matrix, GX_FALSE, GX_PTIDENTITY);
      } else {
        for (int c = 0; c < 4; ++c) m[2][c] = 0.0f;
        GXLoadTexMtxImm(m, matrix, GX_MTX2x4);
        GXSetTexCoordGen2(coord, GX_TG_MTX2x4, GX_TG_POS, matrix, GX_FALSE, GX_PTIDENTITY);
      }
    }
    if (s->m_pkBumpMap) {
      const f32* b = s->m_pkBumpMap->m_afBumpMatrix;
      const f32 ind[2][3] = {{b[0], b[1], 0.0f}, {b[2], b[3], 0.0f}};
      GXSetIndTexMtx(GX_ITM_0, ind, 0);
      GXSetIndTexOrder(GX_INDTEXSTAGE0, static_cast<GXTexCoordID>(s->m_uiIndTexCoord),
                       static_cast<GXTexMapID>(s->m_uiIndTexMap));
      GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
      GXSetTevIndirect(static_cast<GXTevStageID>(stage), GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_STU, GX_ITM_0, GX_ITW_OFF,
                       GX_ITW_OFF, GX_FALSE, GX_FALSE, GX_ITBA_OFF);
      if (m_uiLastIndTevStage != stage) GXSetTevDirect(static_cast<GXTevStageID>(m_uiLastIndTevStage));
      m_uiLastIndTevStage = stage;
    }
    return coord;
  }
  const auto source = static_cast<GXTexGenSrc>(GX_TG_TEX0 + std::min<u32>(s->m_uiTextureSet, 7));
  if (s->m_pkTransform) {
    const u32 matrix = GX_TEXMTX0 + 3 * m_uiNextTexMatrix++;
    const NiMatrix3& t = *s->m_pkTransform;
    const f32 m[2][4] = {{t.GetEntry(0, 0), t.GetEntry(0, 1), t.GetEntry(0, 2), 0.0f},
                         {t.GetEntry(1, 0), t.GetEntry(1, 1), t.GetEntry(1, 2), 0.0f}};
    GXLoadTexMtxImm(m, matrix, GX_MTX2x4);
    GXSetTexCoordGen2(coord, GX_TG_MTX2x4, source, matrix, GX_FALSE, GX_PTIDENTITY);
  } else {
    GXSetTexCoordGen2(coord, GX_TG_MTX2x4, source, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  }
  return coord;
}

GXTexCoordID NiNGCTexturePipeline::ConfigureBumpCoordinateGeneration(TextureSettings* s) {
  const auto coord = static_cast<GXTexCoordID>(m_uiNumTexMaps + m_uiNumIndTextures);
  u32 light = 0;
  switch (NiNGCLightState::GetBumpLightID()) {
    case GX_LIGHT1: light = 1; break;
    case GX_LIGHT2: light = 2; break;
    case GX_LIGHT3: light = 3; break;
    case GX_LIGHT4: light = 4; break;
    case GX_LIGHT5: light = 5; break;
    case GX_LIGHT6: light = 6; break;
    case GX_LIGHT7: {
      const NiPoint3& p = NiNGCLightState::GetBumpLightLocation();
      GXLightObj obj;
      std::memset(&obj, 0, sizeof obj);
      GXInitLightPos(&obj, p.x, p.y, p.z);
      GXLoadLightObjImm(&obj, GX_LIGHT7);
      light = 7;
      break;
    }
    default: light = 0; break;
  }
  const auto source = static_cast<GXTexGenSrc>(GX_TG_TEX0 + std::min<u32>(s->m_uiTextureSet, 7));
  u32 matrix = GX_IDENTITY;
  if (s->m_pkTransform) {
    matrix = GX_TEXMTX0 + 3 * m_uiNextTexMatrix++;
    const NiMatrix3& t = *s->m_pkTransform;
    const f32 m[2][4] = {{t.GetEntry(0, 0), t.GetEntry(0, 1), t.GetEntry(0, 2), 0.0f},
                         {t.GetEntry(1, 0), t.GetEntry(1, 1), t.GetEntry(1, 2), 0.0f}};
    GXLoadTexMtxImm(m, matrix, GX_MTX2x4);
  }
  GXSetTexCoordGen2(coord, GX_TG_MTX2x4, source, matrix, GX_FALSE, GX_PTIDENTITY);
  const auto shifted = static_cast<GXTexCoordID>(coord + 1);
  GXSetTexCoordGen2(shifted, static_cast<GXTexGenType>(GX_TG_BUMP0 + light),
                    static_cast<GXTexGenSrc>(u32(GX_TG_TEXCOORD0) + u32(coord)), GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  return shifted;
}

// ---------------------------------------------------------------------------------------------
// The whole configuration

void NiNGCTexturePipeline::UpdatePipeline(NiNGCRenderer* renderer, const NiTexturingProperty* texturing,
                                          NiDynamicEffectState* effects, u32 sets) {
  using TP = NiTexturingProperty;
  m_uiNumProjectedLights = m_uiNumProjectedShadows = 0;
  m_bEnvMap = m_bSphereEnvMap = m_bDiffuseBump = m_bFogMap = false;
  m_kEnvMap.m_pkBumpMap = nullptr;
  m_kEnvMap.m_uiIndTexMap = m_kEnvMap.m_uiIndTexCoord = NONE;
  m_uiNumProjectedTextures = 0;
  m_uiNumTexMaps = m_uiNumIndTextures = m_uiNextTevStage = m_uiNumColorStages = 0;
  m_uiNumStaticTextures = m_uiNextTlut = m_uiNextTexMatrix = 0;
  UpdateProjectedTextures(effects);

  auto mapSet = [sets](const TP::Map* map) { return map->GetTextureIndex() < sets ? map->GetTextureIndex() : sets - 1; };
  auto prepare = [&](const TP::Map* map, MTextBlend blend) -> TextureSettings* {
    if (!texturing || sets == 0 || !map || !map->GetTexture()) return nullptr;
    return InitStaticPipelineTexture(renderer, map, blend, mapSet(map));
  };
  const TP::ApplyMode apply = texturing ? texturing->GetApplyMode() : TP::APPLY_MODULATE;
  MTextBlend baseBlend = BLEND_ADD;
  if (apply == TP::APPLY_DECAL) baseBlend = BLEND_DECAL;
  if (apply == TP::APPLY_MODULATE || apply == TP::APPLY_HILIGHT || apply == TP::APPLY_HILIGHT2)
    baseBlend = BLEND_MODULATE;
  TextureSettings* base = texturing ? prepare(texturing->GetBaseMap(), baseBlend) : nullptr;
  TextureSettings* detail = base ? prepare(texturing->GetMap(TP::DETAIL_INDEX), BLEND_DETAIL) : nullptr;
  TextureSettings* light = texturing ? prepare(texturing->GetLightMap0(), BLEND_MODULATE_KEEP_ALPHA) : nullptr;
  TextureSettings* glow = texturing && renderer && renderer->GetTexturePipelineFlag()
                              ? prepare(texturing->GetMap(TP::GLOW_INDEX), BLEND_ADD)
                              : nullptr;
  const u32 decals = texturing && texturing->GetMaps().GetSize() > TP::DECAL_BASE
                         ? texturing->GetMaps().GetSize() - TP::DECAL_BASE
                         : 0;

  bool ok = true;
  // Paired shadows: register 2 collects the product of (1 - t2 t1) over the pairs.
  bool anyPair = false;
  bool paired[MAX_EFFECTS] = {};
  for (u32 i = 0; i + 1 < m_uiNumProjectedShadows && ok; ++i) {
    if (!m_akProjectedShadows[i + 1].m_bPairedShadow) continue;
    paired[i] = paired[i + 1] = true;
    ok = AddProjectedShadowStage(&m_akProjectedShadows[i], NGC_TEX, NGC_ONE, NGC_ZERO, NGC_REG0, NGC_ZERO, NGC_ADD);
    ok = ok && AddProjectedShadowStage(&m_akProjectedShadows[i + 1], NGC_TEX, NGC_REG0, NGC_ONE,
                                       anyPair ? NGC_REG1 : NGC_REG2, NGC_ZERO, NGC_SUB);
    if (ok && anyPair) ok = AddProjectedShadowStage(nullptr, NGC_REG1, NGC_REG2, NGC_ZERO, NGC_REG2, NGC_ZERO, NGC_ADD);
    anyPair = true;
    ++i;
  }

  u32 baseB = apply == TP::APPLY_REPLACE ? NGC_ZERO : NGC_LIT;
  if (ok && light && apply != TP::APPLY_REPLACE) {
    ok = AddTextureStage(light, NGC_TEX, NGC_ONE, NGC_LIT, NGC_PREV);
    baseB = NGC_PREV;
  }

  bool baseStage = false;
  const TP::ShaderArray* shaders = texturing ? texturing->GetShaderMaps() : nullptr;
  if (ok && shaders && shaders->GetEffectiveSize() > 0) {
    for (u32 j = 0; j < shaders->GetEffectiveSize() && ok; ++j) {
      const TP::ShaderMap* map = j < shaders->GetSize() ? shaders->GetAt(j) : nullptr;
      if (!map || !map->GetTexture()) continue;
      TextureSettings* s = prepare(map, BLEND_DECAL);
      if (!s) continue;
      // Ids past the constant table select constant 0.
      const u32 id = map->m_uiID < NGC_SOURCE_COUNT ? map->m_uiID : NGC_CONST;
      ok = AddProjectedShadowStage(s, id, NGC_TEX, j == 0 ? NGC_ZERO : NGC_PREV, NGC_PREV, NGC_ZERO, NGC_ADD);
    }
  } else if (ok) {
    const u32 out = (m_uiNumProjectedLights > 0 || detail) ? NGC_REG0 : NGC_PREV;
    if (base && apply != TP::APPLY_REPLACE)
      ok = AddTextureStage(base, NGC_TEX, baseB, NGC_ZERO, out);
    else if (base)
      ok = AddTextureStage(base, NGC_ZERO, NGC_ZERO, NGC_TEX, out);
    else
      ok = AddTextureStage(nullptr, NGC_ZERO, NGC_ZERO, NGC_ZERO, out);
    baseStage = base != nullptr;
  }
  if (ok && baseStage && detail)
    ok = AddTextureStage(detail, NGC_TEX, NGC_REG0, NGC_ZERO, m_uiNumProjectedLights > 0 ? NGC_REG0 : NGC_PREV);
  for (u32 i = 0; i < m_uiNumProjectedLights && ok; ++i) {
    TextureSettings& s = m_akProjectedLights[i];
    s.m_eBlend = baseStage ? BLEND_MODULATE : BLEND_ADD;
    ok = AddTextureStage(&s, NGC_TEX, baseStage ? NGC_REG0 : NGC_ZERO, i == 0 ? NGC_ZERO : NGC_PREV, NGC_PREV);
  }
  for (u32 d = 0; d < decals && ok; ++d)
    if (TextureSettings* s = prepare(texturing->GetMap(TP::DECAL_BASE + d), BLEND_DECAL))
      ok = AddTextureStage(s, NGC_TEX, NGC_PREV, NGC_ZERO, NGC_PREV);
  for (u32 i = 0; i < m_uiNumProjectedShadows && ok; ++i)
    if (!paired[i]) ok = AddTextureStage(&m_akProjectedShadows[i], NGC_TEX, NGC_PREV, NGC_ZERO, NGC_PREV);
  if (ok && anyPair) ok = AddProjectedShadowStage(nullptr, NGC_REG2, NGC_PREV, NGC_ZERO, NGC_PREV, NGC_PREV, NGC_ADD);

  const TP::BumpMap* bump = texturing ? texturing->GetBumpMap() : nullptr;
  if (ok && m_bEnvMap) {
    if (bump && bump->GetTexture() && sets != 0 && m_uiNumTexMaps + m_uiNumIndTextures <= 6) {
      TextureSettings* b = prepare(bump, BLEND_ADD);
      if (b && m_uiNumTexMaps + m_uiNumIndTextures < MAX_UNITS && !OutOfMatrices(b)) {
        const auto map = static_cast<GXTexMapID>(m_uiNumTexMaps + m_uiNumIndTextures);
        if (b->m_bPalettized) GXLoadTlut(&b->m_kTlutObj, b->m_uiTlut);
        GXLoadTexObj(&b->m_kTexObj, map);
        const GXTexCoordID coord = ConfigureTextureCoordinateGeneration(b, m_uiNextTevStage);
        ++m_uiNumIndTextures;
        m_kEnvMap.m_pkBumpMap = bump;
        m_kEnvMap.m_uiIndTexMap = map;
        m_kEnvMap.m_uiIndTexCoord = coord;
      }
    }
    bool darkStage = false;
    const TP::Map* dark = texturing ? texturing->GetMap(TP::DARK_INDEX) : nullptr;
    if (dark && dark->GetTexture() && sets != 0 && m_uiNumTexMaps + m_uiNumIndTextures <= 6) {
      if (TextureSettings* s = prepare(dark, BLEND_ADD_KEEP_ALPHA)) {
        const u32 before = m_uiNextTevStage;
        ok = AddTextureStage(s, NGC_ZERO, NGC_ZERO, NGC_TEX, NGC_REG1);
        darkStage = ok && m_uiNextTevStage > before;
      }
    }
    if (ok && darkStage) {
      m_kEnvMap.m_eBlend = BLEND_LERP;
      ok = AddTextureStage(&m_kEnvMap, NGC_PREV, NGC_TEX, NGC_REG1, NGC_PREV);
    } else if (ok) {
      m_kEnvMap.m_eBlend = BLEND_ADD;
      ok = AddTextureStage(&m_kEnvMap, NGC_TEX, NGC_ZERO, NGC_ZERO, NGC_PREV);
    }
  } else if (ok && bump && bump->GetTexture() && m_uiNumTexMaps + m_uiNumIndTextures < MAX_UNITS - 1 &&
             NiNGCLightState::GetBumpLightID() != GX_LIGHT_NULL && sets != 0) {
    if (TextureSettings* s = prepare(bump, BLEND_ADD)) {
      ok = AddDiffuseBumpStages(s);
      m_uiBumpTextureSet = s->m_uiTextureSet;
      m_bDiffuseBump = true;
    }
  }
  if (ok && glow) ok = AddTextureStage(glow, NGC_TEX, NGC_ZERO, NGC_PREV, NGC_PREV);
  if (ok && m_bFogMap) ok = AddTextureStage(&m_kFogMap, NGC_TEX, NGC_PREV, NGC_ZERO, NGC_PREV);
  // The GPU runs at least one stage: a draw whose stages all stayed out shows the lit colour.
  if (m_uiNextTevStage == 0) AddTextureStage(nullptr, NGC_ZERO, NGC_ZERO, NGC_ZERO, NGC_PREV);

  // The counts are cached like every other state: an unchanged draw sends none.
  if (m_uiSentStages != m_uiNextTevStage) GXSetNumTevStages(static_cast<u8>(m_uiSentStages = m_uiNextTevStage));
  const u32 texGens = m_uiNumTexMaps + m_uiNumIndTextures;
  if (m_uiSentTexGens != texGens) GXSetNumTexGens(static_cast<u8>(m_uiSentTexGens = texGens));
  if (m_uiNumIndTextures > 0) {
    m_uiNumIndStages = 1;
    GXSetNumIndStages(1);
  } else if (m_uiNumIndStages > 0) {
    GXSetNumIndStages(0);
    GXSetTevDirect(static_cast<GXTevStageID>(m_uiLastIndTevStage));
    m_uiNumIndStages = 0;
  }
}
