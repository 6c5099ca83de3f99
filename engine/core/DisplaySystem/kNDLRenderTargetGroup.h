#pragma once
// A kit render target group the renderer can bind, with the rendered textures each of its
// buffer slots resolves into, so that what was drawn can be sampled later. The back buffer's
// group wraps the kit's default group, owns nothing and has no textures to sample.
#include "engine/core/StandardLibrary/ktArray.h"
#include "kit/renderer/NiRenderTargetGroup.h"
#include "kit/renderer/NiRenderedTexture.h"

class kNDLRenderTargetGroup : public NiMemObject {
 public:
  typedef ktArray<NiPointer<NiRenderedTexture>> tTextures;

  // Wraps a group that belongs to someone else.
  explicit kNDLRenderTargetGroup(NiRenderTargetGroup* group) : m_pGroup(group) {}
  // A group of that many buffers on the active kit renderer, owned (null when the kit
  // renderer cannot make one).
  explicit kNDLRenderTargetGroup(u32 bufferCount);
  ~kNDLRenderTargetGroup();
  kNDLRenderTargetGroup(const kNDLRenderTargetGroup&) = delete;
  kNDLRenderTargetGroup& operator=(const kNDLRenderTargetGroup&) = delete;

  // Appends the texture to the slot's row (growing the rows) and attaches its buffer at the
  // row's next position.
  void addTexture(NiRenderedTexture* texture, u32 slot, NiRenderTargetGroup::ResolveFragments resolve);

  NiRenderTargetGroup* getGroup() const { return m_pGroup; }
  const ktArray<tTextures>& getBuffers() const { return m_buffers; }
  // The texture sampled from the group: the first of buffer slot 0, or null.
  NiRenderedTexture* getTexture() const;

 private:
  ktArray<tTextures> m_buffers;
  NiRenderTargetGroupPtr m_spOwnedGroup;
  NiRenderTargetGroup* m_pGroup = nullptr;
};
