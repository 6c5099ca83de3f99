#include "kit/renderer/NiRenderTargetGroup.h"

#include "kit/renderer/NiRenderer.h"

NiImplementRTTI(Ni2DBuffer, NiObject);
NiImplementRTTI(NiRenderTargetGroup, NiObject);

Ni2DBuffer* Ni2DBuffer::Create(const NiMemObject* owner, u32 width, u32 height) {
  Ni2DBuffer* buffer = new (owner, __FILE__, __LINE__) Ni2DBuffer;
  if (!buffer) return nullptr;
  buffer->m_uiWidth = width;
  buffer->m_uiHeight = height;
  return buffer;
}

Ni2DBuffer* Ni2DBuffer::Create(const NiMemObject* owner, u32 width, u32 height, RendererData* data) {
  if (!data) return nullptr;
  Ni2DBuffer* buffer = Create(owner, width, height);
  if (buffer) buffer->m_pkRendererData = data;
  return buffer;
}

Ni2DBuffer::~Ni2DBuffer() { delete m_pkRendererData; }

NiRenderTargetGroup* NiRenderTargetGroup::Create(const NiMemObject* owner, u32 bufferCount, NiRenderer* renderer) {
  if (!renderer || bufferCount > renderer->GetMaxBuffersPerRenderTargetGroup() || bufferCount > MAX_BUFFERS)
    return nullptr;
  NiRenderTargetGroup* group = new (owner, __FILE__, __LINE__) NiRenderTargetGroup;
  if (group) group->m_uiNumBuffers = bufferCount;
  return group;
}

u32 NiRenderTargetGroup::GetWidth(u32 index, u32 fragment) const {
  const Ni2DBuffer* buffer = GetBuffer(index, fragment);
  return buffer ? buffer->GetWidth() : 0;
}

u32 NiRenderTargetGroup::GetHeight(u32 index, u32 fragment) const {
  const Ni2DBuffer* buffer = GetBuffer(index, fragment);
  return buffer ? buffer->GetHeight() : 0;
}

bool NiRenderTargetGroup::AttachBuffer(Ni2DBuffer* buffer, u32 index, u32 fragment) {
  if (index >= m_uiNumBuffers || fragment >= MAX_FRAGMENTS) return false;
  m_auiNumFragments[index] = fragment + 1;
  m_aaspBuffers[index][fragment] = buffer;
  return true;
}

Ni2DBuffer* NiRenderTargetGroup::GetBuffer(u32 index, u32 fragment) const {
  return index < MAX_BUFFERS && fragment < MAX_FRAGMENTS ? static_cast<Ni2DBuffer*>(m_aaspBuffers[index][fragment]) : nullptr;
}
