#pragma once
// A texture whose image is rendered: drawing into its buffer's target group and resolving the
// group copies the frame buffer into the renderer's data for it.
#include "kit/renderer/Ni2DBuffer.h"
#include "kit/renderer/NiTexture.h"

class NiRenderer;

class NiRenderedTexture : public NiTexture {
  NiDeclareRTTI;

 public:
  // Null without a renderer, for a size the renderer cannot render to, or when the renderer
  // makes no data for it.
  static NiRenderedTexture* Create(const NiMemObject* owner, u32 width, u32 height, NiRenderer* renderer,
                                   FormatPrefs& prefs, Ni2DBuffer::MultiSamplePreference msaa = Ni2DBuffer::MULTISAMPLE_NONE,
                                   u32 mipCount = 1);
  ~NiRenderedTexture() override;

  u32 GetWidth() const override { return m_spBuffer ? m_spBuffer->GetWidth() : 0; }
  u32 GetHeight() const override { return m_spBuffer ? m_spBuffer->GetHeight() : 0; }
  virtual Ni2DBuffer* GetBuffer() const { return m_spBuffer; }
  virtual u32 GetMipCount() const { return m_uiMipCount; }

  static FormatPrefs ms_kDefaultPrefs;

 protected:
  NiRenderedTexture() = default;

  Ni2DBufferPtr m_spBuffer;
  u32 m_uiMipCount = 0;
};
NiSmartPointer(NiRenderedTexture);

// Types only: the console renderer makes no data for either.
class NiRenderedCubeMap : public NiRenderedTexture {
  NiDeclareRTTI;

 protected:
  NiRenderedCubeMap() = default;
};

class NiDynamicTexture : public NiTexture {
  NiDeclareRTTI;

 public:
  static FormatPrefs ms_kDefaultPrefs;

 protected:
  NiDynamicTexture() = default;
};
