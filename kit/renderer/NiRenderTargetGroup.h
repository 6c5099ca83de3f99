#pragma once
// The buffers a frame's drawing goes to: up to four buffers, each in up to four fragments, and
// an optional depth-stencil buffer. Groups never come from a NIF stream.
#include "kit/renderer/Ni2DBuffer.h"

class NiRenderer;

class NiRenderTargetGroup : public NiObject {
  NiDeclareRTTI;

 public:
  enum { MAX_BUFFERS = 4, MAX_FRAGMENTS = 4 };
  enum ResolveFragments : u32 { RESOLVE_NONE = 0 };

  // Renderer-side data of a group; no renderer in this system makes any.
  class RendererData : public NiMemObject {
   public:
    virtual ~RendererData() = default;
  };

  // Null without a renderer or when the count is more than the renderer or the kit allows.
  static NiRenderTargetGroup* Create(const NiMemObject* owner, u32 bufferCount, NiRenderer* renderer);
  // One buffer attached as buffer 0, fragment 0, and the depth-stencil buffer when given.
  static NiRenderTargetGroup* Create(const NiMemObject* owner, Ni2DBuffer* buffer, NiRenderer* renderer,
                                     NiDepthStencilBuffer* depth);
  // The same with the renderer's default depth buffer (when compatible) or a new compatible one.
  static NiRenderTargetGroup* Create(const NiMemObject* owner, Ni2DBuffer* buffer, NiRenderer* renderer,
                                     bool useDefaultDepth, bool createCompatibleDepth);
  ~NiRenderTargetGroup() override;

  // Sizes of the buffer in a slot, 0 when it is empty; a group without buffers answers with
  // its depth-stencil buffer's.
  virtual u32 GetWidth(u32 index, u32 fragment) const;
  virtual u32 GetHeight(u32 index, u32 fragment) const;
  virtual u32 GetDepthStencilWidth() const;
  virtual u32 GetDepthStencilHeight() const;
  virtual const NiPixelFormat* GetPixelFormat(u32 index, u32 fragment) const;
  virtual const NiPixelFormat* GetDepthStencilPixelFormat() const;
  virtual u32 GetBufferCount() const { return m_uiNumBuffers; }
  // Discards the group's renderer data first; false for an index past the group's buffers
  // or a fragment past the kit's.
  virtual bool AttachBuffer(Ni2DBuffer* buffer, u32 index, u32 fragment);
  virtual bool AttachDepthStencilBuffer(NiDepthStencilBuffer* depth);
  virtual Ni2DBuffer* GetBuffer(u32 index, u32 fragment) const;
  virtual NiDepthStencilBuffer* GetDepthStencilBuffer() const { return m_spDepthStencilBuffer; }
  virtual void SetBufferResolveFragments(u32 index, u32 fragment, ResolveFragments resolve);
  virtual ResolveFragments GetBufferResolveFragments(u32 index, u32 fragment) const;
  virtual RendererData* GetRendererData() const { return m_pkRendererData; }
  // Deletes the data held before.
  virtual void SetRendererData(RendererData* data);
  virtual Ni2DBuffer::RendererData* GetBufferRendererData(u32 index, u32 fragment) const;
  virtual Ni2DBuffer::RendererData* GetDepthStencilBufferRendererData() const;
  virtual u32 GetBufferFragmentCount(u32 index) const {
    return index < MAX_BUFFERS ? m_auiNumFragments[index] : 0;
  }

 private:
  NiRenderTargetGroup() = default;
  static bool InRange(u32 index, u32 fragment) { return index < MAX_BUFFERS && fragment < MAX_FRAGMENTS; }

  Ni2DBufferPtr m_aspBuffers[MAX_BUFFERS][MAX_FRAGMENTS];
  ResolveFragments m_aeResolveFragments[MAX_BUFFERS][MAX_FRAGMENTS] = {};
  u32 m_uiNumBuffers = 0;
  u32 m_auiNumFragments[MAX_BUFFERS] = {};
  NiDepthStencilBufferPtr m_spDepthStencilBuffer;
  RendererData* m_pkRendererData = nullptr;
};
NiSmartPointer(NiRenderTargetGroup);
