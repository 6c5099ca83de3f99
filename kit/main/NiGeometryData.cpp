#include "kit/main/NiGeometryData.h"

#include <cstring>

#include "kit/main/NiStream.h"
#include "kit/renderer/NiRenderer.h"
#include "kit/system/NiAllocator.h"
#include "kit/system/NiMemManager.h"

NiImplementRTTI(NiGeometryData, NiObject);

u16 NiGeometryData::ms_usNextID = 1;

namespace {
constexpr u32 kVersionBoolBytes = NiStream::GetVersion(4, 1, 0, 0);
constexpr u32 kVersionSetsInFlags = NiStream::GetVersion(5, 0, 0, 10);
constexpr u32 kVersionOldFlagsEnd = NiStream::GetVersion(10, 0, 0, 1);
constexpr u32 kVersionFlagsFirst = NiStream::GetVersion(10, 0, 0, 2);
constexpr u32 kVersionKeepFlags = NiStream::GetVersion(10, 0, 1, 16);
constexpr u32 kVersionGroupId = NiStream::GetVersion(10, 1, 0, 114);
constexpr u32 kVersionAdditional = NiStream::GetVersion(10, 3, 0, 7);
}  // namespace

void* NiGeometryData::AllocArray(u32 count, u32 elementSize, const NiMemObject* owner) {
  if (count == 0 || count > 0x7FFFFFFFu) return nullptr;
  return NiMemManager::Get()->GetAllocator()->AllocateArray(static_cast<s32>(count), elementSize, NI_MEM_ALIGNMENT,
                                                            owner, nullptr, 0);
}

void NiGeometryData::FreeArray(void* array) {
  if (array) NiMemManager::Get()->GetAllocator()->DeallocateArray(array);
}

NiGeometryData::NiGeometryData(u16 vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                               NiPoint2* textures, u16 textureSets, DataFlags nbtMethod)
    : m_usVertices(vertices),
      m_usID(ms_usNextID++),
      m_pkVertex(positions),
      m_pkNormal(normals),
      m_pkColor(colors),
      m_pkTexture(textures),
      m_usDataFlags(static_cast<u16>((textureSets & TEXTURE_SET_MASK) | (nbtMethod & NBT_METHOD_MASK))) {
  if (GetActiveVertexCount() && m_pkVertex) ComputeBound();
}

NiGeometryData::NiGeometryData() : m_usID(ms_usNextID++) {}

NiGeometryData::~NiGeometryData() {
  // A renderer whose queued frames may still read the arrays takes them over here.
  m_bDestroying = true;
  NiRenderer::RemoveGeometryData(this);
  delete m_pkRendererData;
  m_pkRendererData = nullptr;
  ReleaseArray(m_pkVertex, CARVED_VERTEX);
  ReleaseArray(m_pkNormal, CARVED_NORMAL);
  ReleaseArray(m_pkColor, CARVED_COLOR);
  ReleaseArray(m_pkTexture, CARVED_TEXTURE);
}

namespace {
// The array unless it was carved from the group (bit set in carved); the data forgets it.
template <class T>
T* niHandOver(T*& array, u8 carved, u8 bit) {
  if (carved & bit) return nullptr;
  T* out = array;
  array = nullptr;
  return out;
}
}  // namespace

NiObjectGroup* NiGeometryData::HandOverArrays(NiPoint3*& positions, NiPoint3*& normals, NiColorA*& colors,
                                              NiPoint2*& textures) {
  positions = niHandOver(m_pkVertex, m_ucCarved, CARVED_VERTEX);
  normals = niHandOver(m_pkNormal, m_ucCarved, CARVED_NORMAL);
  colors = niHandOver(m_pkColor, m_ucCarved, CARVED_COLOR);
  textures = niHandOver(m_pkTexture, m_ucCarved, CARVED_TEXTURE);
  const u8 vertexArrays = CARVED_VERTEX | CARVED_NORMAL | CARVED_COLOR | CARVED_TEXTURE;
  if (!m_pkGroup || (m_ucCarved & vertexArrays) == 0) return nullptr;
  m_pkGroup->IncUseCount();
  return m_pkGroup;
}

void NiGeometryData::ReleaseRaw(void* array, u8 carvedBit) {
  if (!array) return;
  if (m_ucCarved & carvedBit) {
    m_ucCarved = static_cast<u8>(m_ucCarved & ~carvedBit);
    if (m_pkGroup && m_pkGroup->DecUseCount() == 0) {
      delete m_pkGroup;
      m_pkGroup = nullptr;
    }
    return;
  }
  if (carvedBit >= CARVED_STRIP_LENGTHS)
    _NiFree(array);
  else
    FreeArray(array);
}

void NiGeometryData::ComputeBound() { m_kBound.ComputeFromData(GetActiveVertexCount(), m_pkVertex); }

void NiGeometryData::CreateVertices(bool initialize) {
  if (!m_pkVertex) m_pkVertex = static_cast<NiPoint3*>(AllocArray(m_usVertices, sizeof(NiPoint3), this));
  if (initialize && m_pkVertex) std::memset(m_pkVertex, 0, sizeof(NiPoint3) * m_usVertices);
}

void NiGeometryData::CreateNormals(bool initialize) {
  const u32 count = GetNormalVectorCount();
  if (!m_pkNormal) m_pkNormal = static_cast<NiPoint3*>(AllocArray(count, sizeof(NiPoint3), this));
  if (initialize && m_pkNormal) std::memset(m_pkNormal, 0, sizeof(NiPoint3) * count);
}

void NiGeometryData::CreateColors(bool initialize) {
  if (!m_pkColor) {
    m_pkColor = static_cast<NiColorA*>(AllocArray(m_usVertices, sizeof(NiColorA), this));
    if (m_pkColor) std::memset(m_pkColor, 0, sizeof(NiColorA) * m_usVertices);
  }
  if (initialize && m_pkColor)
    for (u32 i = 0; i < m_usVertices; ++i) m_pkColor[i] = NiColorA::BLACK;
}

void NiGeometryData::CreateTextures(bool initialize, u16 sets) {
  sets = static_cast<u16>(sets & TEXTURE_SET_MASK);
  if (m_pkTexture && GetTextureSets() != sets) ReleaseArray(m_pkTexture, CARVED_TEXTURE);
  if (!m_pkTexture) {
    m_pkTexture = static_cast<NiPoint2*>(AllocArray(u32(sets) * m_usVertices, sizeof(NiPoint2), this));
    m_usDataFlags = static_cast<u16>((m_usDataFlags & ~TEXTURE_SET_MASK) | sets);
  }
  if (initialize && m_pkTexture) std::memset(m_pkTexture, 0, sizeof(NiPoint2) * sets * m_usVertices);
}

NiPoint2* NiGeometryData::GetTextureSet(u16 set) const {
  if (!m_pkTexture || set >= GetTextureSets()) return nullptr;
  return m_pkTexture + u32(set) * m_usVertices;
}

void NiGeometryData::Replace(u16 vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                             NiPoint2* textures, u16 textureSets, DataFlags nbtMethod) {
  ReplaceArray(m_pkVertex, positions, CARVED_VERTEX);
  ReplaceArray(m_pkNormal, normals, CARVED_NORMAL);
  ReplaceArray(m_pkColor, colors, CARVED_COLOR);
  ReplaceArray(m_pkTexture, textures, CARVED_TEXTURE);
  m_usVertices = vertices;
  m_usDataFlags = static_cast<u16>((m_usDataFlags & ~(TEXTURE_SET_MASK | NBT_METHOD_MASK)) |
                                   (textureSets & TEXTURE_SET_MASK) | (nbtMethod & NBT_METHOD_MASK));
  if (GetActiveVertexCount() && m_pkVertex) ComputeBound();
}

bool NiGeometryData::ContainsVertexData(NiShaderDeclaration::ShaderParameter parameter) const {
  if (m_pkRendererData && m_pkRendererData->ContainsVertexData(parameter)) return true;
  const u32 p = parameter;
  if (p == NiShaderDeclaration::SHADERPARAM_NI_POSITION) return m_pkVertex != nullptr;
  if (p == NiShaderDeclaration::SHADERPARAM_NI_NORMAL) return m_pkNormal != nullptr;
  if (p == NiShaderDeclaration::SHADERPARAM_NI_COLOR) return m_pkColor != nullptr;
  if (p >= NiShaderDeclaration::SHADERPARAM_NI_TEXCOORD0 && p <= NiShaderDeclaration::SHADERPARAM_NI_TEXCOORD7)
    return m_pkTexture && GetTextureSets() >= p - NiShaderDeclaration::SHADERPARAM_NI_TEXCOORD0 + 1;
  if (p == NiShaderDeclaration::SHADERPARAM_NI_TANGENT || p == NiShaderDeclaration::SHADERPARAM_NI_BINORMAL)
    return m_pkNormal && GetNormalBinormalTangentMethod() != NBT_METHOD_NONE;
  return false;
}

u32 NiGeometryData::GetBlockAllocationSize() const {
  u32 size = NiObject::GetBlockAllocationSize();
  if (m_pkVertex) size += 12u * m_usVertices;
  if (m_pkNormal) size += 12u * GetNormalVectorCount();
  if (m_pkColor) size += 16u * m_usVertices;
  if (m_pkTexture) size += 8u * GetTextureSets() * m_usVertices;
  return size;
}

// ---------------------------------------------------------------------------------------------
// Streaming

bool NiGeometryData::LoadBool(NiStream& stream) {
  if (stream.GetFileVersion() >= kVersionBoolBytes) {
    u8 value = 0;
    NiStreamLoadBinary(stream, value);
    return value != 0;
  }
  u32 value = 0;
  NiStreamLoadBinary(stream, value);
  return value != 0;
}

void* NiGeometryData::LoadArray(NiStream& stream, u32 count, u32 elementSize, u8 carvedBit, const char* what) {
  const u64 bytes = u64(count) * elementSize;
  if (bytes == 0 || !stream.CheckBytesLeft(bytes, what)) return nullptr;
  void* array = nullptr;
  if (m_pkGroup) {
    u8* block = static_cast<u8*>(m_pkGroup->GetBlock());
    u8* next = static_cast<u8*>(m_pkGroup->GetNextFree());
    const u64 used = block ? u64(next - block) : 0;
    if (!block || used + bytes > m_pkGroup->GetSize()) {
      stream.SetMalformed("An array does not fit the room left in its object group.");
      return nullptr;
    }
    array = next;
    m_pkGroup->SetNextFree(next + bytes);
    m_pkGroup->IncUseCount();
    m_ucCarved = static_cast<u8>(m_ucCarved | carvedBit);
  } else {
    // Index runs are plain blocks, like those the display layer hands over.
    array = carvedBit >= CARVED_STRIP_LENGTHS ? _NiMalloc(static_cast<u32>(bytes), NI_MEM_ALIGNMENT, this, nullptr, 0)
                                              : AllocArray(count, elementSize, this);
    if (!array) {
      stream.SetMalformed("An array could not be allocated.");
      return nullptr;
    }
  }
  // Every element is made of 4-byte components except the 16-bit index arrays.
  const u32 component = elementSize % 4 == 0 ? 4 : elementSize;
  stream.LoadRaw(array, static_cast<u32>(bytes / component), component);
  return array;
}

void NiGeometryData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  const u32 version = stream.GetFileVersion();
  if (version >= kVersionGroupId) {
    u32 group = 0;
    NiStreamLoadBinary(stream, group);
    SetGroup(stream.GetGroupFromID(group));
  }
  NiStreamLoadBinary(stream, m_usVertices);
  if (version >= kVersionKeepFlags) {
    NiStreamLoadBinary(stream, m_ucKeepFlags);
    NiStreamLoadBinary(stream, m_ucCompressFlags);
  }
  if (stream.IsMalformed()) return;
  if (LoadBool(stream))
    m_pkVertex = static_cast<NiPoint3*>(LoadArray(stream, m_usVertices, sizeof(NiPoint3), CARVED_VERTEX, "Positions"));
  if (version >= kVersionFlagsFirst) NiStreamLoadBinary(stream, m_usDataFlags);
  if (stream.IsMalformed()) return;
  if (LoadBool(stream))
    m_pkNormal = static_cast<NiPoint3*>(
        LoadArray(stream, GetNormalVectorCount(), sizeof(NiPoint3), CARVED_NORMAL, "Normals"));
  m_kBound.LoadBinary(stream);
  if (stream.IsMalformed()) return;
  if (LoadBool(stream))
    m_pkColor = static_cast<NiColorA*>(LoadArray(stream, m_usVertices, sizeof(NiColorA), CARVED_COLOR, "Colours"));
  if (version < kVersionSetsInFlags) {
    u16 sets = 0;
    NiStreamLoadBinary(stream, sets);
    m_usDataFlags = static_cast<u16>((m_usDataFlags & ~TEXTURE_SET_MASK) | (sets & TEXTURE_SET_MASK));
  } else if (version <= kVersionOldFlagsEnd) {
    NiStreamLoadBinary(stream, m_usDataFlags);
    // These files store the flags after the normals, which were read as one block: a
    // tangent-frame method here would claim blocks the array does not have.
    m_usDataFlags = static_cast<u16>(m_usDataFlags & ~NBT_METHOD_MASK);
  }
  if (version < kVersionBoolBytes) {
    u32 ignored = 0;
    NiStreamLoadBinary(stream, ignored);
  }
  if (stream.IsMalformed()) return;
  if (GetTextureSets())
    m_pkTexture = static_cast<NiPoint2*>(LoadArray(stream, u32(GetTextureSets()) * m_usVertices, sizeof(NiPoint2),
                                                   CARVED_TEXTURE, "Texture coordinates"));
  if (version >= kVersionSetsInFlags) NiStreamLoadBinary(stream, m_usConsistency);
  if (version >= kVersionAdditional) stream.ReadLinkID();
}

void NiGeometryData::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  if (stream.GetFileVersion() < kVersionAdditional) return;
  // Additional data is a leaf: a scene object or other geometry data here could own this data
  // again, and the reference cycle would never be freed.
  NiObject* additional = stream.GetObjectFromLinkID();
  if (additional && (NiIsKindOf(NiObjectNET, additional) || NiIsKindOf(NiGeometryData, additional)))
    stream.SetMalformed("Geometry data links additional data of the wrong class.");
  else
    m_spAdditionalData = additional;
}

bool NiGeometryData::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spAdditionalData) m_spAdditionalData->RegisterStreamables(stream);
  return true;
}

void NiGeometryData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  // Coordinates that went missing leave no sets behind.
  if (!m_pkTexture) m_usDataFlags = static_cast<u16>(m_usDataFlags & ~TEXTURE_SET_MASK);
  NiStreamSaveBinary(stream, stream.GetIDFromGroup(m_pkGroup));
  NiStreamSaveBinary(stream, m_usVertices);
  NiStreamSaveBinary(stream, m_ucKeepFlags);
  NiStreamSaveBinary(stream, m_ucCompressFlags);
  NiStreamSaveBinary(stream, u8(m_pkVertex ? 1 : 0));
  if (m_pkVertex) stream.SaveRaw(m_pkVertex, 3u * m_usVertices, 4);
  NiStreamSaveBinary(stream, m_usDataFlags);
  NiStreamSaveBinary(stream, u8(m_pkNormal ? 1 : 0));
  if (m_pkNormal) stream.SaveRaw(m_pkNormal, 3u * GetNormalVectorCount(), 4);
  m_kBound.SaveBinary(stream);
  NiStreamSaveBinary(stream, u8(m_pkColor ? 1 : 0));
  if (m_pkColor) stream.SaveRaw(m_pkColor, 4u * m_usVertices, 4);
  if (m_pkTexture) stream.SaveRaw(m_pkTexture, 2u * GetTextureSets() * m_usVertices, 4);
  NiStreamSaveBinary(stream, u16(m_usConsistency & CONSISTENCY_MASK));
  stream.SaveLinkID(m_spAdditionalData);
}

namespace {
template <class T>
bool niSameArrays(const T* a, const T* b, u32 count) {
  if ((a == nullptr) != (b == nullptr)) return false;
  if (!a) return true;
  for (u32 i = 0; i < count; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
}  // namespace

bool NiGeometryData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  NiGeometryData* o = NiDynamicCast(NiGeometryData, other);
  if (!o || m_usVertices != o->m_usVertices) return false;
  if (m_ucKeepFlags != o->m_ucKeepFlags || m_ucCompressFlags != o->m_ucCompressFlags) return false;
  if (!niSameArrays(m_pkVertex, o->m_pkVertex, m_usVertices)) return false;
  if (m_pkNormal && o->m_pkNormal && GetNormalBinormalTangentMethod() != o->GetNormalBinormalTangentMethod())
    return false;
  if (!niSameArrays(m_pkNormal, o->m_pkNormal, GetNormalVectorCount())) return false;
  if (m_kBound != o->m_kBound) return false;
  if (!niSameArrays(m_pkColor, o->m_pkColor, m_usVertices)) return false;
  if (m_pkTexture && o->m_pkTexture && GetTextureSets() != o->GetTextureSets()) return false;
  if (!niSameArrays(m_pkTexture, o->m_pkTexture, u32(GetTextureSets()) * m_usVertices)) return false;
  if ((m_spAdditionalData == nullptr) != (o->m_spAdditionalData == nullptr)) return false;
  return !m_spAdditionalData || m_spAdditionalData->IsEqual(o->m_spAdditionalData);
}
