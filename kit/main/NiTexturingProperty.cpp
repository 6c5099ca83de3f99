#include "kit/main/NiTexturingProperty.h"

#include <cmath>

#include "kit/main/NiStream.h"

NiImplementRTTI(NiTexturingProperty, NiProperty);

NiPointer<NiTexturingProperty> NiTexturingProperty::ms_spDefault;
NiFixedString NiTexturingProperty::ms_akMapIDtoNames[NAME_COUNT];

namespace {
constexpr u32 kTexturingFlagsVersion = NiStream::GetVersion(20, 1, 0, 2);
constexpr u32 kShaderMapsVersion = NiStream::GetVersion(5, 0, 0, 17);
constexpr u32 kParallaxVersion = NiStream::GetVersion(20, 2, 0, 5);
constexpr u32 kTransformVersion = NiStream::GetVersion(10, 0, 1, 10);

const char* const kMapNames[NiTexturingProperty::NAME_COUNT] = {
    "Base", "Dark", "Detail", "Gloss", "Glow", "Bump", "Normal", "Parallax", "Light0", "Light1", "Light2", "Decal",
    "Shader"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// NiTextureTransform

const NiTextureTransform NiTextureTransform::IDENTITY;

NiTextureTransform::NiTextureTransform(const NiPoint2& translate, float rotate, const NiPoint2& scale,
                                       const NiPoint2& center, TransformMethod method)
    : m_kTranslate(translate), m_fRotate(rotate), m_kScale(scale), m_kCenter(center), m_eMethod(method) {
  UpdateMatrix();
}

void NiTextureTransform::SetTranslate(const NiPoint2& value) {
  if (value.x != m_kTranslate.x || value.y != m_kTranslate.y) m_bMatrixDirty = true;
  m_kTranslate = value;
}

void NiTextureTransform::SetRotate(float value) {
  if (value != m_fRotate) m_bMatrixDirty = true;
  m_fRotate = value;
}

void NiTextureTransform::SetScale(const NiPoint2& value) {
  if (value.x != m_kScale.x || value.y != m_kScale.y) m_bMatrixDirty = true;
  m_kScale = value;
}

const NiMatrix3& NiTextureTransform::GetMatrix() const {
  if (m_bMatrixDirty) UpdateMatrix();
  return m_kMatrix;
}

void NiTextureTransform::UpdateMatrix() const {
  const float s = std::sin(m_fRotate), c = std::cos(m_fRotate);
  const float tu = m_kTranslate.x, tv = m_kTranslate.y, su = m_kScale.x, sv = m_kScale.y;
  const float cu = m_kCenter.x, cv = m_kCenter.y;
  m_bMatrixDirty = false;
  switch (m_eMethod) {
    case MAYA_DEPRECATED_TRANSFORM:
      m_kMatrix = NiMatrix3(c * su, -s * sv, cu + c * (tu - cu) - s * (tv - cv), s * su, c * sv,
                            cv + s * (tu - cu) + c * (tv - cv), 0, 0, 1);
      break;
    case MAX_TRANSFORM:
      m_kMatrix = NiMatrix3(c * su, s * su, cu + su * (s * (tv - cv) - c * (cu + tu)), -s * sv, c * sv,
                            cv + sv * (s * (cu + tu) + c * (tv - cv)), 0, 0, 1);
      break;
    case MAYA_TRANSFORM:
      m_kMatrix = NiMatrix3(c * su, -s * sv, cu + c * (tu - cu) + s * (1 - tv - cv), -s * su, -c * sv,
                            cv + s * (cu - tu) + c * (1 - tv - cv), 0, 0, 1);
      break;
    default:
      break;
  }
}

bool NiTextureTransform::operator!=(const NiTextureTransform& o) const {
  return m_fRotate != o.m_fRotate || m_kTranslate.x != o.m_kTranslate.x || m_kTranslate.y != o.m_kTranslate.y ||
         m_kScale.x != o.m_kScale.x || m_kScale.y != o.m_kScale.y || m_eMethod != o.m_eMethod ||
         m_kCenter.x != o.m_kCenter.x || m_kCenter.y != o.m_kCenter.y;
}

void NiTextureTransform::LoadBinary(NiStream& stream) {
  m_kTranslate.LoadBinary(stream);
  m_kScale.LoadBinary(stream);
  NiStreamLoadBinary(stream, m_fRotate);
  m_eMethod = static_cast<TransformMethod>(NiStreamLoadValue<u32>(stream));
  m_kCenter.LoadBinary(stream);
  m_bMatrixDirty = true;
}

void NiTextureTransform::SaveBinary(NiStream& stream) const {
  m_kTranslate.SaveBinary(stream);
  m_kScale.SaveBinary(stream);
  NiStreamSaveBinary(stream, m_fRotate);
  NiStreamSaveBinary(stream, static_cast<u32>(m_eMethod));
  m_kCenter.SaveBinary(stream);
}

// ---------------------------------------------------------------------------------------------
// Maps

NiTexturingProperty::Map::Map(NiTexture* texture, u32 texCoordSet, ClampMode clamp, FilterMode filter,
                              NiTextureTransform* transform)
    : m_spTexture(texture), m_spTextureTransform(transform) {
  SetTextureIndex(texCoordSet);
  SetClampMode(clamp);
  SetFilterMode(filter);
}

NiTexturingProperty::Map::Map(const Map& other)
    : NiMemObject(),
      m_usFlags(other.m_usFlags),
      m_spTexture(other.m_spTexture),
      m_sValueA(other.m_sValueA),
      m_sValueB(other.m_sValueB) {
  if (const NiTextureTransform* t = other.m_spTextureTransform)
    m_spTextureTransform = new (nullptr, nullptr, 0) NiTextureTransform(t->GetTranslate(), t->GetRotate(), t->GetScale(), t->GetCenter(),
                                                  t->GetTransformMethod());
}

void NiTexturingProperty::Map::SetTextureIndex(u32 index) {
  m_usFlags = static_cast<u16>((m_usFlags & ~0x00FF) | (index & 0xFF));
}
void NiTexturingProperty::Map::SetFilterMode(FilterMode mode) {
  m_usFlags = static_cast<u16>((m_usFlags & ~0x0F00) | ((mode & 0xF) << 8));
}
void NiTexturingProperty::Map::SetClampMode(ClampMode mode) {
  m_usFlags = static_cast<u16>((m_usFlags & ~0x3000) | ((mode & 0x3) << 12));
}

bool NiTexturingProperty::Map::operator==(const Map& other) const {
  const bool textures = m_spTexture ? m_spTexture->IsEqual(other.m_spTexture) : !other.m_spTexture;
  if (!textures || m_usFlags != other.m_usFlags || m_sValueA != other.m_sValueA || m_sValueB != other.m_sValueB)
    return false;
  if (!m_spTextureTransform != !other.m_spTextureTransform) return false;
  return !m_spTextureTransform || !(*m_spTextureTransform != *other.m_spTextureTransform);
}

void NiTexturingProperty::Map::LoadBinary(NiStream& stream) {
  const u32 version = stream.GetFileVersion();
  stream.ReadLinkID();
  if (version < kTexturingFlagsVersion) {
    const u32 clamp = NiStreamLoadValue<u32>(stream), filter = NiStreamLoadValue<u32>(stream), set = NiStreamLoadValue<u32>(stream);
    m_usFlags = static_cast<u16>((set & 0xFF) | ((filter & 0xF) << 8) | ((clamp & 0x3) << 12));
  } else {
    NiStreamLoadBinary(stream, m_usFlags);
  }
  if (NiStreamHasMapValues(version)) {
    NiStreamLoadBinary(stream, m_sValueA);
    NiStreamLoadBinary(stream, m_sValueB);
  }
  if (version >= kTransformVersion && NiStreamLoadValue<u8>(stream) == 1) {
    m_spTextureTransform = new (nullptr, nullptr, 0) NiTextureTransform;
    m_spTextureTransform->LoadBinary(stream);
  }
}

void NiTexturingProperty::Map::SaveBinary(NiStream& stream) {
  stream.SaveLinkID(m_spTexture);
  NiStreamSaveBinary(stream, m_usFlags);
  NiStreamSaveBinary(stream, m_sValueA);
  NiStreamSaveBinary(stream, m_sValueB);
  NiStreamSaveBinary(stream, static_cast<u8>(m_spTextureTransform ? 1 : 0));
  if (m_spTextureTransform) m_spTextureTransform->SaveBinary(stream);
}

void NiTexturingProperty::BumpMap::LoadBinary(NiStream& stream) {
  Map::LoadBinary(stream);
  NiStreamLoadBinary(stream, m_fLumaScale);
  NiStreamLoadBinary(stream, m_fLumaOffset);
  NiStreamLoadBinary(stream, m_afBumpMatrix, 4);
}
void NiTexturingProperty::BumpMap::SaveBinary(NiStream& stream) {
  Map::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_fLumaScale);
  NiStreamSaveBinary(stream, m_fLumaOffset);
  NiStreamSaveBinary(stream, m_afBumpMatrix, 4);
}
bool NiTexturingProperty::BumpMap::SameBumpValues(const BumpMap& o) const {
  return m_fLumaScale == o.m_fLumaScale && m_fLumaOffset == o.m_fLumaOffset &&
         m_afBumpMatrix[0] == o.m_afBumpMatrix[0] && m_afBumpMatrix[1] == o.m_afBumpMatrix[1] &&
         m_afBumpMatrix[2] == o.m_afBumpMatrix[2] && m_afBumpMatrix[3] == o.m_afBumpMatrix[3];
}

void NiTexturingProperty::ParallaxMap::LoadBinary(NiStream& stream) {
  Map::LoadBinary(stream);
  NiStreamLoadBinary(stream, m_fOffset);
}
void NiTexturingProperty::ParallaxMap::SaveBinary(NiStream& stream) {
  Map::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_fOffset);
}

void NiTexturingProperty::ShaderMap::LoadBinary(NiStream& stream) {
  Map::LoadBinary(stream);
  NiStreamLoadBinary(stream, m_uiID);
}
void NiTexturingProperty::ShaderMap::SaveBinary(NiStream& stream) {
  Map::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_uiID);
}

// ---------------------------------------------------------------------------------------------
// NiTexturingProperty

NiTexturingProperty::NiTexturingProperty() : m_kMaps(FIXED_SLOTS, 1) {}

NiTexturingProperty::~NiTexturingProperty() {
  for (u32 i = 0; i < m_kMaps.GetSize(); ++i) delete m_kMaps.GetAt(i);
  if (m_pkShaderMaps) {
    for (u32 i = 0; i < m_pkShaderMaps->GetSize(); ++i) delete m_pkShaderMaps->GetAt(i);
    delete m_pkShaderMaps;
  }
}

NiObject* NiTexturingProperty::CreateObject(const NiMemObject* owner) {
  return new (owner, nullptr, 0) NiTexturingProperty;
}

void NiTexturingProperty::_SDMInit(const NiMemObject* owner) {
  ms_spDefault = static_cast<NiTexturingProperty*>(CreateObject(owner));
  for (u32 i = 0; i < NAME_COUNT; ++i) ms_akMapIDtoNames[i] = kMapNames[i];
}

void NiTexturingProperty::_SDMShutdown() {
  ms_spDefault = nullptr;
  for (NiFixedString& name : ms_akMapIDtoNames) name = NiFixedString();
}

void NiTexturingProperty::RecomputeMultiTexture() {
  bool any = false;
  for (u32 i = 1; i < m_kMaps.GetSize() && !any; ++i) any = m_kMaps.GetAt(i) != nullptr;
  m_usFlags = static_cast<u16>(any ? (m_usFlags | 1) : (m_usFlags & ~1));
}

void NiTexturingProperty::SetMap(u32 slot, Map* map) {
  if (slot >= m_kMaps.GetAllocatedSize()) return;
  m_kMaps.SetAt(slot, map);
  if (slot != 0) SetMultiTexture(map);
}

void NiTexturingProperty::SetMultiTexture(Map* map) {
  if (map)
    m_usFlags = static_cast<u16>(m_usFlags | 1);
  else
    RecomputeMultiTexture();
}

void NiTexturingProperty::SetShaderMap(u32 index, ShaderMap* map) {
  if (!m_pkShaderMaps) m_pkShaderMaps = new (this, nullptr, 0) ShaderArray(0, 1);
  if (!m_pkShaderMaps) return;
  if (index < m_pkShaderMaps->GetSize()) {
    ShaderMap* old = m_pkShaderMaps->GetAt(index);
    m_pkShaderMaps->SetAt(index, map);
    if (old != map) delete old;
  } else if (map) {
    m_pkShaderMaps->SetAtGrow(index, map);
  }
}

void NiTexturingProperty::ShiftMaps(u32 from, u32 distance) {
  for (u32 i = m_kMaps.GetSize(); i-- > from;) {
    Map* map = m_kMaps.GetAt(i);
    if (!map) continue;
    m_kMaps.SetAt(i, nullptr);
    m_kMaps.SetAtGrow(i + distance, map);
  }
}

void NiTexturingProperty::LoadBinary(NiStream& stream) {
  NiProperty::LoadBinary(stream);
  const u32 version = stream.GetFileVersion();
  if (version < kTexturingFlagsVersion)
    SetApplyMode(static_cast<ApplyMode>(NiStreamLoadValue<u32>(stream) & 0x7));
  else
    NiStreamLoadBinary(stream, m_usFlags);
  InitializeDecalCount();

  const u32 count = NiStreamLoadValue<u32>(stream);
  u64 converted = count;
  if (version < kParallaxVersion && count > 6)
    converted = u64(count) + 5;
  else if (version >= kParallaxVersion && version < NiStream::ms_uiHalcyraLatestVersion && count > 8)
    converted = u64(count) + 3;
  // The decal count has 8 bits, and every entry takes at least its has-map byte.
  if (converted > MAX_SLOTS || !stream.CheckBytesLeft(count, "Texture map count")) {
    stream.SetMalformed("Too many texture maps.");
    return;
  }
  if (converted > m_kMaps.GetAllocatedSize() && !m_kMaps.SetSize(static_cast<u32>(converted))) {
    stream.SetMalformed("Texture map slots could not be allocated.");
    return;
  }
  stream.SetNumberOfLinkIDs(count);
  for (u32 i = 0; i < count && !stream.IsMalformed(); ++i) {
    const bool has = NiStreamLoadValue<u8>(stream) != 0;
    stream.SetNumberOfLinkIDs(has ? 1 : 0);
    if (!has) continue;
    Map* map;
    if (i == BUMP_INDEX)
      map = new (this, nullptr, 0) BumpMap;
    else if (i == PARALLAX_INDEX && version >= kParallaxVersion)
      map = new (this, nullptr, 0) ParallaxMap;
    else
      map = new (this, nullptr, 0) Map;
    if (!map) {
      stream.SetMalformed("A texture map could not be created.");
      return;
    }
    map->LoadBinary(stream);
    m_kMaps.SetAtGrow(i, map);
  }

  if (version >= kShaderMapsVersion && !stream.IsMalformed()) {
    const u32 shaders = NiStreamLoadValue<u32>(stream);
    if (!stream.CheckBytesLeft(shaders, "Shader map count")) return;
    stream.SetNumberOfLinkIDs(shaders);
    if (shaders > 0) {
      m_pkShaderMaps = new (this, nullptr, 0) ShaderArray(0, 1);
      if (!m_pkShaderMaps || !m_pkShaderMaps->SetSize(shaders)) {
        stream.SetMalformed("Too many shader maps.");
        return;
      }
    }
    for (u32 j = 0; j < shaders && !stream.IsMalformed(); ++j) {
      const bool has = NiStreamLoadValue<u8>(stream) != 0;
      stream.SetNumberOfLinkIDs(has ? 1 : 0);
      if (!has) continue;
      auto* map = new (this, nullptr, 0) ShaderMap;
      if (!map) {
        stream.SetMalformed("A shader map could not be created.");
        return;
      }
      map->LoadBinary(stream);
      m_pkShaderMaps->SetAt(j, map);
    }
  }
  RecomputeMultiTexture();
}

void NiTexturingProperty::LinkObject(NiStream& stream) {
  NiProperty::LinkObject(stream);
  const u32 version = stream.GetFileVersion();
  const u32 count = stream.GetNumberOfLinkIDs();
  InitializeDecalCount();
  for (u32 i = 0; i < count && !stream.IsMalformed(); ++i) {
    if (stream.GetNumberOfLinkIDs() == 0) continue;
    NiTexture* texture = NiDynamicCast(NiTexture, stream.GetObjectFromLinkID());
    if (Map* map = GetMap(i)) map->SetTexture(texture);
  }
  if (version < kParallaxVersion) ShiftMaps(NORMAL_INDEX, 2);
  if (version < NiStream::GetHalcyraLatestVersion()) ShiftMaps(LIGHT0_INDEX, 3);
  for (u32 i = DECAL_BASE; i < m_kMaps.GetSize(); ++i)
    if (m_kMaps.GetAt(i)) IncrementDecalCount();
  if (version >= kShaderMapsVersion) {
    const u32 shaders = stream.GetNumberOfLinkIDs();
    for (u32 j = 0; j < shaders && !stream.IsMalformed(); ++j) {
      if (stream.GetNumberOfLinkIDs() == 0) continue;
      NiTexture* texture = NiDynamicCast(NiTexture, stream.GetObjectFromLinkID());
      if (ShaderMap* map = GetShaderMap(j)) map->SetTexture(texture);
    }
  }
  RecomputeMultiTexture();
}

bool NiTexturingProperty::RegisterStreamables(NiStream& stream) {
  if (!NiProperty::RegisterStreamables(stream)) return false;
  for (u32 i = 0; i < m_kMaps.GetSize(); ++i)
    if (Map* map = m_kMaps.GetAt(i); map && map->GetTexture()) map->GetTexture()->RegisterStreamables(stream);
  if (m_pkShaderMaps)
    for (u32 j = 0; j < m_pkShaderMaps->GetSize(); ++j)
      if (ShaderMap* map = m_pkShaderMaps->GetAt(j); map && map->GetTexture())
        map->GetTexture()->RegisterStreamables(stream);
  return true;
}

void NiTexturingProperty::SaveBinary(NiStream& stream) {
  NiProperty::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_usFlags);
  NiStreamSaveBinary(stream, static_cast<u32>(m_kMaps.GetSize()));
  for (u32 i = 0; i < m_kMaps.GetSize(); ++i) {
    Map* map = m_kMaps.GetAt(i);
    NiStreamSaveBinary(stream, static_cast<u8>(map ? 1 : 0));
    if (map) map->SaveBinary(stream);
  }
  const u32 shaders = m_pkShaderMaps ? m_pkShaderMaps->GetSize() : 0;
  NiStreamSaveBinary(stream, shaders);
  for (u32 j = 0; j < shaders; ++j) {
    ShaderMap* map = m_pkShaderMaps->GetAt(j);
    NiStreamSaveBinary(stream, static_cast<u8>(map ? 1 : 0));
    if (map) map->SaveBinary(stream);
  }
}

bool NiTexturingProperty::IsEqual(NiObject* other) {
  if (!NiProperty::IsEqual(other)) return false;
  auto* p = static_cast<NiTexturingProperty*>(other);
  if (m_usFlags != p->m_usFlags || m_kMaps.GetSize() != p->m_kMaps.GetSize()) return false;
  for (u32 i = 0; i < m_kMaps.GetSize(); ++i) {
    const Map* a = m_kMaps.GetAt(i);
    const Map* b = p->m_kMaps.GetAt(i);
    if (!a != !b) return false;
    if (!a) continue;
    if (!(*a == *b)) return false;
    if (a->GetClassID() != b->GetClassID()) return false;
    if (a->GetClassID() == Map::CLASS_BUMP &&
        !static_cast<const BumpMap*>(a)->SameBumpValues(*static_cast<const BumpMap*>(b)))
      return false;
    if (a->GetClassID() == Map::CLASS_PARALLAX &&
        static_cast<const ParallaxMap*>(a)->m_fOffset != static_cast<const ParallaxMap*>(b)->m_fOffset)
      return false;
  }
  if (!m_pkShaderMaps != !p->m_pkShaderMaps) return false;
  if (!m_pkShaderMaps) return true;
  if (m_pkShaderMaps->GetSize() != p->m_pkShaderMaps->GetSize()) return false;
  for (u32 j = 0; j < m_pkShaderMaps->GetSize(); ++j) {
    const ShaderMap* a = m_pkShaderMaps->GetAt(j);
    const ShaderMap* b = p->m_pkShaderMaps->GetAt(j);
    if (!a != !b) return false;
    if (a && (!(*a == *b) || a->m_uiID != b->m_uiID)) return false;
  }
  return true;
}

NiObject* NiTexturingProperty::CreateClone(NiCloningProcess& process) {
  auto* clone = new (this, nullptr, 0) NiTexturingProperty;
  NiProperty::CopyMembers(clone, process);
  clone->m_usFlags = m_usFlags;
  if (m_kMaps.GetSize() > clone->m_kMaps.GetAllocatedSize()) clone->m_kMaps.SetSize(m_kMaps.GetSize());
  for (u32 i = 0; i < m_kMaps.GetSize(); ++i) {
    const Map* map = m_kMaps.GetAt(i);
    if (!map) {
      // Empty slots count too: the clone keeps the source's used size.
      clone->m_kMaps.SetAtGrow(i, nullptr);
      continue;
    }
    Map* copy;
    if (map->GetClassID() == Map::CLASS_BUMP)
      copy = new (clone, nullptr, 0) BumpMap(*static_cast<const BumpMap*>(map));
    else if (map->GetClassID() == Map::CLASS_PARALLAX)
      copy = new (clone, nullptr, 0) ParallaxMap(*static_cast<const ParallaxMap*>(map));
    else
      copy = new (clone, nullptr, 0) Map(*map);
    if (copy) clone->m_kMaps.SetAtGrow(i, copy);
  }
  if (m_pkShaderMaps) {
    clone->m_pkShaderMaps = new (clone, nullptr, 0) ShaderArray(m_pkShaderMaps->GetSize(), 1);
    if (clone->m_pkShaderMaps)
      for (u32 j = 0; j < m_pkShaderMaps->GetSize(); ++j)
        if (const ShaderMap* map = m_pkShaderMaps->GetAt(j))
          clone->m_pkShaderMaps->SetAt(j, new (clone, nullptr, 0) ShaderMap(*map));
  }
  return clone;
}
