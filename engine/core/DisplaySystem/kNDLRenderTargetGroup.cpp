#include "engine/core/DisplaySystem/kNDLRenderTargetGroup.h"

#include "kit/renderer/NiRenderer.h"

kNDLRenderTargetGroup::kNDLRenderTargetGroup(u32 bufferCount) {
  m_spOwnedGroup = NiRenderTargetGroup::Create(this, bufferCount, NiRenderer::GetRenderer());
  m_pGroup = m_spOwnedGroup;
}

kNDLRenderTargetGroup::~kNDLRenderTargetGroup() {
  for (tTextures& row : m_buffers) row.clear();
  m_buffers.clear();
  m_pGroup = nullptr;
  m_spOwnedGroup = nullptr;
}

void kNDLRenderTargetGroup::addTexture(NiRenderedTexture* texture, u32 slot,
                                       NiRenderTargetGroup::ResolveFragments resolve) {
  while (static_cast<u32>(m_buffers.getCount()) <= slot) m_buffers.add(tTextures());
  tTextures& row = m_buffers[static_cast<s32>(slot)];
  const u32 position = static_cast<u32>(row.getCount());
  row.add(NiPointer<NiRenderedTexture>(texture));
  if (!m_pGroup || !texture) return;
  m_pGroup->AttachBuffer(texture->GetBuffer(), slot, position);
  m_pGroup->SetBufferResolveFragments(slot, position, resolve);
}

NiRenderedTexture* kNDLRenderTargetGroup::getTexture() const {
  if (m_buffers.getCount() == 0 || m_buffers[0].getCount() == 0) return nullptr;
  return m_buffers[0][0];
}
