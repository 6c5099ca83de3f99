#include "kit/renderer/NiScreenTexture.h"

#include <cstring>

#include "kit/main/NiStream.h"
#include "kit/renderer/NiRenderer.h"

NiImplementRTTI(NiScreenTexture, NiObject);

namespace {
// Six 16-bit values and four floats a rectangle.
constexpr u32 kRectBytes = 6 * 2 + 4 * 4;
}  // namespace

NiScreenTexture::NiScreenTexture(NiTexturingProperty* texturing) : m_spTexProp(texturing) {}

NiScreenTexture::~NiScreenTexture() {
  NiRenderer::RemoveScreenTextureRendererData(this);
  m_spTexProp = nullptr;
  _NiFree(m_pkScreenRects);
}

NiObject* NiScreenTexture::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiScreenTexture; }

bool NiScreenTexture::Append(const ScreenRect& rect) {
  if (m_uiCount == m_uiCapacity) {
    if (m_uiCapacity > 0x3FFFFFFFu / sizeof(ScreenRect)) return false;
    const u32 capacity = m_uiCapacity ? 2 * m_uiCapacity : 1;
    auto* rects = static_cast<ScreenRect*>(_NiMalloc(capacity * sizeof(ScreenRect), 32, this, __FILE__, __LINE__));
    if (!rects) return false;
    if (m_uiCount) std::memcpy(rects, m_pkScreenRects, m_uiCount * sizeof(ScreenRect));
    _NiFree(m_pkScreenRects);
    m_pkScreenRects = rects;
    m_uiCapacity = capacity;
  }
  m_pkScreenRects[m_uiCount++] = rect;
  return true;
}

bool NiScreenTexture::AddNewScreenRect(s16 top, s16 left, u16 width, u16 height, u16 texTop, u16 texLeft,
                                       const NiColorA& color) {
  return Append(ScreenRect{top, left, width, height, texTop, texLeft, color});
}

NiObject* NiScreenTexture::CreateClone(NiCloningProcess& process) {
  NiScreenTexture* clone = new (this, nullptr, 0) NiScreenTexture;
  CopyMembers(clone, process);
  return clone;
}

void NiScreenTexture::CopyMembers(NiScreenTexture* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  for (u32 i = 0; i < m_uiCount; ++i) clone->Append(m_pkScreenRects[i]);
  clone->m_spTexProp = m_spTexProp;
  clone->m_usCloneValue = m_usCloneValue;
}

void NiScreenTexture::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  const u32 count = NiStreamLoadValue<u32>(stream);
  if (stream.IsMalformed() || !stream.CheckBytesLeft(u64(count) * kRectBytes + 4, "Screen rectangles")) return;
  for (u32 i = 0; i < count; ++i) {
    ScreenRect r{};
    NiStreamLoadBinary(stream, r.m_sPixTop);
    NiStreamLoadBinary(stream, r.m_sPixLeft);
    NiStreamLoadBinary(stream, r.m_usPixWidth);
    NiStreamLoadBinary(stream, r.m_usPixHeight);
    NiStreamLoadBinary(stream, r.m_usTexTop);
    NiStreamLoadBinary(stream, r.m_usTexLeft);
    r.m_kColor.LoadBinary(stream);
    if (!Append(r)) {
      stream.SetMalformed("Screen rectangles could not be allocated.");
      return;
    }
  }
  stream.ReadLinkID();
}

void NiScreenTexture::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  m_spTexProp = NiDynamicCast(NiTexturingProperty, stream.GetObjectFromLinkID());
}

bool NiScreenTexture::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spTexProp) m_spTexProp->RegisterStreamables(stream);
  return true;
}

void NiScreenTexture::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_uiCount);
  for (u32 i = 0; i < m_uiCount; ++i) {
    const ScreenRect& r = m_pkScreenRects[i];
    NiStreamSaveBinary(stream, r.m_sPixTop);
    NiStreamSaveBinary(stream, r.m_sPixLeft);
    NiStreamSaveBinary(stream, r.m_usPixWidth);
    NiStreamSaveBinary(stream, r.m_usPixHeight);
    NiStreamSaveBinary(stream, r.m_usTexTop);
    NiStreamSaveBinary(stream, r.m_usTexLeft);
    r.m_kColor.SaveBinary(stream);
  }
  stream.SaveLinkID(m_spTexProp);
}

bool NiScreenTexture::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = NiDynamicCast(NiScreenTexture, other);
  if (!o || m_uiCount != o->m_uiCount) return false;
  for (u32 i = 0; i < m_uiCount; ++i)
    if (!(m_pkScreenRects[i] == o->m_pkScreenRects[i])) return false;
  if ((m_spTexProp == nullptr) != (o->m_spTexProp == nullptr)) return false;
  return !m_spTexProp || m_spTexProp->IsEqual(o->m_spTexProp);
}
