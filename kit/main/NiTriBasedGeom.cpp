#include "kit/main/NiTriBasedGeom.h"

#include <cstring>

#include "kit/main/NiStream.h"
#include "kit/renderer/NiRenderer.h"
#include "kit/system/NiAllocator.h"
#include "kit/system/NiMemManager.h"

NiImplementRTTI(NiTriBasedGeomData, NiGeometryData);
NiImplementRTTI(NiTriShapeData, NiTriBasedGeomData);
NiImplementRTTI(NiTriStripsData, NiTriBasedGeomData);
NiImplementRTTI(NiTriBasedGeom, NiGeometry);
NiImplementRTTI(NiTriShape, NiTriBasedGeom);
NiImplementRTTI(NiTriStrips, NiTriBasedGeom);

namespace {
constexpr u32 kVersionHasIndices = NiStream::GetVersion(10, 0, 1, 17);

bool niLoadHasIndices(NiStream& stream) {
  if (stream.GetFileVersion() < kVersionHasIndices) return true;
  u8 has = 0;
  NiStreamLoadBinary(stream, has);
  return has != 0;
}

// Every index must name a vertex: normal calculation writes through them.
bool niIndicesInRange(NiStream& stream, const u16* indices, u32 count, u16 vertices, const char* what) {
  for (u32 i = 0; i < count; ++i) {
    if (indices[i] >= vertices) {
      stream.SetMalformed(what);
      return false;
    }
  }
  return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// NiTriBasedGeomData

void NiTriBasedGeomData::LoadBinary(NiStream& stream) {
  NiGeometryData::LoadBinary(stream);
  NiStreamLoadBinary(stream, m_usTriangles);
}

void NiTriBasedGeomData::SaveBinary(NiStream& stream) {
  NiGeometryData::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_usTriangles);
}

bool NiTriBasedGeomData::IsEqual(NiObject* other) {
  if (!NiGeometryData::IsEqual(other)) return false;
  NiTriBasedGeomData* o = NiDynamicCast(NiTriBasedGeomData, other);
  return o && m_usTriangles == o->m_usTriangles;
}

NiPoint3 NiTriBasedGeomData::AddFaceNormal(u16 i0, u16 i1, u16 i2) {
  const NiPoint3& p0 = m_pkVertex[i0];
  const NiPoint3& p1 = m_pkVertex[i1];
  const NiPoint3& p2 = m_pkVertex[i2];
  NiPoint3 n = (p1 - p0).Cross(p2 - p1);
  NiPoint3::UnitizeVectors(&n, 1, sizeof(NiPoint3));
  m_pkNormal[i0] += n;
  m_pkNormal[i1] += n;
  m_pkNormal[i2] += n;
  return n;
}

void NiTriBasedGeomData::FinishNormals() {
  NiPoint3::UnitizeVectors(m_pkNormal, GetActiveVertexCount(), sizeof(NiPoint3));
  MarkAsChanged(NORMAL_MASK);
}

// ---------------------------------------------------------------------------------------------
// NiTriShapeData

NiTriShapeData::SNAMemBlock::SNAMemBlock(u32 capacity, const NiMemObject* owner)
    : m_pusBlock(static_cast<u16*>(_NiMalloc(capacity * sizeof(u16), NI_MEM_ALIGNMENT, owner ? owner : this, nullptr, 0))),
      m_pusFreeBlock(m_pusBlock),
      m_uiBlockSize(m_pusBlock ? capacity : 0),
      m_uiFreeBlockSize(m_uiBlockSize) {}

NiTriShapeData::SNAMemBlock::~SNAMemBlock() {
  _NiFree(m_pusBlock);
  delete m_pkNext;
}

u16* NiTriShapeData::SNAMemBlock::Take(u16 count) {
  if (m_uiFreeBlockSize < count) return nullptr;
  u16* entries = m_pusFreeBlock;
  m_pusFreeBlock += count;
  m_uiFreeBlockSize -= count;
  return entries;
}

NiTriShapeData::NiTriShapeData(u16 vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                               NiPoint2* textures, u16 textureSets, DataFlags nbtMethod, u16 triangles,
                               u16* triList)
    : NiTriBasedGeomData(vertices, positions, normals, colors, textures, textureSets, nbtMethod, triangles),
      m_uiTriListLength(3u * triangles),
      m_pusTriList(triList) {}

NiTriShapeData::~NiTriShapeData() {
  _NiFree(m_pusTriList);
  FreeSharedNormals();
}

NiObject* NiTriShapeData::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiTriShapeData; }

void NiTriShapeData::FreeSharedNormals() {
  delete m_pkSharedNormalsBlocks;
  m_pkSharedNormalsBlocks = nullptr;
  FreeArray(m_pkSharedNormals);
  m_pkSharedNormals = nullptr;
  m_usSharedNormalsArraySize = 0;
}

void NiTriShapeData::Replace(u16 triangles, u16* triList) {
  if (triList != m_pusTriList) _NiFree(m_pusTriList);
  m_usTriangles = triangles;
  m_uiTriListLength = 3u * triangles;
  m_pusTriList = triList;
}

void NiTriShapeData::GetTriangleIndices(u16 i, u16& i0, u16& i1, u16& i2) const {
  if (!m_pusTriList) return;
  const u32 at = 3u * i;
  i0 = m_pusTriList[at];
  i1 = m_pusTriList[at + 1];
  i2 = m_pusTriList[at + 2];
}

void NiTriShapeData::GetStripData(u16& strips, const u16*& lengths, const u16*& indices, u32& count) const {
  strips = m_usTriangles;
  lengths = nullptr;
  indices = m_pusTriList;
  count = 3u * m_usTriangles;
}

void NiTriShapeData::CalculateNormals() {
  CreateNormals(true);
  if (!m_pkNormal || !m_pkVertex) return;
  const bool shared = m_pkSharedNormals && m_usSharedNormalsArraySize == m_usVertices;
  const u32 triangles = m_pusTriList ? GetActiveTriangleCount() : 0;
  for (u32 t = 0; t < triangles && 3 * t + 2 < m_uiTriListLength; ++t) {
    const u16* tri = m_pusTriList + 3 * t;
    if (tri[0] >= m_usVertices || tri[1] >= m_usVertices || tri[2] >= m_usVertices) continue;
    const NiPoint3 face = AddFaceNormal(tri[0], tri[1], tri[2]);
    if (!shared) continue;
    for (u32 k = 0; k < 3; ++k) {
      const SharedNormalArray& list = m_pkSharedNormals[tri[k]];
      for (u32 e = 0; e < list.m_usNumSharedNormals; ++e) {
        const u16 v = list.m_pusSharedNormalIndexArray[e];
        if (v < m_usVertices) m_pkNormal[v] += face;
      }
    }
  }
  FinishNormals();
}

void NiTriShapeData::LoadBinary(NiStream& stream) {
  NiTriBasedGeomData::LoadBinary(stream);
  if (stream.IsMalformed()) return;
  u32 count = 0;
  NiStreamLoadBinary(stream, count);
  const bool hasIndices = niLoadHasIndices(stream);
  if (stream.IsMalformed()) return;
  if (count != 3u * m_usTriangles) {
    stream.SetMalformed("Triangle list index count is not three per triangle.");
    return;
  }
  m_uiTriListLength = count;
  if (hasIndices && count) {
    if (!stream.CheckBytesLeft(u64(count) * sizeof(u16), "Triangle list")) return;
    m_pusTriList = static_cast<u16*>(_NiMalloc(count * sizeof(u16), NI_MEM_ALIGNMENT, this, nullptr, 0));
    if (!m_pusTriList) {
      stream.SetMalformed("Triangle list could not be allocated.");
      return;
    }
    stream.LoadRaw(m_pusTriList, count, sizeof(u16));
    if (!niIndicesInRange(stream, m_pusTriList, count, m_usVertices, "Triangle index names no vertex.")) return;
  }
  u16 lists = 0;
  NiStreamLoadBinary(stream, lists);
  if (stream.IsMalformed() || lists == 0) return;
  if (!stream.CheckBytesLeft(u64(lists) * sizeof(u16), "Shared normal lists")) return;
  m_pkSharedNormals = static_cast<SharedNormalArray*>(AllocArray(lists, sizeof(SharedNormalArray), this));
  m_pkSharedNormalsBlocks = new (this, nullptr, 0) SNAMemBlock(lists, this);
  if (!m_pkSharedNormals || !m_pkSharedNormalsBlocks) {
    stream.SetMalformed("Shared normal lists could not be allocated.");
    return;
  }
  for (u32 i = 0; i < lists; ++i) m_pkSharedNormals[i] = SharedNormalArray();
  m_usSharedNormalsArraySize = lists;
  for (u32 i = 0; i < lists; ++i) {
    u16 length = 0;
    NiStreamLoadBinary(stream, length);
    if (stream.IsMalformed()) return;
    if (length == 0) continue;
    if (!stream.CheckBytesLeft(u64(length) * sizeof(u16), "Shared normal list")) return;
    u16* entries = nullptr;
    for (SNAMemBlock* block = m_pkSharedNormalsBlocks; block && !entries; block = block->m_pkNext)
      entries = block->Take(length);
    if (!entries) {
      // Twice the newest block, and never less than the list itself.
      u32 capacity = 2 * m_pkSharedNormalsBlocks->m_uiBlockSize;
      if (capacity < length) capacity = length;
      SNAMemBlock* block = new (this, nullptr, 0) SNAMemBlock(capacity, this);
      if (!block) {
        stream.SetMalformed("Shared normal lists could not be allocated.");
        return;
      }
      block->m_pkNext = m_pkSharedNormalsBlocks;
      m_pkSharedNormalsBlocks = block;
      entries = block->Take(length);
      if (!entries) {
        stream.SetMalformed("Shared normal lists could not be allocated.");
        return;
      }
    }
    stream.LoadRaw(entries, length, sizeof(u16));
    m_pkSharedNormals[i].m_usNumSharedNormals = length;
    m_pkSharedNormals[i].m_pusSharedNormalIndexArray = entries;
    if (!niIndicesInRange(stream, entries, length, m_usVertices, "Shared normal index names no vertex.")) return;
  }
}

void NiTriShapeData::SaveBinary(NiStream& stream) {
  NiTriBasedGeomData::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_uiTriListLength);
  NiStreamSaveBinary(stream, u8(m_pusTriList ? 1 : 0));
  if (m_pusTriList && m_uiTriListLength) stream.SaveRaw(m_pusTriList, m_uiTriListLength, sizeof(u16));
  NiStreamSaveBinary(stream, m_usSharedNormalsArraySize);
  for (u32 i = 0; i < m_usSharedNormalsArraySize; ++i) {
    const SharedNormalArray& list = m_pkSharedNormals[i];
    NiStreamSaveBinary(stream, list.m_usNumSharedNormals);
    if (list.m_usNumSharedNormals)
      stream.SaveRaw(list.m_pusSharedNormalIndexArray, list.m_usNumSharedNormals, sizeof(u16));
  }
}

bool NiTriShapeData::IsEqual(NiObject* other) {
  if (!NiTriBasedGeomData::IsEqual(other)) return false;
  NiTriShapeData* o = NiDynamicCast(NiTriShapeData, other);
  if (!o || m_uiTriListLength != o->m_uiTriListLength) return false;
  if ((m_pusTriList == nullptr) != (o->m_pusTriList == nullptr)) return false;
  return !m_pusTriList || std::memcmp(m_pusTriList, o->m_pusTriList, m_uiTriListLength * sizeof(u16)) == 0;
}

// ---------------------------------------------------------------------------------------------
// NiTriStripsData

NiTriStripsData::~NiTriStripsData() {
  ReleaseArray(m_pusStripLengths, CARVED_STRIP_LENGTHS);
  ReleaseArray(m_pusStripLists, CARVED_STRIP_LISTS);
}

NiObject* NiTriStripsData::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiTriStripsData; }

void NiTriStripsData::Replace(u16 strips, u16* lengths, u16* lists) {
  ReplaceArray(m_pusStripLengths, lengths, CARVED_STRIP_LENGTHS);
  ReplaceArray(m_pusStripLists, lists, CARVED_STRIP_LISTS);
  m_usStrips = strips;
}

void NiTriStripsData::GetTriangleIndices(u16 i, u16& i0, u16& i1, u16& i2) const {
  if (!m_pusStripLengths || !m_pusStripLists) return;
  u32 start = 0;
  u16 strip = 0;
  while (strip < m_usStrips && i >= static_cast<u16>(m_pusStripLengths[strip] - 2)) {
    i = static_cast<u16>(i - (m_pusStripLengths[strip] - 2));
    start += m_pusStripLengths[strip];
    ++strip;
  }
  if (strip == m_usStrips) return;
  const u16* s = m_pusStripLists + start;
  if (i & 1) {
    i0 = s[i + 1];
    i1 = s[i];
  } else {
    i0 = s[i];
    i1 = s[i + 1];
  }
  i2 = s[i + 2];
}

void NiTriStripsData::GetStripData(u16& strips, const u16*& lengths, const u16*& indices, u32& count) const {
  strips = m_usStrips;
  lengths = m_pusStripLengths;
  indices = m_pusStripLists;
  count = GetStripLengthSum();
}

u32 NiTriStripsData::GetBlockAllocationSize() const {
  return 2u * (m_usStrips + GetStripLengthSum()) + NiGeometryData::GetBlockAllocationSize();
}

void NiTriStripsData::CalculateNormals() {
  CreateNormals(true);
  if (!m_pkNormal || !m_pkVertex || !m_pusStripLengths || !m_pusStripLists) return;
  const u32 total = GetStripLengthSum();
  u32 start = 0;
  for (u32 k = 0; k < m_usStrips; ++k) {
    const u32 length = m_pusStripLengths[k];
    if (start + length > total) break;
    const u16* s = m_pusStripLists + start;
    for (u32 j = 2; j < length; ++j) {
      if (s[j - 2] >= m_usVertices || s[j - 1] >= m_usVertices || s[j] >= m_usVertices) continue;
      if (j & 1)
        AddFaceNormal(s[j - 2], s[j], s[j - 1]);
      else
        AddFaceNormal(s[j - 2], s[j - 1], s[j]);
    }
    start += length;
  }
  FinishNormals();
}

void NiTriStripsData::LoadBinary(NiStream& stream) {
  NiTriBasedGeomData::LoadBinary(stream);
  NiStreamLoadBinary(stream, m_usStrips);
  if (stream.IsMalformed() || m_usStrips == 0) return;
  m_pusStripLengths = static_cast<u16*>(LoadArray(stream, m_usStrips, sizeof(u16), CARVED_STRIP_LENGTHS, "Strip lengths"));
  if (!m_pusStripLengths) return;
  u32 sum = 0;
  for (u32 k = 0; k < m_usStrips; ++k) {
    if (m_pusStripLengths[k] < 3) {
      stream.SetMalformed("A strip has fewer than three indices.");
      return;
    }
    sum += m_pusStripLengths[k];
  }
  // The runs are stored as one array of triangles + 2 x strips entries, counted in 16 bits.
  const u32 expected = u32(m_usTriangles) + 2u * m_usStrips;
  if (expected > 0xFFFFu || sum != expected) {
    stream.SetMalformed("Strip lengths do not add up to the strips' index count.");
    return;
  }
  const bool hasIndices = niLoadHasIndices(stream);
  if (stream.IsMalformed() || !hasIndices) return;
  m_pusStripLists = static_cast<u16*>(LoadArray(stream, sum, sizeof(u16), CARVED_STRIP_LISTS, "Strip indices"));
  if (m_pusStripLists) niIndicesInRange(stream, m_pusStripLists, sum, m_usVertices, "Strip index names no vertex.");
}

void NiTriStripsData::SaveBinary(NiStream& stream) {
  NiTriBasedGeomData::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_usStrips);
  if (m_usStrips == 0) return;
  stream.SaveRaw(m_pusStripLengths, m_usStrips, sizeof(u16));
  NiStreamSaveBinary(stream, u8(m_pusStripLists ? 1 : 0));
  if (m_pusStripLists) stream.SaveRaw(m_pusStripLists, GetStripLengthSum(), sizeof(u16));
}

bool NiTriStripsData::IsEqual(NiObject* other) {
  if (!NiTriBasedGeomData::IsEqual(other)) return false;
  NiTriStripsData* o = NiDynamicCast(NiTriStripsData, other);
  if (!o || m_usStrips != o->m_usStrips) return false;
  auto same = [](const u16* a, const u16* b, u32 n) {
    if ((a == nullptr) != (b == nullptr)) return false;
    return !a || n == 0 || std::memcmp(a, b, n * sizeof(u16)) == 0;
  };
  return same(m_pusStripLengths, o->m_pusStripLengths, m_usStrips) &&
         same(m_pusStripLists, o->m_pusStripLists, GetStripLengthSum());
}

// ---------------------------------------------------------------------------------------------
// Shapes and strips

NiObject* NiTriShape::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiTriShape; }
NiObject* NiTriStrips::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiTriStrips; }

NiObject* NiTriShape::CreateClone(NiCloningProcess& process) {
  NiTriShape* clone = new (this, nullptr, 0) NiTriShape;
  CopyMembers(clone, process);
  return clone;
}

NiObject* NiTriStrips::CreateClone(NiCloningProcess& process) {
  NiTriStrips* clone = new (this, nullptr, 0) NiTriStrips;
  CopyMembers(clone, process);
  return clone;
}

namespace {
void niModelTriangle(NiGeometryData* data, u16 i0, u16 i1, u16 i2, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) {
  NiPoint3* v = data->GetVertices();
  p0 = v + i0;
  p1 = v + i1;
  p2 = v + i2;
}
}  // namespace

void NiTriShape::GetModelTriangle(u16 i, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) {
  auto* data = static_cast<NiTriShapeData*>(GetModelData());
  u16 i0 = 0, i1 = 0, i2 = 0;
  data->GetTriangleIndices(i, i0, i1, i2);
  niModelTriangle(data, i0, i1, i2, p0, p1, p2);
}

void NiTriStrips::GetModelTriangle(u16 i, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) {
  auto* data = static_cast<NiTriStripsData*>(GetModelData());
  u16 i0 = 0, i1 = 0, i2 = 0;
  data->GetTriangleIndices(i, i0, i1, i2);
  niModelTriangle(data, i0, i1, i2, p0, p1, p2);
}

void NiTriShape::RenderImmediate(NiRenderer* renderer) {
  NiGeometry::RenderImmediate(renderer);
  renderer->RenderShape(this);
}

void NiTriStrips::RenderImmediate(NiRenderer* renderer) {
  NiGeometry::RenderImmediate(renderer);
  renderer->RenderTristrips(this);
}
