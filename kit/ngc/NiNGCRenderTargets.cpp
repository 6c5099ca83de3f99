// Render target groups on the console: drawing always goes to the embedded frame buffer, and
// a group over a rendered texture copies the frame buffer into the texture when it is
// resolved; the back buffer is copied out by the frame cycle instead.
#include "kit/ngc/NiNGCRenderedTextureData.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "kit/renderer/NiRenderedTexture.h"

void NiNGCRenderer::GetTargetSize(u32& width, u32& height) const {
  if (m_pkTargetTextureData) {
    width = m_pkTargetTextureData->GetWidth();
    height = m_pkTargetTextureData->GetHeight();
  } else {
    width = m_uiBackBufferWidth;
    height = m_uiBackBufferHeight;
  }
}

void NiNGCRenderer::ClearTextureTarget() {
  const TPLDescriptor* d = m_pkTargetTextureData->GetTexDescriptor(0);
  if (!d) return;
  GXSetDispCopySrc(0, 0, d->textureHeader->width, d->textureHeader->height);
  ClearCopy();
  GXSetDispCopySrc(0, 0, m_pkRenderMode->fbWidth, m_pkRenderMode->efbHeight);
}

bool NiNGCRenderer::CreateRenderedTextureRendererData(NiRenderedTexture* texture,
                                                      Ni2DBuffer::MultiSamplePreference msaa) {
  if (!texture || msaa != Ni2DBuffer::MULTISAMPLE_NONE || !texture->GetBuffer()) return false;
  const u32 width = texture->GetWidth(), height = texture->GetHeight();
  if (width == 0 || height == 0 || width > GX_HOST_EFB_WIDTH || height > GX_HOST_EFB_HEIGHT) return false;
  auto* data = static_cast<NiNGCRenderedTextureData*>(texture->GetRendererData());
  if (!data) data = NiNGCRenderedTextureData::Create(texture, this);
  if (!data) return false;
  auto* bufferData =
      new (texture, __FILE__, __LINE__) NiNGCRenderedTexture2DBufferRendererData(data->GetPixelFormat(), texture);
  if (!bufferData) return false;
  texture->GetBuffer()->SetRendererData(bufferData);
  return true;
}

bool NiNGCRenderer::Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, unsigned int mode) {
  Ni2DBuffer* buffer = group ? group->GetBuffer(0, 0) : nullptr;
  // Only the console makes buffer data, always of this class. A buffer without any (the
  // buffer of a texture already destroyed, say) has nowhere for its copies to go.
  auto* bufferData =
      buffer ? static_cast<NiNGCRenderedTexture2DBufferRendererData*>(buffer->GetRendererData()) : nullptr;
  if (!bufferData) return false;
  NiRenderedTexture* texture = bufferData->m_pkRenderedTexture;
  if (texture) {
    m_pkTargetTextureData = static_cast<NiNGCRenderedTextureData*>(texture->GetRendererData());
    if (!m_pkTargetTextureData) return false;
  } else {
    m_pkTargetTextureData = nullptr;
  }
  if (mode != 0) Do_ClearBuffer(nullptr, mode);
  m_pkCurrentRenderTargetGroup = group;
  return true;
}

void NiNGCRenderer::Do_ResolveRenderTargetGroup(unsigned int) {
  if (!m_pkTargetTextureData) return;
  GXInvalidateTexAll();
  const TPLDescriptor* d = m_pkTargetTextureData->GetTexDescriptor(0);
  if (!d) return;
  const TPLHeader& h = *d->textureHeader;
  GXSetTexCopySrc(0, 0, h.width, h.height);
  GXSetTexCopyDst(h.width, h.height, h.format, GX_FALSE);
  void* image = m_pkTargetTextureData->GetImage();
  if (!m_bPreserveEFBOnCopy) {
    m_pkZBufferState->SetZWriteOn();
    GXCopyTex(image, GX_TRUE);
  } else {
    GXCopyTex(image, GX_FALSE);
  }
  GXFlush();
}

bool NiNGCRenderer::Do_EndUsingRenderTargetGroup() {
  Do_ResolveRenderTargetGroup(0xFFFFFFFFu);
  m_pkTargetTextureData = nullptr;
  m_pkCurrentRenderTargetGroup = nullptr;
  return true;
}
