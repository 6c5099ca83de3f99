#include "kit/renderer/NiRenderTargetGroup.h"

#include "kit/renderer/NiPixelFormat.h"
#include "kit/renderer/NiRenderer.h"

NiImplementRTTI(Ni2DBuffer, NiObject);
NiImplementRTTI(NiDepthStencilBuffer, Ni2DBuffer);
NiImplementRTTI(NiRenderTargetGroup, NiObject);

// ---- Buffers ----------------------------------------------------------------------------------

Ni2DBuffer* Ni2DBuffer::Create(const NiMemObject* owner, u32 width, u32 height) {
  Ni2DBuffer* buffer = new (owner, __FILE__, __LINE__) Ni2DBuffer;
  if (!buffer) return nullptr;
  buffer->m_uiWidth = width;
  buffer->m_uiHeight = height;
  return buffer;
}

Ni2DBuffer* Ni2DBuffer::Create(const NiMemObject* owner, u32 width, u32 height, RendererData* data) {
  if (!data || !data->GetPixelFormat()) return nullptr;
  Ni2DBuffer* buffer = Create(owner, width, height);
  if (buffer) buffer->m_spRendererData = data;
  return buffer;
}

Ni2DBuffer::~Ni2DBuffer() = default;

bool Ni2DBuffer::FastCopy(Ni2DBuffer* destination, const NiRect<unsigned int>* rect, unsigned int x,
                          unsigned int y) const {
  NiRenderer* renderer = NiRenderer::GetRenderer();
  if (!m_spRendererData || !destination || !destination->m_spRendererData || !renderer) return false;
  return renderer->FastCopy(this, destination, rect, x, y);
}

bool Ni2DBuffer::Copy(Ni2DBuffer* destination, const NiRect<unsigned int>* source, const NiRect<unsigned int>* target,
                      CopyFilterPreference filter) const {
  NiRenderer* renderer = NiRenderer::GetRenderer();
  if (!m_spRendererData || !destination || !destination->m_spRendererData || !renderer) return false;
  return renderer->Copy(this, destination, source, target, filter);
}

bool Ni2DBuffer::CreateRendererData(const NiPixelFormat& format, MultiSamplePreference msaa) {
  if (m_spRendererData) return true;
  if (!NiIsKindOf(NiDepthStencilBuffer, this)) return false;
  NiRenderer* renderer = NiRenderer::GetRenderer();
  if (!renderer) return true;
  return renderer->CreateDepthStencilRendererData(static_cast<NiDepthStencilBuffer*>(this), &format, msaa);
}

NiDepthStencilBuffer* NiDepthStencilBuffer::CreateCompatible(const NiMemObject* owner, Ni2DBuffer* buffer,
                                                             NiRenderer* renderer) {
  if (!buffer || !renderer) return nullptr;
  Ni2DBuffer::RendererData* data = buffer->GetRendererData();
  const NiPixelFormat* format = renderer->FindClosestDepthStencilFormat(data ? data->GetPixelFormat() : nullptr);
  if (!format || format->GetFormat() != NiPixelFormat::FORMAT_DEPTH_STENCIL) return nullptr;
  auto* depth = new (owner, __FILE__, __LINE__) NiDepthStencilBuffer;
  if (!depth) return nullptr;
  depth->m_uiWidth = buffer->GetWidth();
  depth->m_uiHeight = buffer->GetHeight();
  if (!depth->CreateRendererData(*format, data ? data->GetMultiSamplePreference() : MULTISAMPLE_NONE)) {
    delete depth;
    return nullptr;
  }
  return depth;
}

// ---- Groups -----------------------------------------------------------------------------------

NiRenderTargetGroup* NiRenderTargetGroup::Create(const NiMemObject* owner, u32 bufferCount, NiRenderer* renderer) {
  if (!renderer || bufferCount > renderer->GetMaxBuffersPerRenderTargetGroup() || bufferCount > MAX_BUFFERS)
    return nullptr;
  NiRenderTargetGroup* group = new (owner, __FILE__, __LINE__) NiRenderTargetGroup;
  if (group) group->m_uiNumBuffers = bufferCount;
  return group;
}

NiRenderTargetGroup* NiRenderTargetGroup::Create(const NiMemObject* owner, Ni2DBuffer* buffer, NiRenderer* renderer,
                                                 NiDepthStencilBuffer* depth) {
  if (!buffer || !renderer || renderer->GetMaxBuffersPerRenderTargetGroup() < 1) return nullptr;
  NiRenderTargetGroup* group = Create(owner, 1, renderer);
  if (!group) return nullptr;
  group->AttachBuffer(buffer, 0, 0);
  if (depth) group->AttachDepthStencilBuffer(depth);
  return group;
}

NiRenderTargetGroup* NiRenderTargetGroup::Create(const NiMemObject* owner, Ni2DBuffer* buffer, NiRenderer* renderer,
                                                 bool useDefaultDepth, bool createCompatibleDepth) {
  NiDepthStencilBufferPtr depth;
  if (useDefaultDepth && renderer) {
    depth = renderer->GetDefaultDepthStencilBuffer();
    if (depth && !renderer->IsDepthBufferCompatible(buffer, depth)) depth = nullptr;
  }
  if (!depth && createCompatibleDepth) depth = NiDepthStencilBuffer::CreateCompatible(owner, buffer, renderer);
  return Create(owner, buffer, renderer, static_cast<NiDepthStencilBuffer*>(depth));
}

NiRenderTargetGroup::~NiRenderTargetGroup() { delete m_pkRendererData; }

u32 NiRenderTargetGroup::GetWidth(u32 index, u32 fragment) const {
  if (m_uiNumBuffers == 0) return GetDepthStencilWidth();
  const Ni2DBuffer* buffer = GetBuffer(index, fragment);
  return buffer ? buffer->GetWidth() : 0;
}

u32 NiRenderTargetGroup::GetHeight(u32 index, u32 fragment) const {
  if (m_uiNumBuffers == 0) return GetDepthStencilHeight();
  const Ni2DBuffer* buffer = GetBuffer(index, fragment);
  return buffer ? buffer->GetHeight() : 0;
}

u32 NiRenderTargetGroup::GetDepthStencilWidth() const {
  return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetWidth() : 0;
}

u32 NiRenderTargetGroup::GetDepthStencilHeight() const {
  return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetHeight() : 0;
}

const NiPixelFormat* NiRenderTargetGroup::GetPixelFormat(u32 index, u32 fragment) const {
  const Ni2DBuffer::RendererData* data = GetBufferRendererData(index, fragment);
  return data ? data->GetPixelFormat() : nullptr;
}

const NiPixelFormat* NiRenderTargetGroup::GetDepthStencilPixelFormat() const {
  const Ni2DBuffer::RendererData* data = GetDepthStencilBufferRendererData();
  return data ? data->GetPixelFormat() : nullptr;
}

bool NiRenderTargetGroup::AttachBuffer(Ni2DBuffer* buffer, u32 index, u32 fragment) {
  SetRendererData(nullptr);
  if (index >= m_uiNumBuffers || fragment >= MAX_FRAGMENTS) return false;
  m_auiNumFragments[index] = fragment + 1;
  m_aspBuffers[index][fragment] = buffer;
  return true;
}

bool NiRenderTargetGroup::AttachDepthStencilBuffer(NiDepthStencilBuffer* depth) {
  SetRendererData(nullptr);
  m_spDepthStencilBuffer = depth;
  return true;
}

Ni2DBuffer* NiRenderTargetGroup::GetBuffer(u32 index, u32 fragment) const {
  return InRange(index, fragment) ? static_cast<Ni2DBuffer*>(m_aspBuffers[index][fragment]) : nullptr;
}

void NiRenderTargetGroup::SetBufferResolveFragments(u32 index, u32 fragment, ResolveFragments resolve) {
  if (InRange(index, fragment)) m_aeResolveFragments[index][fragment] = resolve;
}

NiRenderTargetGroup::ResolveFragments NiRenderTargetGroup::GetBufferResolveFragments(u32 index, u32 fragment) const {
  return InRange(index, fragment) ? m_aeResolveFragments[index][fragment] : RESOLVE_NONE;
}

void NiRenderTargetGroup::SetRendererData(RendererData* data) {
  if (data != m_pkRendererData) delete m_pkRendererData;
  m_pkRendererData = data;
}

Ni2DBuffer::RendererData* NiRenderTargetGroup::GetBufferRendererData(u32 index, u32 fragment) const {
  const Ni2DBuffer* buffer = GetBuffer(index, fragment);
  return buffer ? buffer->GetRendererData() : nullptr;
}

Ni2DBuffer::RendererData* NiRenderTargetGroup::GetDepthStencilBufferRendererData() const {
  return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetRendererData() : nullptr;
}
