#pragma once
// The buffers a frame's drawing goes to, up to four, each in one or more fragments. This
// first version carries what drawing to the back buffer needs.
#include "kit/renderer/Ni2DBuffer.h"

class NiRenderer;

class NiRenderTargetGroup : public NiObject {
  NiDeclareRTTI;

 public:
  enum { MAX_BUFFERS = 4, MAX_FRAGMENTS = 4 };

  // Null without a renderer or when the count is more than the renderer or the kit allows.
  static NiRenderTargetGroup* Create(const NiMemObject* owner, u32 bufferCount, NiRenderer* renderer);

  u32 GetBufferCount() const { return m_uiNumBuffers; }
  u32 GetWidth(u32 index, u32 fragment) const;
  u32 GetHeight(u32 index, u32 fragment) const;
  // False for an index past the group's buffers.
  bool AttachBuffer(Ni2DBuffer* buffer, u32 index, u32 fragment);
  Ni2DBuffer* GetBuffer(u32 index, u32 fragment) const;
  u32 GetBufferFragmentCount(u32 index) const { return index < m_uiNumBuffers ? m_auiNumFragments[index] : 0; }

 private:
  NiRenderTargetGroup() = default;

  u32 m_uiNumBuffers = 0;
  u32 m_auiNumFragments[MAX_BUFFERS] = {};
  Ni2DBufferPtr m_aaspBuffers[MAX_BUFFERS][MAX_FRAGMENTS];
};
NiSmartPointer(NiRenderTargetGroup);
