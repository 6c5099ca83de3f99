#include "engine/core/DisplaySystem/kNDLPropertyPool.h"

#include <cstdint>

#include "kit/main/NiDynamicEffect.h"
#include "kit/renderer/NiRendererSpecificProperty.h"
#include "kit/renderer/NiTexture.h"

namespace {

u32 low16(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p) & 0xFFFFu); }

// A float product as an unsigned term: truncated toward zero and held to 0..2^32-1 (NaN 0).
u32 term(f32 value, f32 factor) {
  const double product = static_cast<double>(value) * static_cast<double>(factor);
  if (!(product > 0.0)) return 0;
  if (product >= 4294967296.0) return 0xFFFFFFFFu;
  return static_cast<u32>(product);
}

u32 colourTerms(const NiColor& c, f32 factor) { return term(c.r, factor) + term(c.g, factor) + term(c.b, factor); }

bool sameColour(const NiColor& a, const NiColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

const NiTexture* mapTexture(const NiTexturingProperty* p, u32 slot) {
  const NiTexturingProperty::Map* map = p->GetMap(slot);
  return map ? map->GetTexture() : nullptr;
}

// The pooled kinds of a state, in import order.
constexpr int kPooledKinds[] = {NiAlphaProperty::TYPE,       NiMaterialProperty::TYPE, NiSpecularProperty::TYPE,
                                NiStencilProperty::TYPE,     NiTexturingProperty::TYPE,
                                NiVertexColorProperty::TYPE, NiZBufferProperty::TYPE};

}  // namespace

u32 kNDLPropertyPool::generateHash(const NiPropertyState* s) {
  u32 hash = 0;
  for (int kind : kPooledKinds) hash += low16(s->GetProperty(kind));
  return hash;
}

u32 kNDLPropertyPool::generateHash(const NiAlphaProperty* p) { return u32(p->GetFlags()) + p->GetTestRef(); }

u32 kNDLPropertyPool::generateHash(const NiMaterialProperty* p) {
  return colourTerms(p->GetAmbientColor(), 62641.0f) + colourTerms(p->GetDiffuseColor(), 19641.0f) +
         colourTerms(p->GetSpecularColor(), 33278.0f) + colourTerms(p->GetEmittance(), 10695.0f) +
         term(p->GetShineness(), 25016.0f) + term(p->GetAlpha(), 49358.0f);
}

u32 kNDLPropertyPool::generateHash(const NiSpecularProperty* p) { return p->GetFlags(); }

u32 kNDLPropertyPool::generateHash(const NiStencilProperty* p) {
  return u32(p->GetFlags()) + p->GetStencilReference() + p->GetStencilMask();
}

u32 kNDLPropertyPool::generateHash(const NiTexturingProperty* p) {
  return u32(p->GetFlags()) + low16(mapTexture(p, NiTexturingProperty::BASE_INDEX)) +
         low16(mapTexture(p, NiTexturingProperty::NORMAL_INDEX)) +
         low16(mapTexture(p, NiTexturingProperty::GLOSS_INDEX)) +
         low16(mapTexture(p, NiTexturingProperty::GLOW_INDEX));
}

u32 kNDLPropertyPool::generateHash(const NiVertexColorProperty* p) { return p->GetFlags(); }

u32 kNDLPropertyPool::generateHash(const NiZBufferProperty* p) { return p->GetFlags(); }

bool kNDLPropertyPool::compareKey(const NiPropertyState* a, const NiPropertyState* b) {
  for (int kind : kPooledKinds)
    if (a->GetProperty(kind) != b->GetProperty(kind)) return false;
  return true;
}

bool kNDLPropertyPool::compareKey(const NiAlphaProperty* a, const NiAlphaProperty* b) {
  return a->GetFlags() == b->GetFlags() && a->GetAlphaFactor() == b->GetAlphaFactor() &&
         a->GetTestRef() == b->GetTestRef();
}

bool kNDLPropertyPool::compareKey(const NiMaterialProperty* a, const NiMaterialProperty* b) {
  return sameColour(a->GetAmbientColor(), b->GetAmbientColor()) &&
         sameColour(a->GetDiffuseColor(), b->GetDiffuseColor()) &&
         sameColour(a->GetSpecularColor(), b->GetSpecularColor()) &&
         sameColour(a->GetEmittance(), b->GetEmittance()) && a->GetShineness() == b->GetShineness() &&
         a->GetAlpha() == b->GetAlpha();
}

bool kNDLPropertyPool::compareKey(const NiSpecularProperty* a, const NiSpecularProperty* b) {
  return a->GetFlags() == b->GetFlags();
}

bool kNDLPropertyPool::compareKey(const NiStencilProperty* a, const NiStencilProperty* b) {
  return a->GetFlags() == b->GetFlags() && a->GetStencilReference() == b->GetStencilReference() &&
         a->GetStencilMask() == b->GetStencilMask();
}

bool kNDLPropertyPool::compareKey(const NiTexturingProperty* a, const NiTexturingProperty* b) {
  if (a->GetFlags() != b->GetFlags()) return false;
  const u32 slots = a->GetMaps().GetSize();
  if (slots != b->GetMaps().GetSize()) return false;
  for (u32 i = 0; i < slots; ++i)
    if (mapTexture(a, i) != mapTexture(b, i)) return false;
  return true;
}

bool kNDLPropertyPool::compareKey(const NiVertexColorProperty* a, const NiVertexColorProperty* b) {
  return a->GetFlags() == b->GetFlags();
}

bool kNDLPropertyPool::compareKey(const NiZBufferProperty* a, const NiZBufferProperty* b) {
  return a->GetFlags() == b->GetFlags();
}

kNDLPropertyPool::kNDLPropertyPool() {
  if (NiFogProperty* fog = NiFogProperty::GetDefault()) m_spFog = static_cast<NiFogProperty*>(fog->Clone());
}

kNDLPropertyPool::~kNDLPropertyPool() {
  // The renderer releases every model data first; states a caller never released are let go
  // here so that no kit object outlives the pool.
  for (auto it = m_states.begin(); it != m_states.end(); ++it) it->key()->DecRefCount();
  m_states.clear();
}

NiPropertyState* kNDLPropertyPool::importState(NiPropertyState* given) {
  NiPropertyStatePtr state = given ? new (this, __FILE__, __LINE__) NiPropertyState(*given)
                                   : new (this, __FILE__, __LINE__) NiPropertyState;
  if (!state) return nullptr;
  state->SetProperty(m_alpha.add(state->GetAlpha()));
  state->SetProperty(m_material.add(state->GetMaterial()));
  state->SetProperty(m_specular.add(state->GetSpecular()));
  state->SetProperty(m_stencil.add(state->GetStencil()));
  state->SetProperty(m_texturing.add(state->GetTexturing()));
  state->SetProperty(m_vertexColour.add(state->GetVertexColor()));
  state->SetProperty(m_zbuffer.add(state->GetZBuffer()));
  state->SetProperty(m_spFog);
  state->SetProperty(NiDitherProperty::GetDefault());
  state->SetProperty(NiRendererSpecificProperty::GetDefault());
  state->SetProperty(NiShadeProperty::GetDefault());
  state->SetProperty(NiWireframeProperty::GetDefault());
  NiPropertyState* canonical = m_states.add(state);
  if (!canonical) {
    releaseProperties(state);
    return nullptr;
  }
  if (canonical == state) canonical->IncRefCount();  // the pool's own reference
  return canonical;
}

bool kNDLPropertyPool::releaseState(NiPropertyState* state) {
  if (!state || m_states.getUseCount(state) == 0) return false;
  // The entry found may be an equal state rather than this one; only the canonical one counts.
  if (m_states.find(state)->key() != state) return false;
  releaseProperties(state);
  if (!m_states.remove(state)) return false;
  state->DecRefCount();
  return true;
}

void kNDLPropertyPool::releaseProperties(NiPropertyState* state) {
  m_alpha.remove(state->GetAlpha());
  m_material.remove(state->GetMaterial());
  m_specular.remove(state->GetSpecular());
  m_stencil.remove(state->GetStencil());
  m_texturing.remove(state->GetTexturing());
  m_vertexColour.remove(state->GetVertexColor());
  m_zbuffer.remove(state->GetZBuffer());
}
