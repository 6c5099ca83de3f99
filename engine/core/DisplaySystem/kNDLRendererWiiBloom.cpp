#include "engine/core/DisplaySystem/kNDLRendererWiiBloom.h"

#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLRenderTargetGroup.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

kNDLRendererWiiBloom* kNDLRendererWiiBloom::createInstance(kNDLRenderer* renderer) {
  const auto* owner = static_cast<const NiMemObject*>(kMemorySystem::getDefaultHeap().getHeapPointer());
  return new (owner, __FILE__, __LINE__) kNDLRendererWiiBloom(renderer);
}

NiRenderedTexture* kNDLRendererWiiBloom::createTexture(kNDLRenderer* renderer, u32 width, u32 height) {
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = NiTexture::FormatPrefs::TRUE_COLOR_32;
  prefs.m_eAlphaFormat = NiTexture::FormatPrefs::ALPHA_NONE;
  prefs.m_eMipMapped = NiTexture::FormatPrefs::MIP_NO;
  return NiRenderedTexture::Create(renderer, width, height, renderer, prefs);
}

kNDLRendererWiiBloom::kNDLRendererWiiBloom(kNDLRenderer* renderer) : m_pRenderer(renderer) {
  const u32 w = renderer->getBackBufferWidth(), h = renderer->getBackBufferHeight();
  m_spGlowTexture = createTexture(renderer, w / 4, h / 4);
  if (m_spGlowTexture)
    m_spGlowTarget = NiRenderTargetGroup::Create(this, m_spGlowTexture->GetBuffer(), renderer, false, false);
  for (u32 i = 0; i < 2; ++i) {
    m_aspBlurTextures[i] = createTexture(renderer, w / 8, h / 8);
    if (m_aspBlurTextures[i])
      m_aspBlurTargets[i] = NiRenderTargetGroup::Create(this, m_aspBlurTextures[i]->GetBuffer(), renderer, false, false);
  }
  m_spVertexColor = new (this, __FILE__, __LINE__) NiVertexColorProperty;
  if (m_spVertexColor) m_spVertexColor->SetFlags(0);  // vertex colours ignored, emissive only
  m_spMaterial = new (this, __FILE__, __LINE__) NiMaterialProperty;
  if (m_spMaterial) m_spMaterial->SetEmittance(NiColor(1.0f, 1.0f, 1.0f));
  m_spTexturing = new (this, __FILE__, __LINE__) NiTexturingProperty;
  m_spShade = new (this, __FILE__, __LINE__) NiShadeProperty;
  if (m_spShade) m_spShade->SetSetting(false);
}

kNDLRendererWiiBloom::~kNDLRendererWiiBloom() {
  if (m_spTexturing) {
    NiTexturingProperty::Map* base = m_spTexturing->GetBaseMap();
    m_spTexturing->SetMap(NiTexturingProperty::BASE_INDEX, nullptr);
    delete base;
  }
}

void kNDLRendererWiiBloom::renderWiiBloom(const ktArray<kNDLGeometry*>& glowList, const kBloomParams& params) {
  kNDLRenderer& r = *m_pRenderer;
  kNDLRenderTargetGroup* scene = r.getOffscreenGroup(0);
  kNDLRenderTargetGroup* glow = r.getOffscreenGroup(1);
  // Without its targets the bloom has nowhere to work: the scene stays as drawn.
  if (!scene || !glow || !scene->getTexture() || !glow->getTexture() || !m_spGlowTarget || !m_aspBlurTargets[0] ||
      !m_aspBlurTargets[1])
    return;
  const kViewport& full = kViewport::FULLSCREEN;
  NiMaterial* standard = r.getStandardMaterial();
  r.setRenderTarget(glow->getGroup(), NiRenderer::CLEAR_BACKBUFFER);
  for (kNDLGeometry* geometry : glowList) renderBloomedGeometry(*geometry, params.glowColour);

  r.setRenderTarget(m_spGlowTarget, 0);
  r.renderFullscreenQuad(glow->getTexture(), standard, kNDLRenderer::eBlendNone, kNDLRenderer::eFilterBilinear, true,
                         full);
  r.setRenderTarget(m_aspBlurTargets[0], 0);
  r.renderFullscreenQuad(m_spGlowTexture, standard, kNDLRenderer::eBlendNone, kNDLRenderer::eFilterBilinear, true,
                         full);
  r.gaussBlurTexture(m_aspBlurTextures[0], m_aspBlurTargets[0], m_aspBlurTextures[1], m_aspBlurTargets[1],
                     3.5f * params.strength, kNDLRenderer::eFilterBilinear, 0, NiColor(0.0f, 0.0f, 0.0f));
  r.setRenderTarget(m_spGlowTarget, 0);
  r.renderFullscreenQuad(m_aspBlurTextures[0], standard, kNDLRenderer::eBlendNone, kNDLRenderer::eFilterBilinear,
                         true, full);

  const bool glowMaps = r.GetTexturePipelineFlag();
  r.SetTexturePipelineFlag(true);
  r.setRenderTarget(scene->getGroup(), 0);
  r.renderFullscreenQuad(scene->getTexture(), m_spGlowTexture, nullptr, kNDLRenderer::eBlendNone,
                         kNDLRenderer::eFilterNearest, kNDLRenderer::eFilterBilinear, true, full);
  r.SetTexturePipelineFlag(glowMaps);
}

void kNDLRendererWiiBloom::renderBloomedGeometry(kNDLGeometry& geometry, const kColour&) {
  NiPropertyState* state = geometry.getNiPropertyState();
  if (!geometry.getNiGeometry() || !state || !m_spMaterial || !m_spTexturing || !m_spVertexColor || !m_spShade) return;
  const kColour glow = geometry.getPropertyState() ? geometry.getPropertyState()->getGlowColour() : kColour::WHITE;
  m_spMaterial->SetEmittance(NiColor(glow.getRedF(), glow.getGreenF(), glow.getBlueF()));

  // The geometry's own base map shapes the glow through its alpha.
  const NiTexturingProperty* own = state->GetTexturing();
  const NiTexturingProperty::Map* ownBase = own ? own->GetBaseMap() : nullptr;
  NiTexturingProperty::Map* previous = m_spTexturing->GetBaseMap();
  NiTexturingProperty::Map* copy = nullptr;
  if (ownBase) {
    copy = new (this, __FILE__, __LINE__) NiTexturingProperty::Map(*ownBase);
    if (copy) copy->SetTextureIndex(0);
  }
  m_spTexturing->SetMap(NiTexturingProperty::BASE_INDEX, copy);
  delete previous;

  NiProperty* glowProperties[4] = {m_spVertexColor, m_spMaterial, m_spTexturing, m_spShade};
  NiPropertyPtr saved[4];
  for (u32 i = 0; i < 4; ++i) {
    saved[i] = state->GetProperty(glowProperties[i]->Type());
    state->SetProperty(glowProperties[i]);
  }
  m_pRenderer->drawFlat(geometry);

  for (u32 i = 0; i < 4; ++i)
    if (saved[i]) state->SetProperty(saved[i]);
  m_spTexturing->SetMap(NiTexturingProperty::BASE_INDEX, nullptr);
  delete copy;
}

void kNDLRendererWiiBloom::renderBloomed() {
  kNDLRenderer& r = *m_pRenderer;
  kNDLRenderTargetGroup* scene = r.getOffscreenGroup(0);
  r.setRenderTarget(r.GetDefaultRenderTargetGroup(), 0);
  r.renderFullscreenQuad(scene ? scene->getTexture() : nullptr, r.getStandardMaterial(), kNDLRenderer::eBlendNone,
                         kNDLRenderer::eFilterNearest, true, kViewport::FULLSCREEN);
}
