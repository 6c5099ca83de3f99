#include "engine/core/DisplaySystem/kNDLPropertyState.h"

#include <algorithm>

#include "engine/core/DisplaySystem/kNDLConvert.h"
#include "engine/core/DisplaySystem/kNDLGeometryData.h"
#include "engine/core/DisplaySystem/kNDLPropertyPool.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"

namespace {

// Private-kind bits in copy order, with the kit slot of each kind.
struct tKind {
  u32 bit;
  int type;
};
constexpr tKind kKinds[] = {
    {kNDLPropertyState::ePrivateAlpha, NiAlphaProperty::TYPE},
    {kNDLPropertyState::ePrivateMaterial, NiMaterialProperty::TYPE},
    {kNDLPropertyState::ePrivateSpecular, NiSpecularProperty::TYPE},
    {kNDLPropertyState::ePrivateStencil, NiStencilProperty::TYPE},
    {kNDLPropertyState::ePrivateTexturing, NiTexturingProperty::TYPE},
    {kNDLPropertyState::ePrivateVertexColour, NiVertexColorProperty::TYPE},
    {kNDLPropertyState::ePrivateWireframe, NiWireframeProperty::TYPE},
    {kNDLPropertyState::ePrivateZBuffer, NiZBufferProperty::TYPE},
};

int typeOf(u32 bit) {
  for (const tKind& kind : kKinds)
    if (kind.bit == bit) return kind.type;
  return -1;
}

// Whether two properties of one kind draw alike; texturing is never compared.
bool drawAlike(u32 bit, NiProperty* a, NiProperty* b) {
  if (!a || !b) return a == b;
  switch (bit) {
    case kNDLPropertyState::ePrivateAlpha:
      return kNDLPropertyPool::compareKey(static_cast<NiAlphaProperty*>(a), static_cast<NiAlphaProperty*>(b));
    case kNDLPropertyState::ePrivateMaterial:
      return kNDLPropertyPool::compareKey(static_cast<NiMaterialProperty*>(a), static_cast<NiMaterialProperty*>(b));
    case kNDLPropertyState::ePrivateSpecular:
      return kNDLPropertyPool::compareKey(static_cast<NiSpecularProperty*>(a), static_cast<NiSpecularProperty*>(b));
    case kNDLPropertyState::ePrivateStencil:
      return kNDLPropertyPool::compareKey(static_cast<NiStencilProperty*>(a), static_cast<NiStencilProperty*>(b));
    case kNDLPropertyState::ePrivateVertexColour:
      return kNDLPropertyPool::compareKey(static_cast<NiVertexColorProperty*>(a),
                                          static_cast<NiVertexColorProperty*>(b));
    case kNDLPropertyState::ePrivateWireframe:
      return static_cast<NiWireframeProperty*>(a)->GetFlags() == static_cast<NiWireframeProperty*>(b)->GetFlags();
    case kNDLPropertyState::ePrivateZBuffer:
      return kNDLPropertyPool::compareKey(static_cast<NiZBufferProperty*>(a), static_cast<NiZBufferProperty*>(b));
    default:
      return false;
  }
}

u16 withBits(u16 flags, u16 mask, bool on) { return static_cast<u16>(on ? (flags | mask) : (flags & ~mask)); }
u16 withField(u16 flags, u16 shift, u16 mask, u16 value) {
  return static_cast<u16>((flags & ~(mask << shift)) | ((value & mask) << shift));
}

NiColor rgb(const kColour& colour) { return NiColor(colour.getRedF(), colour.getGreenF(), colour.getBlueF()); }

bool isLightMap(keTextureMap map) {
  return map == eTextureMapLight0 || map == eTextureMapLight1 || map == eTextureMapLight2;
}

}  // namespace

kNDLPropertyState::kNDLPropertyState(NiPropertyState* base) : m_spBase(base) {
  if (!m_spBase) m_spBase = new (getNiMemObject(), __FILE__, __LINE__) NiPropertyState;
  if (m_spBase) m_spOwn = new (getNiMemObject(), __FILE__, __LINE__) NiPropertyState(*m_spBase);
}

kNDLPropertyState::kNDLPropertyState(const kNDLPropertyState& other)
    : kNDLBaseObject(), m_glowColour(other.m_glowColour), m_spBase(other.m_spBase) {
  if (m_spBase) m_spOwn = new (getNiMemObject(), __FILE__, __LINE__) NiPropertyState(*m_spBase);
  if (!m_spOwn || !other.m_spOwn) return;
  for (const tKind& kind : kKinds) {
    if (!(other.m_privateKinds & kind.bit)) continue;
    NiProperty* source = other.m_spOwn->GetProperty(kind.type);
    auto* clone = source ? static_cast<NiProperty*>(source->Clone()) : nullptr;
    if (!clone) continue;
    m_spOwn->SetProperty(clone);
    m_privateKinds |= kind.bit;
  }
}

NiProperty* kNDLPropertyState::makePrivate(u32 bit) {
  const int type = typeOf(bit);
  NiProperty* current = m_spOwn ? m_spOwn->GetProperty(type) : nullptr;
  if (!current || (m_privateKinds & bit)) return current;
  auto* clone = static_cast<NiProperty*>(current->Clone());
  if (!clone) return nullptr;
  m_spOwn->SetProperty(clone);
  m_privateKinds |= bit;
  return clone;
}

void kNDLPropertyState::revertIfEqual(u32 bit) {
  if (!(m_privateKinds & bit)) return;
  const int type = typeOf(bit);
  NiProperty* base = m_spBase->GetProperty(type);
  if (!base || !drawAlike(bit, m_spOwn->GetProperty(type), base)) return;
  m_spOwn->SetProperty(base);
  m_privateKinds &= ~bit;
}

void kNDLPropertyState::setGeometryFlags(u32 flags, bool on) {
  const ktPrimitiveMask<u32> given(flags);
  if (flags & 0x2u)
    if (auto* z = makePrivateAs<NiZBufferProperty>(ePrivateZBuffer)) z->SetFlags(withBits(z->GetFlags(), 0x2, on));
  if (flags & 0x4u)
    if (auto* z = makePrivateAs<NiZBufferProperty>(ePrivateZBuffer)) z->SetFlags(withBits(z->GetFlags(), 0x1, on));
  if (flags & 0xff00u)
    if (auto* z = makePrivateAs<NiZBufferProperty>(ePrivateZBuffer))
      z->SetFlags(withField(z->GetFlags(), 2, 0xF, kNDLConvert::toNiTestFunction(given)));
  if (flags & 0xc0u) {
    if (auto* stencil = makePrivateAs<NiStencilProperty>(ePrivateStencil)) {
      const u16 mode = stencil->GetDrawMode();
      u32 faces = mode == 2 ? 0x80u : mode == 3 ? 0xC0u : 0x40u;
      faces = on ? (faces | (flags & 0xc0u)) : (faces & ~(flags & 0xc0u));
      stencil->SetFlags(withField(stencil->GetFlags(), 10, 3, kNDLConvert::toNiDrawMode(ktPrimitiveMask<u32>(faces))));
    }
  }
  if (flags & 0x8u)
    if (auto* colour = makePrivateAs<NiVertexColorProperty>(ePrivateVertexColour))
      colour->SetFlags(withField(colour->GetFlags(), 3, 1, kNDLConvert::toNiLightingMode(given)));
  if (flags & 0x70000u)
    if (auto* colour = makePrivateAs<NiVertexColorProperty>(ePrivateVertexColour))
      colour->SetFlags(withField(colour->GetFlags(), 4, 3, kNDLConvert::toNiSourceVertexMode(given)));
  if (flags & 0x10u)
    if (auto* wire = makePrivateAs<NiWireframeProperty>(ePrivateWireframe)) wire->SetSetting(on);
  if (flags & 0x20u)
    if (auto* alpha = makePrivateAs<NiAlphaProperty>(ePrivateAlpha)) alpha->SetNoSorter(on);
}

void kNDLPropertyState::restoreGeometryFlags(u32 flags) {
  if (!m_spOwn) return;
  if (m_privateKinds & ePrivateZBuffer) {
    NiZBufferProperty* z = m_spOwn->GetZBuffer();
    const NiZBufferProperty* base = m_spBase->GetZBuffer();
    if (z && base) {
      u16 value = z->GetFlags();
      if (flags & 0x2u) value = withBits(value, 0x2, base->GetZBufferWrite());
      if (flags & 0x4u) value = withBits(value, 0x1, base->GetZBufferTest());
      if (flags & 0xff00u) value = withField(value, 2, 0xF, base->GetTestFunction());
      z->SetFlags(value);
    }
  }
  if ((flags & 0xc0u) && (m_privateKinds & ePrivateStencil)) {
    NiStencilProperty* stencil = m_spOwn->GetStencil();
    if (const NiStencilProperty* base = m_spBase->GetStencil(); stencil && base)
      stencil->SetFlags(withField(stencil->GetFlags(), 10, 3, base->GetDrawMode()));
  }
  if (m_privateKinds & ePrivateVertexColour) {
    NiVertexColorProperty* colour = m_spOwn->GetVertexColor();
    if (const NiVertexColorProperty* base = m_spBase->GetVertexColor(); colour && base) {
      u16 value = colour->GetFlags();
      if (flags & 0x8u) value = withField(value, 3, 1, base->GetLightingMode());
      if (flags & 0x70000u) value = withField(value, 4, 3, base->GetSourceMode());
      colour->SetFlags(value);
    }
  }
  if ((flags & 0x10u) && (m_privateKinds & ePrivateWireframe)) {
    NiWireframeProperty* wire = m_spOwn->GetWireframe();
    if (const NiWireframeProperty* base = m_spBase->GetWireframe(); wire && base) wire->SetSetting(base->GetSetting());
  }
  if ((flags & 0x20u) && (m_privateKinds & ePrivateAlpha)) {
    NiAlphaProperty* alpha = m_spOwn->GetAlpha();
    if (const NiAlphaProperty* base = m_spBase->GetAlpha(); alpha && base) alpha->SetNoSorter(base->GetNoSorter());
  }
  for (u32 bit : {ePrivateZBuffer, ePrivateStencil, ePrivateVertexColour, ePrivateWireframe, ePrivateAlpha})
    revertIfEqual(bit);
}

void kNDLPropertyState::setMaterialValue(keMaterialValue which, u8 value) {
  switch (which) {
    case eMaterialValueAlpha:
      if (auto* material = makePrivateAs<NiMaterialProperty>(ePrivateMaterial)) material->SetAlpha(value / 255.0f);
      return;
    case eMaterialValueShininess:
      if (auto* material = makePrivateAs<NiMaterialProperty>(ePrivateMaterial))
        material->SetShineness(10.0f * value / 255.0f);
      return;
    case eMaterialValueSpecular:
      if (auto* specular = makePrivateAs<NiSpecularProperty>(ePrivateSpecular)) specular->SetSetting(value != 0);
      return;
    case eMaterialValueAlphaBlending:
    case eMaterialValueAlphaBlendMode:
    case eMaterialValueAlphaTesting:
    case eMaterialValueAlphaTestMode:
    case eMaterialValueAlphaTestRef:
    case eMaterialValueFade:
      break;
    default:
      return;
  }
  auto* alpha = makePrivateAs<NiAlphaProperty>(ePrivateAlpha);
  if (!alpha) return;
  switch (which) {
    case eMaterialValueAlphaBlending: alpha->SetAlphaBlending(value != 0); break;
    case eMaterialValueAlphaBlendMode:
      alpha->SetSrcBlendMode(std::min<u16>(value & 0xF, 9));
      alpha->SetDestBlendMode(std::min<u16>(value >> 4, 9));
      break;
    case eMaterialValueAlphaTesting: alpha->SetAlphaTesting(value != 0); break;
    case eMaterialValueAlphaTestMode: alpha->SetTestMode(std::min<u16>(value, 7)); break;
    case eMaterialValueAlphaTestRef: alpha->SetTestRef(value); break;
    default: alpha->SetAlphaFactor(value / 255.0f); break;
  }
}

void kNDLPropertyState::restoreMaterialValue(keMaterialValue which) {
  if (!m_spOwn) return;
  if (m_privateKinds & ePrivateMaterial) {
    NiMaterialProperty* material = m_spOwn->GetMaterial();
    if (const NiMaterialProperty* base = m_spBase->GetMaterial(); material && base) {
      if (which == eMaterialValueAlpha) material->SetAlpha(base->GetAlpha());
      if (which == eMaterialValueShininess) material->SetShineness(base->GetShineness());
    }
    revertIfEqual(ePrivateMaterial);
  }
  if (m_privateKinds & ePrivateAlpha) {
    NiAlphaProperty* alpha = m_spOwn->GetAlpha();
    if (const NiAlphaProperty* base = m_spBase->GetAlpha(); alpha && base) {
      const bool opaqueBase = base->GetAlphaFactor() == 1.0f;
      switch (which) {
        case eMaterialValueAlphaBlending: alpha->SetAlphaBlending(!opaqueBase || (base->GetFlags() & 1)); break;
        case eMaterialValueAlphaBlendMode:
          alpha->SetSrcBlendMode(opaqueBase ? base->GetSrcBlendMode() : 6);
          alpha->SetDestBlendMode(opaqueBase ? base->GetDestBlendMode() : 7);
          break;
        case eMaterialValueAlphaTesting: alpha->SetAlphaTesting(base->GetAlphaTesting()); break;
        case eMaterialValueAlphaTestMode: alpha->SetTestMode(base->GetTestMode()); break;
        case eMaterialValueAlphaTestRef: alpha->SetTestRef(base->GetTestRef()); break;
        case eMaterialValueFade: alpha->SetAlphaFactor(base->GetAlphaFactor()); break;
        default: break;
      }
    }
    revertIfEqual(ePrivateAlpha);
  }
  if (m_privateKinds & ePrivateSpecular) {
    NiSpecularProperty* specular = m_spOwn->GetSpecular();
    if (const NiSpecularProperty* base = m_spBase->GetSpecular(); specular && base && which == eMaterialValueSpecular)
      specular->SetSetting(base->GetSetting());
    revertIfEqual(ePrivateSpecular);
  }
}

void kNDLPropertyState::setMaterialColour(keMaterialColour which, const kColour& colour) {
  if (which == eMaterialColourBloom) {
    m_glowColour = colour;
    return;
  }
  if (which < eMaterialColourAmbient || which > eMaterialColourEmissive) return;
  auto* material = makePrivateAs<NiMaterialProperty>(ePrivateMaterial);
  if (!material) return;
  switch (which) {
    case eMaterialColourAmbient: material->SetAmbientColor(rgb(colour)); break;
    case eMaterialColourDiffuse: material->SetDiffuseColor(rgb(colour)); break;
    case eMaterialColourSpecular: material->SetSpecularColor(rgb(colour)); break;
    default: material->SetEmittance(rgb(colour)); break;
  }
}

void kNDLPropertyState::restoreMaterialColour(keMaterialColour which) {
  if (which == eMaterialColourBloom) {
    m_glowColour = kColour::WHITE;
    return;
  }
  if (which < eMaterialColourAmbient || which > eMaterialColourEmissive || !(m_privateKinds & ePrivateMaterial)) return;
  NiMaterialProperty* material = m_spOwn->GetMaterial();
  const NiMaterialProperty* base = m_spBase->GetMaterial();
  if (!material || !base) return;
  switch (which) {
    case eMaterialColourAmbient: material->SetAmbientColor(base->GetAmbientColor()); break;
    case eMaterialColourDiffuse: material->SetDiffuseColor(base->GetDiffuseColor()); break;
    case eMaterialColourSpecular: material->SetSpecularColor(base->GetSpecularColor()); break;
    default: material->SetEmittance(base->GetEmittance()); break;
  }
  revertIfEqual(ePrivateMaterial);
}

NiTexturingProperty::Map* kNDLPropertyState::ownMap(keTextureMap map) const {
  NiTexturingProperty* texturing = m_spOwn ? m_spOwn->GetTexturing() : nullptr;
  return texturing ? texturing->GetMap(kNDLGeometryData::toNiMapSlot(map)) : nullptr;
}

bool kNDLPropertyState::setTextureMap(keTextureMap map, NiTexture* texture, u32 set,
                                      NiTexturingProperty::ClampMode clamp, NiTexturingProperty::FilterMode filter) {
  if (map < eTextureMapBase || map > eTextureMapSpecular) return false;
  if (ownMap(map)) {
    if (ownMap(map)->GetTexture() == texture) return false;
    auto* texturing = makePrivateAs<NiTexturingProperty>(ePrivateTexturing);
    NiTexturingProperty::Map* target = texturing ? texturing->GetMap(kNDLGeometryData::toNiMapSlot(map)) : nullptr;
    if (!target) return false;
    target->SetTexture(texture);
    target->SetTextureIndex(set);
    return true;
  }
  if (!texture) return false;
  auto* texturing = makePrivateAs<NiTexturingProperty>(ePrivateTexturing);
  if (!texturing) return false;
  const u32 slot = kNDLGeometryData::toNiMapSlot(map);
  NiTexturingProperty::Map* made = kNDLGeometryData::makeMap(slot, texture, set, clamp, filter, texturing);
  if (!made) return false;
  texturing->SetMap(slot, made);
  return true;
}

bool kNDLPropertyState::setShaderMap(u32 index, NiTexture* texture, NiTexturingProperty::ClampMode clamp,
                                     NiTexturingProperty::FilterMode filter) {
  NiTexturingProperty* current = m_spOwn ? m_spOwn->GetTexturing() : nullptr;
  if (!current) return false;
  if (NiTexturingProperty::ShaderMap* existing = current->GetShaderMap(index)) {
    if (existing->GetTexture() == texture) return false;
    auto* texturing = makePrivateAs<NiTexturingProperty>(ePrivateTexturing);
    NiTexturingProperty::ShaderMap* target = texturing ? texturing->GetShaderMap(index) : nullptr;
    if (!target) return false;
    target->SetTexture(texture);
    return true;
  }
  if (!texture) return false;
  auto* texturing = makePrivateAs<NiTexturingProperty>(ePrivateTexturing);
  if (!texturing) return false;
  auto* made = new (texturing, __FILE__, __LINE__) NiTexturingProperty::ShaderMap(texture, index, clamp, filter);
  if (!made) return false;
  made->m_uiID = 0;
  texturing->SetShaderMap(index, made);
  return true;
}

void kNDLPropertyState::swapTexture(kNDLTextureData& texture, const ktPrimitiveMask<u32>& maps) {
  for (s32 map = eTextureMapBase; map <= eTextureMapSpecular; ++map) {
    if (!maps.testFlag(1u << map)) continue;
    auto* texturing = makePrivateAs<NiTexturingProperty>(ePrivateTexturing);
    if (!texturing) return;
    if (NiTexturingProperty::Map* target = texturing->GetMap(kNDLGeometryData::toNiMapSlot(static_cast<keTextureMap>(map))))
      target->SetTexture(texture.getTexture());
  }
}

void kNDLPropertyState::restoreTexture(const ktPrimitiveMask<u32>& maps) {
  if (!(m_privateKinds & ePrivateTexturing)) return;
  NiTexturingProperty* texturing = m_spOwn->GetTexturing();
  const NiTexturingProperty* base = m_spBase->GetTexturing();
  if (!texturing) return;
  for (s32 map = eTextureMapBase; map <= eTextureMapSpecular; ++map) {
    if (!maps.testFlag(1u << map)) continue;
    const u32 slot = kNDLGeometryData::toNiMapSlot(static_cast<keTextureMap>(map));
    NiTexturingProperty::Map* target = texturing->GetMap(slot);
    if (!target) continue;
    if (const NiTexturingProperty::Map* original = base ? base->GetMap(slot) : nullptr) {
      target->SetTexture(original->GetTexture());
    } else {
      // The kit's slot setter does not own the map it replaces.
      texturing->SetMap(slot, nullptr);
      delete target;
    }
  }
}

NiTextureTransform* kNDLPropertyState::transformOf(NiTexturingProperty::Map* map) {
  if (!map->GetTextureTransform())
    map->SetTextureTransform(new (getNiMemObject(), __FILE__, __LINE__) NiTextureTransform(
        NiPoint2(0, 0), 0.0f, NiPoint2(1, 1), NiPoint2(0.5f, 0.5f), NiTextureTransform::MAYA_DEPRECATED_TRANSFORM));
  return map->GetTextureTransform();
}

void kNDLPropertyState::setTextureTransform(keTextureMap map, const kTextureTransform& transform) {
  if (!ownMap(map)) return;
  auto* texturing = makePrivateAs<NiTexturingProperty>(ePrivateTexturing);
  NiTexturingProperty::Map* target = texturing ? texturing->GetMap(kNDLGeometryData::toNiMapSlot(map)) : nullptr;
  NiTextureTransform* kit = target ? transformOf(target) : nullptr;
  if (!kit) return;
  kit->SetTranslate(NiPoint2(transform.translationX, transform.translationY));
  kit->SetScale(NiPoint2(transform.scaleX, transform.scaleY));
  kit->SetRotate(transform.rotation);
}

void kNDLPropertyState::setTextureTransform(keTextureMap map, keTextureTransformType type, float value) {
  if (isLightMap(map) || !ownMap(map)) return;
  auto* texturing = makePrivateAs<NiTexturingProperty>(ePrivateTexturing);
  NiTexturingProperty::Map* target = texturing ? texturing->GetMap(kNDLGeometryData::toNiMapSlot(map)) : nullptr;
  NiTextureTransform* kit = target ? transformOf(target) : nullptr;
  if (!kit) return;
  NiPoint2 translate = kit->GetTranslate();
  NiPoint2 scale = kit->GetScale();
  switch (type) {
    case eTextureTransformTranslateU: translate.x = value; break;
    case eTextureTransformTranslateV: translate.y = value; break;
    case eTextureTransformScaleU: scale.x = value; break;
    case eTextureTransformScaleV: scale.y = value; break;
    case eTextureTransformRotate: kit->SetRotate(value); return;
    default: return;
  }
  kit->SetTranslate(translate);
  kit->SetScale(scale);
}

void kNDLPropertyState::setTextureTransformMode(keTextureMap map, keTextureTransformMode mode) {
  if (isLightMap(map) || !ownMap(map)) return;
  auto* texturing = makePrivateAs<NiTexturingProperty>(ePrivateTexturing);
  NiTexturingProperty::Map* target = texturing ? texturing->GetMap(kNDLGeometryData::toNiMapSlot(map)) : nullptr;
  NiTextureTransform* kit = target ? transformOf(target) : nullptr;
  if (!kit || (mode != 0 && mode != 1)) return;
  const auto method = mode == 1 ? NiTextureTransform::MAYA_DEPRECATED_TRANSFORM : NiTextureTransform::MAX_TRANSFORM;
  if (kit->GetTransformMethod() == method) return;
  // The kit transform's method is fixed at construction: a changed method is a new transform
  // with the same values, whose matrix follows the new method.
  target->SetTextureTransform(new (getNiMemObject(), __FILE__, __LINE__)
                                  NiTextureTransform(kit->GetTranslate(), kit->GetRotate(), kit->GetScale(),
                                                     kit->GetCenter(), method));
}
