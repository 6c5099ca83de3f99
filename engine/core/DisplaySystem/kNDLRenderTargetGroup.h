#pragma once
// A kit render target group the renderer can bind. The back buffer's group wraps the kit's
// default group, owns nothing and has no textures to sample.
#include "kit/renderer/NiRenderTargetGroup.h"

class kNDLRenderTargetGroup : public NiMemObject {
 public:
  explicit kNDLRenderTargetGroup(NiRenderTargetGroup* group) : m_pGroup(group) {}

  NiRenderTargetGroup* getGroup() const { return m_pGroup; }

 private:
  NiRenderTargetGroup* m_pGroup;
};
