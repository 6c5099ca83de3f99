// The display renderer's offscreen targets, the full-screen quad that every image step draws
// with, the blurs, and the glow bloom's way back to the back buffer.
#include <algorithm>
#include <cmath>

#include "engine/core/DisplaySystem/kNDLRenderTargetGroup.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/DisplaySystem/kNDLRendererWiiBloom.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "kit/renderer/NiMaterial.h"

namespace {

constexpr u32 kBlurTaps = 7;
constexpr u32 kBlurKernelMaps = 9;
// Shader-map identifiers of the taps: the texture pipeline weighs identifier 16 by constant
// colour 1's red (the centre weight), 17 to 19 by its green, blue and alpha.
constexpr u32 kTapIds[kBlurTaps] = {19, 18, 17, 16, 17, 18, 19};

void translateMap(NiTexturingProperty::Map* map, const NiPoint2& translation) {
  if (!map) return;
  NiTextureTransform* transform = map->GetTextureTransform();
  if (!transform) return;
  if (transform->GetTranslate().x != translation.x || transform->GetTranslate().y != translation.y)
    transform->SetTranslate(translation);
}

}  // namespace

void generateWeights7x7(int* weights, int total, float sigma) {
  if (!(sigma > 0.0f)) {
    weights[0] = total;
    weights[1] = weights[2] = weights[3] = 0;
    return;
  }
  const float s = 2.0f * sigma * sigma;
  const float norm = std::sqrt(static_cast<float>(M_PI) * s);
  float g[4];
  for (int d = 0; d < 4; ++d) g[d] = static_cast<float>(std::exp(static_cast<double>(-(d * d) / s))) / norm;
  const float sum = g[0] + 2.0f * (g[1] + g[2] + g[3]);
  for (int d = 1; d < 4; ++d) weights[d] = static_cast<int>(0.5f + static_cast<float>(total) * g[d] / sum);
  weights[0] = total - 2 * (weights[1] + weights[2] + weights[3]);
}

s32 kNDLRenderer::blurTotal(float strength) {
  if (!std::isfinite(strength) || strength < 0.0f) strength = 0.0f;
  // 255 / 7 held in single precision: strength 14 gives 509, not 510.
  const float product = 36.42857f * strength;
  return product >= 1.0e6f ? 1000000 : static_cast<s32>(product);
}

kNDLRenderTargetGroup* kNDLRenderer::getCurrentTargetGroup() const {
  return m_currentTarget < 0 ? m_pBackBufferGroup : getOffscreenGroup(m_currentTarget);
}

void kNDLRenderer::createRenderTargets() {
  const auto* owner = static_cast<const NiMemObject*>(kMemorySystem::getDefaultHeap().getHeapPointer());
  for (s32 i = 0; i < 2; ++i) {
    auto* group = new (owner, __FILE__, __LINE__) kNDLRenderTargetGroup(1u);
    if (!group) continue;
    NiTexture::FormatPrefs prefs;
    prefs.m_ePixelLayout = NiTexture::FormatPrefs::TRUE_COLOR_32;
    prefs.m_eAlphaFormat = NiTexture::FormatPrefs::ALPHA_SMOOTH;
    prefs.m_eMipMapped = NiTexture::FormatPrefs::MIP_NO;
    NiRenderedTexture* texture =
        NiRenderedTexture::Create(group, BACK_BUFFER_WIDTH, BACK_BUFFER_HEIGHT, this, prefs);
    if (texture) group->addTexture(texture, 0, NiRenderTargetGroup::RESOLVE_NONE);
    m_offscreen[i].reset(group);
  }
}

void kNDLRenderer::copyRenderTargetGroup(kNDLRenderTargetGroup* source, kNDLRenderTargetGroup* destination) {
  if (!source || !destination || !source->getGroup() || !destination->getGroup() || !m_spCopyTexturing) return;
  const u32 n = std::min(source->getGroup()->GetBufferCount(), destination->getGroup()->GetBufferCount());
  for (u32 i = 0; i < kBlurKernelMaps; ++i) {
    NiRenderedTexture* texture = i < n && static_cast<s32>(i) < source->getBuffers().getCount() &&
                                         source->getBuffers()[static_cast<s32>(i)].getCount() > 0
                                     ? static_cast<NiRenderedTexture*>(source->getBuffers()[static_cast<s32>(i)][0])
                                     : nullptr;
    NiTexturingProperty::ShaderMap* map = nullptr;
    if (texture) {
      map = new (this, __FILE__, __LINE__) NiTexturingProperty::ShaderMap(
          texture, i, NiTexturingProperty::CLAMP_S_CLAMP_T, NiTexturingProperty::FILTER_NEAREST);
      if (map) map->m_uiID = 0;
    }
    m_spCopyTexturing->SetShaderMap(i, map);
  }
  const kCameraParams saved = m_camera;
  setRenderTarget(destination->getGroup(), CLEAR_ZBUFFER);
  renderFullscreenQuad(m_spCopyTexturing, nullptr, eBlendNone, true, kViewport::FULLSCREEN);
  setCamera(saved, false);
}

void kNDLRenderer::renderBloomed() {
  kNDLRenderTargetGroup* current = getCurrentTargetGroup();
  if (m_shaderBloomRedirect) {
    if (!m_glowPending) copyRenderTargetGroup(current, m_pBackBufferGroup);
  } else if (m_glowRedirect) {
    if (m_glowPending && m_pWiiBloom) {
      m_pWiiBloom->renderBloomed();
    } else {
      setRenderTarget(m_pBackBufferGroup ? m_pBackBufferGroup->getGroup() : nullptr, 0);
      renderFullscreenQuad(current ? current->getTexture() : nullptr, nullptr, m_pStandardMaterial, eBlendNone,
                           eFilterNearest, eFilterBilinear, true, kViewport::FULLSCREEN);
    }
  } else if (m_copyRedirect) {
    copyRenderTargetGroup(current, m_pBackBufferGroup);
  }
  m_currentTarget = m_previousTarget = -1;
  m_shaderBloomRedirect = m_glowRedirect = m_copyRedirect = m_glowPending = false;
}

void kNDLRenderer::setupScreenQuad() {
  auto* data = new (this, __FILE__, __LINE__) NiScreenElementsData(false, false, 1);
  if (!data) return;
  m_spScreenQuad = new (this, __FILE__, __LINE__) NiScreenElements(data);
  if (!m_spScreenQuad) return;
  const int quad = data->Insert(4);
  data->SetRectangle(quad, 0.0f, 0.0f, 1.0f, 1.0f);
  data->SetTextures(quad, 0, 0.0f, 0.0f, 1.0f, 1.0f);
  data->UpdateBound();

  m_spScreenQuadTexturing = new (this, __FILE__, __LINE__) NiTexturingProperty;
  if (m_spScreenQuadTexturing) {
    for (u32 slot : {u32(NiTexturingProperty::BASE_INDEX), u32(NiTexturingProperty::GLOW_INDEX)})
      m_spScreenQuadTexturing->SetMap(
          slot, new (this, __FILE__, __LINE__) NiTexturingProperty::Map(
                    nullptr, 0, NiTexturingProperty::CLAMP_S_CLAMP_T, NiTexturingProperty::FILTER_BILERP));
    m_spScreenQuad->AttachProperty(m_spScreenQuadTexturing);
  }
  m_spScreenQuadAlpha = new (this, __FILE__, __LINE__) NiAlphaProperty;
  if (m_spScreenQuadAlpha) {
    m_spScreenQuadAlpha->SetAlphaBlending(false);
    m_spScreenQuadAlpha->SetSrcBlendMode(NiAlphaProperty::BLEND_SRCALPHA);
    m_spScreenQuadAlpha->SetDestBlendMode(NiAlphaProperty::BLEND_INVSRCALPHA);
    m_spScreenQuadAlpha->SetAlphaTesting(false);
    m_spScreenQuadAlpha->SetTestRef(0);
    m_spScreenQuadAlpha->SetAlphaFactor(1.0f);
    m_spScreenQuad->AttachProperty(m_spScreenQuadAlpha);
  }
  NiZBufferPropertyPtr depth = new (this, __FILE__, __LINE__) NiZBufferProperty;
  if (depth) {
    depth->SetFlags(static_cast<u16>(NiProperty::TEST_LESSEQUAL << 2));
    m_spScreenQuad->AttachProperty(depth);
  }
  m_spScreenQuad->Update(0.0f, true);
  m_spScreenQuad->UpdateEffects();
  m_spScreenQuad->UpdateProperties();
  PrecacheGeometry(m_spScreenQuad, 0, 0, 0);
}

void kNDLRenderer::renderFullscreenQuad(NiTexture* texture, NiMaterial* material, keBlendMode blend,
                                        keFilterMode filter, bool useViewport, const kViewport& viewport) {
  renderFullscreenQuad(texture, nullptr, material, blend, filter, eFilterBilinear, useViewport, viewport);
}

void kNDLRenderer::renderFullscreenQuad(NiTexture* first, NiTexture* second, NiMaterial* material, keBlendMode blend,
                                        keFilterMode firstFilter, keFilterMode secondFilter, bool useViewport,
                                        const kViewport& viewport) {
  if (!m_spScreenQuadTexturing) return;
  NiTexturingProperty::Map* maps[2] = {m_spScreenQuadTexturing->GetMap(NiTexturingProperty::BASE_INDEX),
                                       m_spScreenQuadTexturing->GetMap(NiTexturingProperty::GLOW_INDEX)};
  NiTexture* textures[2] = {first, second};
  const keFilterMode filters[2] = {firstFilter, secondFilter};
  bool nearest[2] = {false, false};
  for (u32 i = 0; i < 2; ++i) {
    if (!maps[i]) continue;
    maps[i]->SetTexture(textures[i]);
    if (filters[i] != eFilterBilinear) {
      maps[i]->SetFilterMode(NiTexturingProperty::FILTER_NEAREST);
      nearest[i] = true;
    }
  }
  renderFullscreenQuad(m_spScreenQuadTexturing, material, blend, useViewport, viewport);
  for (u32 i = 0; i < 2; ++i)
    if (nearest[i]) maps[i]->SetFilterMode(NiTexturingProperty::FILTER_BILERP);
}

void kNDLRenderer::renderFullscreenQuad(NiTexturingProperty* texturing, NiMaterial* material, keBlendMode blend,
                                        bool useViewport, const kViewport& viewport) {
  if (!m_spScreenQuad) return;
  NiPropertyState* state = m_spScreenQuad->GetPropertyState();
  if (state && texturing) state->SetProperty(texturing);
  if (m_spScreenQuadAlpha && blend != eBlendNone) {
    m_spScreenQuadAlpha->SetAlphaBlending(true);
    const bool alpha = blend == eBlendAlpha;
    m_spScreenQuadAlpha->SetSrcBlendMode(alpha ? NiAlphaProperty::BLEND_SRCALPHA : NiAlphaProperty::BLEND_ONE);
    m_spScreenQuadAlpha->SetDestBlendMode(alpha ? NiAlphaProperty::BLEND_INVSRCALPHA : NiAlphaProperty::BLEND_ONE);
  }
  if (material) m_spScreenQuad->ApplyAndSetActiveMaterial(material, 0xFFFFFFFFu);
  SetLeftRightSwap(false);
  if (useViewport && GetFrameState() == FRAME_DRAWING && IsRenderTargetGroupActive()) {
    const NiRect<float> rect(viewport.getLeft(), viewport.getRight(), 1.0f - viewport.getTop(),
                             1.0f - viewport.getBottom());
    Do_SetScreenSpaceCameraData(&rect);
  }
  m_spScreenQuad->Draw(this);
  if (m_spScreenQuadAlpha && blend != eBlendNone) {
    const NiAlphaProperty* standard = NiAlphaProperty::GetDefault();
    m_spScreenQuadAlpha->SetAlphaBlending(standard && standard->GetAlphaBlending());
    m_spScreenQuadAlpha->SetSrcBlendMode(standard ? standard->GetSrcBlendMode()
                                                  : static_cast<u16>(NiAlphaProperty::BLEND_SRCALPHA));
    m_spScreenQuadAlpha->SetDestBlendMode(standard ? standard->GetDestBlendMode()
                                                   : static_cast<u16>(NiAlphaProperty::BLEND_INVSRCALPHA));
  }
}

void kNDLRenderer::gaussBlurTexture(NiTexture* source, NiRenderTargetGroup* sourceTarget, NiTexture* scratch,
                                    NiRenderTargetGroup* scratchTarget, float strength, keFilterMode, u32,
                                    const NiColor&) {
  if (!source || !scratch || !m_spBlurKernel || source->GetWidth() == 0 || source->GetHeight() == 0) return;
  const float du = 1.0f / static_cast<float>(source->GetWidth());
  const float dv = 1.0f / static_cast<float>(source->GetHeight());
  int weights[4];
  generateWeights7x7(weights, blurTotal(strength), 2.0f);
  u8 bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<u8>(std::clamp(weights[i], 0, 255));
  GXSetTevKColor(GX_KCOLOR1, GXColor{bytes[0], bytes[1], bytes[2], bytes[3]});

  for (u32 i = kBlurTaps; i < kBlurKernelMaps; ++i)
    if (NiTexturingProperty::ShaderMap* map = m_spBlurKernel->GetShaderMap(i)) map->SetTexture(nullptr);
  for (u32 i = 0; i < kBlurTaps; ++i)
    if (NiTexturingProperty::ShaderMap* map = m_spBlurKernel->GetShaderMap(i)) map->m_uiID = kTapIds[i];

  auto pass = [&](NiTexture* from, NiRenderTargetGroup* to, bool horizontal) {
    for (u32 i = 0; i < kBlurTaps; ++i) {
      NiTexturingProperty::ShaderMap* map = m_spBlurKernel->GetShaderMap(i);
      if (!map) continue;
      map->SetTexture(from);
      const s32 d = static_cast<s32>(i) - 3;
      const float step = horizontal ? du : dv;
      const float offset = d == 0 ? 0.0f : (d < 0 ? -1.0f : 1.0f) * (static_cast<float>(d < 0 ? -d : d) * step + step / 2.0f);
      translateMap(map, horizontal ? NiPoint2(offset, 0.0f) : NiPoint2(0.0f, offset));
    }
    setRenderTarget(to, 0);
    renderFullscreenQuad(m_spBlurKernel, m_pStandardMaterial, eBlendNone, true, kViewport::FULLSCREEN);
  };
  pass(source, scratchTarget, true);
  pass(scratch, sourceTarget, false);
}

void kNDLRenderer::blurTexture(NiTexture* source, NiRenderTargetGroup* sourceTarget, NiTexture* scratch,
                               NiRenderTargetGroup* scratchTarget, u32 radius) {
  if (!source || !scratch || source->GetWidth() == 0 || source->GetHeight() == 0) return;
  const float w = static_cast<float>(source->GetWidth()), h = static_cast<float>(source->GetHeight());
  const float r = static_cast<float>(radius);
  const kViewport inset(r / w, 1.0f - r / w, r / h, 1.0f - r / h, 0.0f, 1.0f);
  const kCameraParams camera(kVectorF3(0.5f - 0.5f / w, 0.5f - 0.5f / h, -1.0f), kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)),
                             kUnitVectorF3(kVectorF3(1.0f, 0.0f, 0.0f)), kUnitVectorF3(kVectorF3(0.0f, -1.0f, 0.0f)), 0.0f, 10000.0f,
                             1.0f - 2.0f * r / h, w / h, inset, kCameraParams::PROJECTION_ORTHOGRAPHIC);
  setRenderTarget(scratchTarget, 0);
  setCamera(camera, false);
  renderFullscreenQuad(source, nullptr, m_pStandardMaterial, eBlendNone, eFilterBilinear, eFilterBilinear, false,
                       kViewport::FULLSCREEN);
  setRenderTarget(sourceTarget, 0);
  setCamera(camera, false);
  renderFullscreenQuad(scratch, nullptr, m_pStandardMaterial, eBlendNone, eFilterBilinear, eFilterBilinear, false,
                       kViewport::FULLSCREEN);
}
