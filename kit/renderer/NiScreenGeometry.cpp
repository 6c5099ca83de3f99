#include "kit/renderer/NiScreenGeometry.h"

#include <cstring>
#include <new>

#include "kit/main/NiStream.h"
#include "kit/system/NiMemManager.h"

NiImplementRTTI(NiScreenGeometryData, NiTriShapeData);
NiImplementRTTI(NiScreenGeometry, NiTriShape);
NiImplementRTTI(NiScreenPolygon, NiObject);
NiImplementRTTI(NiScreenSpaceCamera, NiCamera);

namespace {
constexpr u32 kVersionTriShapeBlock = NiStream::GetVersion(10, 0, 1, 15);
constexpr u32 kVersionBoolBytes = NiStream::GetVersion(4, 1, 0, 0);
constexpr u32 kFirstPoolBlock = 8;
constexpr u32 kMaxPoolBlock = 4096;

// A has-array flag: a byte from 4.1.0.0, a word before.
bool niLoadFlag(NiStream& stream) {
  if (stream.GetFileVersion() >= kVersionBoolBytes) return NiStreamLoadValue<u8>(stream) != 0;
  return NiStreamLoadValue<u32>(stream) != 0;
}

// Both absent, or both present and equal over count entries.
template <class T>
bool niSameArray(const T* a, const T* b, u32 count, bool (*same)(const T&, const T&)) {
  if (!a || !b) return a == b;
  for (u32 i = 0; i < count; ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}
// The kit's object arrays, as geometry data takes them.
void* niAllocArray(u32 count, u32 elementSize, const NiMemObject* owner) {
  if (count == 0) return nullptr;
  return NiMemManager::Get()->GetAllocator()->AllocateArray(static_cast<s32>(count), elementSize, 32, owner, nullptr,
                                                            0);
}
void niFreeArray(void* array) {
  if (array) NiMemManager::Get()->GetAllocator()->DeallocateArray(array);
}

bool niSame2(const NiPoint2& a, const NiPoint2& b) { return a.x == b.x && a.y == b.y; }
bool niSame3(const NiPoint3& a, const NiPoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool niSameColor(const NiColorA& a, const NiColorA& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

// ---- The element pool -------------------------------------------------------------------------

// Blocks of elements, the newest first; each new block is as large as the pool's block size,
// which then doubles, and a block whose elements are all free again is released.
class NiScreenGeometryData::ElementPool : public NiMemObject {
 public:
  struct Block {
    Block* m_pkNext;
    u32 m_uiCount;
    u32 m_uiUsed;
    ScreenElement* Elements() { return reinterpret_cast<ScreenElement*>(this + 1); }
    bool* InUse() { return reinterpret_cast<bool*>(Elements() + m_uiCount); }
  };
  static_assert(sizeof(Block) % alignof(ScreenElement) == 0);

  ~ElementPool() {
    while (m_pkHead) Release(m_pkHead);
  }

  ScreenElement* Take(const NiMemObject* owner) {
    Block* block = m_pkHead;
    while (block && block->m_uiUsed == block->m_uiCount) block = block->m_pkNext;
    if (!block) {
      const u32 count = m_uiBlockSize;
      void* memory = _NiMalloc(static_cast<u32>(sizeof(Block) + count * (sizeof(ScreenElement) + sizeof(bool))), 32,
                               owner, __FILE__, __LINE__);
      if (!memory) return nullptr;
      block = static_cast<Block*>(memory);
      block->m_pkNext = m_pkHead;
      block->m_uiCount = count;
      block->m_uiUsed = 0;
      for (u32 i = 0; i < count; ++i) {
        ScreenElement* e = new (block->Elements() + i) ScreenElement;
        e->m_pvBlock = block;
        block->InUse()[i] = false;
      }
      m_pkHead = block;
      m_uiBlockSize = count * 2 > kMaxPoolBlock ? kMaxPoolBlock : count * 2;
    }
    for (u32 i = 0;; ++i) {
      if (block->InUse()[i]) continue;
      block->InUse()[i] = true;
      ++block->m_uiUsed;
      ++m_uiTaken;
      return block->Elements() + i;
    }
  }

  void Give(ScreenElement* element) {
    auto* block = static_cast<Block*>(element->m_pvBlock);
    element->ReleaseArrays();
    element->m_usVertices = element->m_usTextureSets = 0;
    block->InUse()[element - block->Elements()] = false;
    --block->m_uiUsed;
    --m_uiTaken;
    if (block->m_uiUsed == 0) {
      m_uiBlockSize -= block->m_uiCount;
      if (m_uiBlockSize == 0) m_uiBlockSize = kFirstPoolBlock;
      Release(block);
    }
  }

  bool Empty() const { return m_pkHead == nullptr; }
  u32 Taken() const { return m_uiTaken; }
  u32 Blocks() const {
    u32 n = 0;
    for (const Block* b = m_pkHead; b; b = b->m_pkNext) ++n;
    return n;
  }

 private:
  void Release(Block* block) {
    for (Block** link = &m_pkHead; *link; link = &(*link)->m_pkNext) {
      if (*link != block) continue;
      *link = block->m_pkNext;
      break;
    }
    for (u32 i = 0; i < block->m_uiCount; ++i) block->Elements()[i].~ScreenElement();
    _NiFree(block);
  }

  Block* m_pkHead = nullptr;
  u32 m_uiBlockSize = kFirstPoolBlock;
  u32 m_uiTaken = 0;
};

NiScreenGeometryData::ElementPool* NiScreenGeometryData::ms_pkScreenElementPool = nullptr;

u32 NiScreenGeometryData::GetPooledElementCount() {
  return ms_pkScreenElementPool ? ms_pkScreenElementPool->Taken() : 0;
}
u32 NiScreenGeometryData::GetPoolBlockCount() { return ms_pkScreenElementPool ? ms_pkScreenElementPool->Blocks() : 0; }

void NiScreenGeometryData::ScreenElement::ReleaseArrays() {
  FreeArray(m_pkVertex);
  FreeArray(m_pkColor);
  FreeArray(m_pkTexture);
  m_pkVertex = nullptr;
  m_pkColor = nullptr;
  m_pkTexture = nullptr;
}

// ---- NiScreenGeometryData ---------------------------------------------------------------------

NiObject* NiScreenGeometryData::CreateObject(const NiMemObject* owner) {
  return new (owner, nullptr, 0) NiScreenGeometryData;
}

NiScreenGeometryData::~NiScreenGeometryData() {
  for (u32 i = 0; i < m_kScreenElements.GetSize(); ++i) EmptySlot(i);
  m_kScreenElements.RemoveAll();
  m_kScreenElements.SetSize(0);
}

void NiScreenGeometryData::EmptySlot(u32 slot) {
  if (slot >= m_kScreenElements.GetSize()) return;
  ScreenElement* element = m_kScreenElements.RemoveAt(slot);
  if (!element || !ms_pkScreenElementPool) return;
  ms_pkScreenElementPool->Give(element);
  if (ms_pkScreenElementPool->Empty()) {
    delete ms_pkScreenElementPool;
    ms_pkScreenElementPool = nullptr;
  }
}

bool NiScreenGeometryData::LoadElement(NiStream& stream, u32 slot) {
  const u16 v = NiStreamLoadValue<u16>(stream);
  if (stream.IsMalformed()) return false;
  if (v == 0) return true;
  NiPoint2* positions = nullptr;
  NiColorA* colors = nullptr;
  NiPoint2* textures = nullptr;
  u16 sets = 0;
  auto fail = [&](const char* message) {
    FreeArray(positions);
    FreeArray(colors);
    FreeArray(textures);
    stream.SetMalformed(message);
    return false;
  };
  if (NiStreamLoadValue<u8>(stream)) {
    if (!stream.CheckBytesLeft(u64(v) * 8, "Screen element positions")) return fail("Screen element positions");
    positions = static_cast<NiPoint2*>(AllocArray(v, sizeof(NiPoint2), this));
    if (!positions) return fail("Screen element positions could not be allocated.");
    stream.LoadRaw(positions, 2u * v, sizeof(f32));
  }
  if (NiStreamLoadValue<u8>(stream)) {
    if (!stream.CheckBytesLeft(u64(v) * 16, "Screen element colours")) return fail("Screen element colours");
    colors = static_cast<NiColorA*>(AllocArray(v, sizeof(NiColorA), this));
    if (!colors) return fail("Screen element colours could not be allocated.");
    std::memset(colors, 0, v * sizeof(NiColorA));
    stream.LoadRaw(colors, 4u * v, sizeof(f32));
  }
  sets = NiStreamLoadValue<u16>(stream);
  if (sets > 0) {
    if (!stream.CheckBytesLeft(u64(v) * sets * 8, "Screen element texture coordinates"))
      return fail("Screen element texture coordinates");
    textures = static_cast<NiPoint2*>(AllocArray(u32(v) * sets, sizeof(NiPoint2), this));
    if (!textures) return fail("Screen element texture coordinates could not be allocated.");
    stream.LoadRaw(textures, 2u * v * sets, sizeof(f32));
  }
  if (stream.IsMalformed()) return fail("Screen element");
  if (!ms_pkScreenElementPool) ms_pkScreenElementPool = new (nullptr, __FILE__, __LINE__) ElementPool;
  ScreenElement* element = ms_pkScreenElementPool ? ms_pkScreenElementPool->Take(this) : nullptr;
  if (!element) return fail("Screen elements could not be allocated.");
  element->ReleaseArrays();
  element->m_usVertices = v;
  element->m_usTextureSets = sets;
  element->m_pkVertex = positions;
  element->m_pkColor = colors;
  element->m_pkTexture = textures;
  EmptySlot(slot);
  m_kScreenElements.SetAt(slot, element);
  return true;
}

void NiScreenGeometryData::LoadBinary(NiStream& stream) {
  const bool current = stream.GetFileVersion() >= kVersionTriShapeBlock;
  if (current)
    NiTriShapeData::LoadBinary(stream);
  else
    NiGeometryData::LoadBinary(stream);
  if (stream.IsMalformed()) return;
  m_bBlockFlag = NiStreamLoadValue<u8>(stream) != 0;
  if (!current) {
    const u16 vertices = NiStreamLoadValue<u16>(stream);
    const u16 triangles = NiStreamLoadValue<u16>(stream);
    const u16 count = NiStreamLoadValue<u16>(stream);
    if (stream.IsMalformed()) return;
    // The arrays were read for the geometry block's count: a larger one would read past them.
    if (vertices > m_usVertices && (m_pkVertex || m_pkNormal || m_pkColor || m_pkTexture)) {
      stream.SetMalformed("Screen geometry vertex count exceeds its arrays.");
      return;
    }
    if (count != 3u * triangles) {
      stream.SetMalformed("Triangle list index count is not three per triangle.");
      return;
    }
    if (count && !stream.CheckBytesLeft(u64(count) * 2, "Triangle list")) return;
    u16* list = count ? static_cast<u16*>(_NiMalloc(count * 2u, 32, this, __FILE__, __LINE__)) : nullptr;
    if (count && !list) {
      stream.SetMalformed("Triangle list could not be allocated.");
      return;
    }
    if (list) stream.LoadRaw(list, count, sizeof(u16));
    for (u32 i = 0; i < count; ++i) {
      if (list[i] >= vertices) {
        _NiFree(list);
        stream.SetMalformed("Triangle index names no vertex.");
        return;
      }
    }
    m_usVertices = vertices;
    Replace(triangles, list);
  }
  const u32 elements = NiStreamLoadValue<u32>(stream);
  if (stream.IsMalformed()) return;
  // Each element takes at least its 16-bit vertex count.
  if (elements > 0xFFFF || !stream.CheckBytesLeft(u64(elements) * 2, "Screen elements")) {
    if (!stream.IsMalformed()) stream.SetMalformed("Screen element count is too large.");
    return;
  }
  if (!m_kScreenElements.SetSize(elements) && elements) {
    stream.SetMalformed("Screen elements could not be allocated.");
    return;
  }
  for (u32 i = 0; i < elements; ++i)
    if (!LoadElement(stream, i)) return;
}

void NiScreenGeometryData::SaveBinary(NiStream& stream) {
  NiTriShapeData::SaveBinary(stream);
  NiStreamSaveBinary(stream, u8(m_bBlockFlag ? 1 : 0));
  const u32 slots = m_kScreenElements.GetSize();
  NiStreamSaveBinary(stream, slots);
  for (u32 i = 0; i < slots; ++i) {
    const ScreenElement* e = m_kScreenElements.GetAt(i);
    const u16 v = e ? e->m_usVertices : 0;
    NiStreamSaveBinary(stream, v);
    if (v == 0) continue;
    NiStreamSaveBinary(stream, u8(e->m_pkVertex ? 1 : 0));
    if (e->m_pkVertex) stream.SaveRaw(e->m_pkVertex, 2u * v, sizeof(f32));
    NiStreamSaveBinary(stream, u8(e->m_pkColor ? 1 : 0));
    if (e->m_pkColor) stream.SaveRaw(e->m_pkColor, 4u * v, sizeof(f32));
    const u16 sets = e->m_pkTexture ? e->m_usTextureSets : 0;
    NiStreamSaveBinary(stream, sets);
    if (sets) stream.SaveRaw(e->m_pkTexture, 2u * v * sets, sizeof(f32));
  }
}

bool NiScreenGeometryData::IsEqual(NiObject* other) {
  if (!NiTriShapeData::IsEqual(other)) return false;
  auto* o = NiDynamicCast(NiScreenGeometryData, other);
  if (!o || m_bBlockFlag != o->m_bBlockFlag || m_kScreenElements.GetSize() != o->m_kScreenElements.GetSize() ||
      m_kScreenElements.GetEffectiveSize() != o->m_kScreenElements.GetEffectiveSize())
    return false;
  for (u32 i = 0; i < m_kScreenElements.GetSize(); ++i) {
    const ScreenElement* a = m_kScreenElements.GetAt(i);
    const ScreenElement* b = o->m_kScreenElements.GetAt(i);
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (a->m_usVertices != b->m_usVertices || a->m_usTextureSets != b->m_usTextureSets) return false;
    const u32 v = a->m_usVertices;
    if (!niSameArray(a->m_pkVertex, b->m_pkVertex, v, niSame2) ||
        !niSameArray(a->m_pkColor, b->m_pkColor, v, niSameColor) ||
        !niSameArray(a->m_pkTexture, b->m_pkTexture, v * a->m_usTextureSets, niSame2))
      return false;
  }
  return true;
}

// ---- NiScreenGeometry -------------------------------------------------------------------------

NiObject* NiScreenGeometry::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiScreenGeometry; }

NiObject* NiScreenGeometry::CreateClone(NiCloningProcess& process) {
  NiScreenGeometry* clone = new (this, nullptr, 0) NiScreenGeometry;
  CopyMembers(clone, process);
  return clone;
}

// ---- NiScreenPolygon --------------------------------------------------------------------------

NiScreenPolygon::NiScreenPolygon() : m_spPropertyState(new (this, __FILE__, __LINE__) NiPropertyState) {}

NiScreenPolygon::~NiScreenPolygon() {
  ReleaseArrays();
  m_spPropertyState = nullptr;
}

NiObject* NiScreenPolygon::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiScreenPolygon; }

void NiScreenPolygon::ReleaseArrays() {
  niFreeArray(m_pkVertex);
  niFreeArray(m_pkTexture);
  niFreeArray(m_pkColor);
  m_pkVertex = nullptr;
  m_pkTexture = nullptr;
  m_pkColor = nullptr;
  m_usVertices = 0;
}

NiObject* NiScreenPolygon::CreateClone(NiCloningProcess& process) {
  auto* clone = new (this, nullptr, 0) NiScreenPolygon;
  NiObject::CopyMembers(clone, process);
  clone->m_spPropertyState = new (clone, __FILE__, __LINE__) NiPropertyState(*m_spPropertyState);
  return clone;
}

void NiScreenPolygon::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  const u16 n = NiStreamLoadValue<u16>(stream);
  if (stream.IsMalformed() || !stream.CheckBytesLeft(u64(n) * 12, "Screen polygon vertices")) return;
  auto load = [&](u32 elementSize, u32 floats, const char* what) -> void* {
    if (!stream.CheckBytesLeft(u64(n) * elementSize, what)) return nullptr;
    void* array = niAllocArray(n, elementSize, this);
    if (n && !array) {
      stream.SetMalformed(what);
      return nullptr;
    }
    if (array) {
      std::memset(array, 0, n * elementSize);
      stream.LoadRaw(array, floats * n, sizeof(f32));
    }
    return array;
  };
  ReleaseArrays();
  m_pkVertex = static_cast<NiPoint3*>(load(12, 3, "Screen polygon vertices"));
  m_usVertices = m_pkVertex ? n : 0;
  if (stream.IsMalformed()) return;
  if (niLoadFlag(stream)) m_pkTexture = static_cast<NiPoint2*>(load(8, 2, "Screen polygon texture coordinates"));
  if (stream.IsMalformed()) return;
  if (niLoadFlag(stream)) m_pkColor = static_cast<NiColorA*>(load(16, 4, "Screen polygon colours"));
  if (stream.IsMalformed()) return;
  stream.ReadMultipleLinkIDs();
}

void NiScreenPolygon::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  const u32 links = stream.GetNumberOfLinkIDs();
  for (u32 i = 0; i < links; ++i)
    if (NiProperty* property = NiDynamicCast(NiProperty, stream.GetObjectFromLinkID()))
      m_spPropertyState->SetProperty(property);
}

bool NiScreenPolygon::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  for (int i = 0; i < NiProperty::PROPERTY_KIND_COUNT; ++i)
    if (NiProperty* property = m_spPropertyState->GetProperty(i)) property->RegisterStreamables(stream);
  return true;
}

void NiScreenPolygon::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  const u16 n = m_pkVertex ? m_usVertices : 0;
  NiStreamSaveBinary(stream, n);
  if (n) stream.SaveRaw(m_pkVertex, 3u * n, sizeof(f32));
  NiStreamSaveBinary(stream, u8(m_pkTexture && n ? 1 : 0));
  if (m_pkTexture && n) stream.SaveRaw(m_pkTexture, 2u * n, sizeof(f32));
  NiStreamSaveBinary(stream, u8(m_pkColor && n ? 1 : 0));
  if (m_pkColor && n) stream.SaveRaw(m_pkColor, 4u * n, sizeof(f32));
  NiStreamSaveBinary(stream, u32(NiProperty::PROPERTY_KIND_COUNT));
  for (int i = 0; i < NiProperty::PROPERTY_KIND_COUNT; ++i) stream.SaveLinkID(m_spPropertyState->GetProperty(i));
}

bool NiScreenPolygon::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = NiDynamicCast(NiScreenPolygon, other);
  if (!o || m_usVertices != o->m_usVertices) return false;
  const u32 n = m_usVertices;
  if (!niSameArray(m_pkVertex, o->m_pkVertex, n, niSame3) || !niSameArray(m_pkTexture, o->m_pkTexture, n, niSame2) ||
      !niSameArray(m_pkColor, o->m_pkColor, n, niSameColor))
    return false;
  for (int i = 0; i < NiProperty::PROPERTY_KIND_COUNT; ++i)
    if (m_spPropertyState->GetProperty(i) != o->m_spPropertyState->GetProperty(i)) return false;
  return true;
}

// ---- NiScreenSpaceCamera ----------------------------------------------------------------------

NiScreenSpaceCamera::NiScreenSpaceCamera() {
  m_kFrustum.m_bOrtho = true;
  UpdateWorldData();
  UpdateWorldBound();
}

NiObject* NiScreenSpaceCamera::CreateObject(const NiMemObject* owner) {
  return new (owner, nullptr, 0) NiScreenSpaceCamera;
}

NiObject* NiScreenSpaceCamera::CreateClone(NiCloningProcess& process) {
  auto* clone = new (this, nullptr, 0) NiScreenSpaceCamera;
  CopyMembers(clone, process);
  return clone;
}

void NiScreenSpaceCamera::CopyMembers(NiScreenSpaceCamera* clone, NiCloningProcess& process) {
  NiCamera::CopyMembers(clone, process);
  clone->m_kScreenPolygons.RemoveAll();
  clone->m_kScreenPolygons.SetSize(m_kScreenPolygons.GetAllocatedSize());
  clone->m_kScreenPolygons.SetGrowBy(m_kScreenPolygons.GetGrowBy());
  for (u32 i = 0; i < m_kScreenPolygons.GetSize(); ++i) clone->m_kScreenPolygons.SetAt(i, m_kScreenPolygons.GetAt(i));
  clone->m_kScreenTextures.RemoveAll();
  clone->m_kScreenTextures.SetSize(m_kScreenTextures.GetAllocatedSize());
  clone->m_kScreenTextures.SetGrowBy(m_kScreenTextures.GetGrowBy());
  for (u32 i = 0; i < m_kScreenTextures.GetSize(); ++i) clone->m_kScreenTextures.SetAt(i, m_kScreenTextures.GetAt(i));
}

void NiScreenSpaceCamera::ProcessClone(NiCloningProcess& process) {
  NiCamera::ProcessClone(process);
  for (u32 i = 0; i < m_kScreenPolygons.GetSize(); ++i)
    if (NiScreenPolygon* polygon = m_kScreenPolygons.GetAt(i)) polygon->ProcessClone(process);
  for (u32 i = 0; i < m_kScreenTextures.GetSize(); ++i)
    if (NiScreenTexture* texture = m_kScreenTextures.GetAt(i)) texture->ProcessClone(process);
}
