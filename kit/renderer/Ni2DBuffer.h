#pragma once
// A 2-D buffer of pixels a renderer draws into or copies from: its size and the renderer's
// data for it (which carries the pixel format). Buffers never come from a NIF stream.
#include "kit/main/NiObject.h"
#include "kit/main/NiRect.h"
#include "kit/main/NiSmartPointer.h"

class NiPixelFormat;
class NiRenderer;

class Ni2DBuffer : public NiObject {
  NiDeclareRTTI;

 public:
  enum CopyFilterPreference : u32 { COPY_FILTER_NONE = 0, COPY_FILTER_POINT = 1, COPY_FILTER_LINEAR = 2 };
  enum MultiSamplePreference : u32 { MULTISAMPLE_NONE = 0 };

  class RendererData : public NiRefObject {
   public:
    const NiPixelFormat* GetPixelFormat() const { return m_pkPixelFormat; }
    MultiSamplePreference GetMultiSamplePreference() const { return m_eMultiSamplePreference; }

   protected:
    u32 m_uiReserved = 0;
    const NiPixelFormat* m_pkPixelFormat = nullptr;
    MultiSamplePreference m_eMultiSamplePreference = MULTISAMPLE_NONE;
  };
  typedef NiPointer<RendererData> RendererDataPtr;

  // A buffer without renderer data.
  static Ni2DBuffer* Create(const NiMemObject* owner, u32 width, u32 height);
  // Null without renderer data or when it has no pixel format; the buffer holds a reference.
  static Ni2DBuffer* Create(const NiMemObject* owner, u32 width, u32 height, RendererData* data);
  ~Ni2DBuffer() override;

  // Both go through the active renderer; false unless both buffers have renderer data.
  virtual bool FastCopy(Ni2DBuffer* destination, const NiRect<unsigned int>* rect, unsigned int x,
                        unsigned int y) const;
  virtual bool Copy(Ni2DBuffer* destination, const NiRect<unsigned int>* source, const NiRect<unsigned int>* target,
                    CopyFilterPreference filter) const;
  // True when the buffer has data already; only depth-stencil buffers get new data.
  virtual bool CreateRendererData(const NiPixelFormat& format, MultiSamplePreference msaa);

  u32 GetWidth() const { return m_uiWidth; }
  u32 GetHeight() const { return m_uiHeight; }
  RendererData* GetRendererData() const { return m_spRendererData; }
  // Replaces the data (releasing the old).
  void SetRendererData(RendererData* data) { m_spRendererData = data; }

 protected:
  Ni2DBuffer() = default;

  u32 m_uiWidth = 0;
  u32 m_uiHeight = 0;
  RendererDataPtr m_spRendererData;
};
NiSmartPointer(Ni2DBuffer);

// A depth and stencil buffer. The console renderer has no depth-stencil format, so it never
// makes one.
class NiDepthStencilBuffer : public Ni2DBuffer {
  NiDeclareRTTI;

 public:
  ~NiDepthStencilBuffer() override = default;
  // A buffer of the colour buffer's size with renderer data in the renderer's closest
  // depth-stencil format; null when there is none.
  static NiDepthStencilBuffer* CreateCompatible(const NiMemObject* owner, Ni2DBuffer* buffer, NiRenderer* renderer);

 protected:
  NiDepthStencilBuffer() = default;
};
NiSmartPointer(NiDepthStencilBuffer);
