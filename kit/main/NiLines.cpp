#include "kit/main/NiLines.h"

#include "kit/main/NiStream.h"
#include "kit/renderer/NiRenderer.h"

NiImplementRTTI(NiLinesData, NiGeometryData);
NiImplementRTTI(NiLines, NiGeometry);

NiLinesData::~NiLinesData() { _NiFree(m_pbFlags); }

NiObject* NiLinesData::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiLinesData; }

void NiLinesData::LoadBinary(NiStream& stream) {
  NiGeometryData::LoadBinary(stream);
  if (stream.IsMalformed() || m_usVertices == 0) return;
  if (!stream.CheckBytesLeft(m_usVertices, "Line flags")) return;
  m_pbFlags = static_cast<u8*>(_NiMalloc(m_usVertices, NI_MEM_ALIGNMENT, this, nullptr, 0));
  if (!m_pbFlags) {
    stream.SetMalformed("Line flags could not be allocated.");
    return;
  }
  stream.LoadRaw(m_pbFlags, m_usVertices, 1);
}

void NiLinesData::SaveBinary(NiStream& stream) {
  NiGeometryData::SaveBinary(stream);
  // The block always holds a flag per vertex: missing flags are written as "not connected".
  for (u32 i = 0; i < m_usVertices; ++i) NiStreamSaveBinary(stream, u8(m_pbFlags ? m_pbFlags[i] : 0));
}

bool NiLinesData::IsEqual(NiObject* other) {
  if (!NiGeometryData::IsEqual(other)) return false;
  NiLinesData* o = NiDynamicCast(NiLinesData, other);
  if (!o || (m_pbFlags == nullptr) != (o->m_pbFlags == nullptr)) return false;
  for (u32 i = 0; m_pbFlags && i < m_usVertices; ++i)
    if (m_pbFlags[i] != o->m_pbFlags[i]) return false;
  return true;
}

NiObject* NiLines::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiLines; }

NiObject* NiLines::CreateClone(NiCloningProcess& process) {
  NiLines* clone = new (this, nullptr, 0) NiLines;
  CopyMembers(clone, process);
  return clone;
}

void NiLines::RenderImmediate(NiRenderer* renderer) {
  NiGeometry::RenderImmediate(renderer);
  renderer->RenderLines(this);
}

void NiLines::UpdateEffectsDownward(NiDynamicEffectState* state) {
  if (state && (state->GetProjLightHead() || state->GetProjShadowHead() || state->GetEnvironmentMap() ||
                state->GetFogMap())) {
    NiDynamicEffectStatePtr lights = new (this, nullptr, 0) NiDynamicEffectState;
    for (const NiDynamicEffectState::ListItem* item = state->GetLightHead(); item; item = item->m_pkNextItem)
      lights->AddEffect(item->m_pkEffect);
    SetEffectState(lights);
    return;
  }
  SetEffectState(state);
}
