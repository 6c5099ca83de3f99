#include "kit/renderer/NiRenderedTexture.h"

#include <bit>

#include "kit/renderer/NiRenderer.h"

NiImplementRTTI(NiRenderedTexture, NiTexture);
NiImplementRTTI(NiRenderedCubeMap, NiRenderedTexture);
NiImplementRTTI(NiDynamicTexture, NiTexture);

NiTexture::FormatPrefs NiRenderedTexture::ms_kDefaultPrefs;
NiTexture::FormatPrefs NiDynamicTexture::ms_kDefaultPrefs;

NiRenderedTexture* NiRenderedTexture::Create(const NiMemObject* owner, u32 width, u32 height, NiRenderer* renderer,
                                             FormatPrefs& prefs, Ni2DBuffer::MultiSamplePreference msaa,
                                             u32 mipCount) {
  if (!renderer) return nullptr;
  const bool powersOfTwo = std::has_single_bit(width) && std::has_single_bit(height);
  if (!powersOfTwo && (renderer->GetFlags() & 0xC00) == 0) return nullptr;
  auto* texture = new (owner, __FILE__, __LINE__) NiRenderedTexture;
  if (!texture) return nullptr;
  texture->m_uiMipCount = mipCount;
  texture->m_kFormatPrefs = prefs;
  texture->m_spBuffer = Ni2DBuffer::Create(owner, width, height);
  if (!texture->m_spBuffer || !renderer->CreateRenderedTextureRendererData(texture, msaa)) {
    delete texture;
    return nullptr;
  }
  return texture;
}

NiRenderedTexture::~NiRenderedTexture() {
  // A render target group may keep the buffer alive; its data must not name this texture then.
  if (m_spBuffer) m_spBuffer->SetRendererData(nullptr);
}
