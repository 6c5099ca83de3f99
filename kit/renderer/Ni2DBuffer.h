#pragma once
// A 2-D buffer of pixels a renderer draws into or copies from: its size and the renderer's
// data for it (which carries the pixel format).
#include "kit/main/NiObject.h"
#include "kit/main/NiSmartPointer.h"

class NiPixelFormat;

class Ni2DBuffer : public NiObject {
  NiDeclareRTTI;

 public:
  enum CopyFilterPreference : u32 { COPY_FILTER_NONE = 0, COPY_FILTER_POINT = 1, COPY_FILTER_LINEAR = 2 };
  enum MultiSamplePreference : u32 { MULTISAMPLE_NONE = 0 };

  class RendererData : public NiObject {
   public:
    const NiPixelFormat* GetPixelFormat() const { return m_pkPixelFormat; }

   protected:
    const NiPixelFormat* m_pkPixelFormat = nullptr;
  };

  // A buffer without renderer data.
  static Ni2DBuffer* Create(const NiMemObject* owner, u32 width, u32 height);
  // Null without renderer data; the buffer owns the data.
  static Ni2DBuffer* Create(const NiMemObject* owner, u32 width, u32 height, RendererData* data);
  ~Ni2DBuffer() override;

  u32 GetWidth() const { return m_uiWidth; }
  u32 GetHeight() const { return m_uiHeight; }
  RendererData* GetRendererData() const { return m_pkRendererData; }

 protected:
  Ni2DBuffer() = default;

  u32 m_uiWidth = 0;
  u32 m_uiHeight = 0;
  RendererData* m_pkRendererData = nullptr;
};
NiSmartPointer(Ni2DBuffer);
