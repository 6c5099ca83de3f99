#include "kit/renderer/NiScreenElements.h"

#include <cstring>

#include "kit/main/NiStream.h"

NiImplementRTTI(NiScreenElementsData, NiTriShapeData);
NiImplementRTTI(NiScreenElements, NiTriShape);

namespace {
constexpr u32 kMaxCount = 0xFFFF;
const NiPoint3 kDefaultNormal(0.0f, 0.0f, -1.0f);

u16 niAtLeastOne(int v) { return static_cast<u16>(v < 1 ? 1 : (v > 0xFFFF ? 0xFFFF : v)); }

// capacity + growth x (trunc(excess / growth + 0.5) + 1), limited to what 16-bit counts reach.
u16 niGrownCapacity(u32 capacity, u32 needed, u32 growBy) {
  const u32 excess = needed - capacity;
  const f32 steps = static_cast<f32>(excess) / static_cast<f32>(growBy) + 0.5f;
  const u64 grown = capacity + u64(growBy) * (static_cast<u64>(steps) + 1);
  return static_cast<u16>(grown > kMaxCount ? kMaxCount : grown);
}

template <class T>
T* niMallocArray(u32 count, const NiMemObject* owner) {
  return count ? static_cast<T*>(_NiMalloc(count * sizeof(T), 32, owner, __FILE__, __LINE__)) : nullptr;
}
}  // namespace

NiObject* NiScreenElementsData::CreateObject(const NiMemObject* owner) {
  return new (owner, nullptr, 0) NiScreenElementsData;
}

NiScreenElementsData::NiScreenElementsData(bool normals, bool colors, u16 textureSets, int polygonCapacity,
                                           int polygonGrowBy, int vertexCapacity, int vertexGrowBy,
                                           int triangleCapacity, int triangleGrowBy) {
  m_usPolygonCapacity = niAtLeastOne(polygonCapacity);
  m_usPolygonGrowBy = niAtLeastOne(polygonGrowBy);
  m_usVertexCapacity = niAtLeastOne(vertexCapacity);
  m_usVertexGrowBy = niAtLeastOne(vertexGrowBy);
  m_usIndexCapacity = triangleCapacity < 1 ? 3 : niAtLeastOne(triangleCapacity > 0x5555 ? 0xFFFF : 3 * triangleCapacity);
  m_usIndexGrowBy = triangleGrowBy < 1 ? 3 : niAtLeastOne(triangleGrowBy > 0x5555 ? 0xFFFF : 3 * triangleGrowBy);
  m_pkPolygons = niMallocArray<Polygon>(m_usPolygonCapacity, this);
  m_pusPolygonIndex = niMallocArray<u16>(m_usPolygonCapacity, this);
  if (m_pkPolygons) std::memset(m_pkPolygons, 0, m_usPolygonCapacity * sizeof(Polygon));
  if (m_pusPolygonIndex) std::memset(m_pusPolygonIndex, 0xFF, m_usPolygonCapacity * sizeof(u16));
  const u32 v = m_usVertexCapacity;
  m_pkVertex = static_cast<NiPoint3*>(AllocArray(v, sizeof(NiPoint3), this));
  if (m_pkVertex) std::memset(m_pkVertex, 0, v * sizeof(NiPoint3));
  if (normals) {
    m_pkNormal = static_cast<NiPoint3*>(AllocArray(v, sizeof(NiPoint3), this));
    for (u32 i = 0; m_pkNormal && i < v; ++i) m_pkNormal[i] = kDefaultNormal;
  }
  if (colors) {
    m_pkColor = static_cast<NiColorA*>(AllocArray(v, sizeof(NiColorA), this));
    if (m_pkColor) std::memset(m_pkColor, 0, v * sizeof(NiColorA));
  }
  textureSets = static_cast<u16>(textureSets & TEXTURE_SET_MASK);
  if (textureSets > 0) {
    m_pkTexture = static_cast<NiPoint2*>(AllocArray(u32(textureSets) * v, sizeof(NiPoint2), this));
    if (m_pkTexture) std::memset(m_pkTexture, 0, u32(textureSets) * v * sizeof(NiPoint2));
    m_usDataFlags = static_cast<u16>((m_usDataFlags & ~TEXTURE_SET_MASK) | textureSets);
  }
  m_pusTriList = niMallocArray<u16>(m_usIndexCapacity, this);
  m_uiTriListLength = 0;
}

NiScreenElementsData::~NiScreenElementsData() {
  _NiFree(m_pkPolygons);
  _NiFree(m_pusPolygonIndex);
}

// ---- Growth -----------------------------------------------------------------------------------

void NiScreenElementsData::SpreadTextureSets(NiPoint2* destination, const NiPoint2* source, u16 oldCount,
                                             u16 newCount) const {
  // From the last set down: a set's new place may overlap the old place of the next one.
  for (u32 s = GetTextureSets(); s-- > 0;)
    std::memmove(destination + s * newCount, source + s * oldCount, oldCount * sizeof(NiPoint2));
}

bool NiScreenElementsData::ResizeVertexArrays(u16 capacity) {
  const u32 used = m_usVertices < capacity ? m_usVertices : capacity;
  const u32 sets = m_pkTexture ? GetTextureSets() : 0;
  auto* positions = static_cast<NiPoint3*>(AllocArray(capacity, sizeof(NiPoint3), this));
  auto* normals = m_pkNormal ? static_cast<NiPoint3*>(AllocArray(capacity, sizeof(NiPoint3), this)) : nullptr;
  auto* colors = m_pkColor ? static_cast<NiColorA*>(AllocArray(capacity, sizeof(NiColorA), this)) : nullptr;
  auto* textures = sets ? static_cast<NiPoint2*>(AllocArray(sets * capacity, sizeof(NiPoint2), this)) : nullptr;
  if (!positions || (m_pkNormal && !normals) || (m_pkColor && !colors) || (sets && !textures)) {
    FreeArray(positions);
    FreeArray(normals);
    FreeArray(colors);
    FreeArray(textures);
    return false;
  }
  std::memset(positions, 0, capacity * sizeof(NiPoint3));
  if (m_pkVertex) std::memcpy(positions, m_pkVertex, used * sizeof(NiPoint3));
  ReplaceArray(m_pkVertex, positions, CARVED_VERTEX);
  if (normals) {
    for (u32 i = 0; i < capacity; ++i) normals[i] = kDefaultNormal;
    std::memcpy(normals, m_pkNormal, used * sizeof(NiPoint3));
    ReplaceArray(m_pkNormal, normals, CARVED_NORMAL);
  }
  if (colors) {
    std::memset(colors, 0, capacity * sizeof(NiColorA));
    std::memcpy(colors, m_pkColor, used * sizeof(NiColorA));
    ReplaceArray(m_pkColor, colors, CARVED_COLOR);
  }
  if (textures) {
    // The sets stay where the current vertex count puts them.
    std::memset(textures, 0, sets * capacity * sizeof(NiPoint2));
    std::memcpy(textures, m_pkTexture, sets * used * sizeof(NiPoint2));
    ReplaceArray(m_pkTexture, textures, CARVED_TEXTURE);
  }
  m_usVertexCapacity = capacity;
  return true;
}

bool NiScreenElementsData::GrowVertices(u32 vertices) {
  if (vertices <= m_usVertexCapacity) return true;
  return ResizeVertexArrays(niGrownCapacity(m_usVertexCapacity, vertices, m_usVertexGrowBy));
}

bool NiScreenElementsData::ResizeIndexList(u16 capacity) {
  u16* list = niMallocArray<u16>(capacity, this);
  if (capacity && !list) return false;
  const u32 used = m_uiTriListLength < capacity ? m_uiTriListLength : capacity;
  if (m_pusTriList && used) std::memcpy(list, m_pusTriList, used * sizeof(u16));
  _NiFree(m_pusTriList);
  m_pusTriList = list;
  m_usIndexCapacity = capacity;
  return true;
}

bool NiScreenElementsData::GrowIndices(u32 indices) {
  if (indices <= m_usIndexCapacity) return true;
  return ResizeIndexList(niGrownCapacity(m_usIndexCapacity, indices, m_usIndexGrowBy));
}

bool NiScreenElementsData::GrowPolygons(u32 polygons) {
  if (polygons <= m_usPolygonCapacity) return true;
  const u32 grown = u32(m_usPolygonCapacity) + m_usPolygonGrowBy;
  const u16 capacity = static_cast<u16>(grown > kMaxCount ? kMaxCount : grown);
  Polygon* records = niMallocArray<Polygon>(capacity, this);
  u16* handles = niMallocArray<u16>(capacity, this);
  if (!records || !handles) {
    _NiFree(records);
    _NiFree(handles);
    return false;
  }
  std::memset(records, 0, capacity * sizeof(Polygon));
  std::memset(handles, 0xFF, capacity * sizeof(u16));
  if (m_pkPolygons) std::memcpy(records, m_pkPolygons, m_usPolygonCapacity * sizeof(Polygon));
  if (m_pusPolygonIndex) std::memcpy(handles, m_pusPolygonIndex, m_usPolygonCapacity * sizeof(u16));
  _NiFree(m_pkPolygons);
  _NiFree(m_pusPolygonIndex);
  m_pkPolygons = records;
  m_pusPolygonIndex = handles;
  m_usPolygonCapacity = capacity;
  return true;
}

// ---- Polygons ---------------------------------------------------------------------------------

int NiScreenElementsData::Insert(u16 vertices, u16 triangles, const u16* indices) {
  if (vertices < 3 || (triangles && !indices)) return -1;
  if (triangles == 0) triangles = static_cast<u16>(vertices - 2);
  for (u32 i = 0; indices && i < 3u * triangles; ++i)
    if (indices[i] >= vertices) return -1;
  const u32 polygons = m_usPolygons + 1u;
  const u32 vertexCount = u32(m_usVertices) + vertices;
  const u32 indexCount = 3u * (u32(m_usTriangles) + triangles);
  if (polygons > kMaxCount || vertexCount > kMaxCount || indexCount > kMaxCount) return -1;
  // Every array is grown before anything is counted, so a failure changes nothing.
  if (!GrowPolygons(polygons) || !GrowVertices(vertexCount) || !GrowIndices(indexCount)) return -1;

  const u16 p = m_usPolygons;
  const u16 firstVertex = m_usVertices;
  const u16 firstIndex = static_cast<u16>(3u * m_usTriangles);
  m_pkPolygons[p] = Polygon{vertices, firstVertex, triangles, firstIndex};
  m_usPolygons = static_cast<u16>(polygons);
  int handle = p;
  for (u32 h = 0; h < polygons; ++h) {
    if (m_pusPolygonIndex[h] == FREE_HANDLE) {
      m_pusPolygonIndex[h] = p;
      handle = static_cast<int>(h);
      break;
    }
  }
  if (m_pkTexture && GetTextureSets() > 1)
    SpreadTextureSets(m_pkTexture, m_pkTexture, m_usVertices, static_cast<u16>(vertexCount));
  m_usVertices = static_cast<u16>(vertexCount);
  m_usTriangles = static_cast<u16>(indexCount / 3);
  m_uiTriListLength = indexCount;
  u16* out = m_pusTriList + firstIndex;
  for (u32 t = 0; t < triangles; ++t, out += 3) {
    if (indices) {
      for (u32 k = 0; k < 3; ++k) out[k] = static_cast<u16>(indices[3 * t + k] + firstVertex);
    } else {
      out[0] = firstVertex;
      out[1] = static_cast<u16>(firstVertex + 1 + t);
      out[2] = static_cast<u16>(firstVertex + 2 + t);
    }
  }
  MarkAsChanged(VERTEX_MASK);
  return handle;
}

void NiScreenElementsData::RemoveAll() {
  if (m_usPolygons == 0) return;
  std::memset(m_pkPolygons, 0, m_usPolygons * sizeof(Polygon));
  m_usPolygons = 0;
  m_usVertices = 0;
  m_usTriangles = 0;
  m_uiTriListLength = 0;
  MarkAsChanged(DIRTY_MASK);
  m_bBoundNeedsUpdate = true;
}

bool NiScreenElementsData::SetRectangle(int handle, float x, float y, float width, float height) {
  const Polygon* polygon = GetPolygon(handle);
  if (!polygon || polygon->m_usNumVertices != 4) return false;
  NiPoint3* v = m_pkVertex + polygon->m_usVertexStart;
  v[0] = NiPoint3(x, y, 0.0f);
  v[1] = NiPoint3(x, y + height, 0.0f);
  v[2] = NiPoint3(x + width, y + height, 0.0f);
  v[3] = NiPoint3(x + width, y, 0.0f);
  MarkAsChanged(VERTEX_MASK);
  m_bBoundNeedsUpdate = true;
  return true;
}

bool NiScreenElementsData::SetColors(int handle, const NiColorA& color) {
  const Polygon* polygon = GetPolygon(handle);
  if (!m_pkColor || !polygon || polygon->m_usNumVertices == 0) return false;
  for (u32 i = 0; i < polygon->m_usNumVertices; ++i) m_pkColor[polygon->m_usVertexStart + i] = color;
  MarkAsChanged(COLOR_MASK);
  return true;
}

bool NiScreenElementsData::SetTextures(int handle, u16 set, float left, float top, float right, float bottom) {
  const Polygon* polygon = GetPolygon(handle);
  if (!m_pkTexture || !polygon || polygon->m_usNumVertices != 4 || set >= GetTextureSets()) return false;
  NiPoint2* t = m_pkTexture + u32(set) * m_usVertices + polygon->m_usVertexStart;
  t[0] = NiPoint2(left, top);
  t[1] = NiPoint2(left, bottom);
  t[2] = NiPoint2(right, bottom);
  t[3] = NiPoint2(right, top);
  MarkAsChanged(TEXTURE_MASK);
  return true;
}

void NiScreenElementsData::UpdateBound() {
  m_bBoundNeedsUpdate = false;
  if (m_usVertices && m_pkVertex) m_kBound.ComputeFromData(m_usVertices, m_pkVertex);
}

// ---- Streaming --------------------------------------------------------------------------------

void NiScreenElementsData::LoadBinary(NiStream& stream) {
  NiTriShapeData::LoadBinary(stream);
  if (stream.IsMalformed()) return;
  const u16 capacity = NiStreamLoadValue<u16>(stream);
  if (!stream.CheckBytesLeft(u64(capacity) * (sizeof(Polygon) + sizeof(u16)) + 6 * sizeof(u16),
                             "Screen element polygons"))
    return;
  _NiFree(m_pkPolygons);
  _NiFree(m_pusPolygonIndex);
  m_pkPolygons = niMallocArray<Polygon>(capacity, this);
  m_pusPolygonIndex = niMallocArray<u16>(capacity, this);
  m_usPolygonCapacity = 0;
  if (capacity && (!m_pkPolygons || !m_pusPolygonIndex)) {
    stream.SetMalformed("Screen element polygons could not be allocated.");
    return;
  }
  m_usPolygonCapacity = capacity;
  // Each record's four values in the body's byte order.
  stream.LoadRaw(m_pkPolygons, 4u * capacity, sizeof(u16));
  stream.LoadRaw(m_pusPolygonIndex, capacity, sizeof(u16));
  NiStreamLoadBinary(stream, m_usPolygonGrowBy);
  NiStreamLoadBinary(stream, m_usPolygons);
  NiStreamLoadBinary(stream, m_usVertexCapacity);
  NiStreamLoadBinary(stream, m_usVertexGrowBy);
  NiStreamLoadBinary(stream, m_usIndexCapacity);
  NiStreamLoadBinary(stream, m_usIndexGrowBy);
  if (stream.IsMalformed()) return;

  // Later inserts and setters write through the records and handles into arrays sized by the
  // capacities: everything is checked against the data actually read.
  const u32 indexCount = 3u * m_usTriangles;
  if (m_usPolygons > capacity || m_usVertexCapacity < m_usVertices || m_usIndexCapacity < indexCount ||
      m_usPolygonGrowBy == 0 || m_usVertexGrowBy == 0 || m_usIndexGrowBy == 0 || (m_usVertices && !m_pkVertex) ||
      (indexCount && !m_pusTriList)) {
    stream.SetMalformed("Screen element counts do not fit their capacities.");
    return;
  }
  for (u32 p = 0; p < capacity; ++p) {
    const Polygon& r = m_pkPolygons[p];
    if (u32(r.m_usVertexStart) + r.m_usNumVertices > m_usVertices ||
        u32(r.m_usTriangleStart) + 3u * r.m_usNumTriangles > indexCount) {
      stream.SetMalformed("Screen element polygon lies outside the data.");
      return;
    }
    if (m_pusPolygonIndex[p] != FREE_HANDLE && m_pusPolygonIndex[p] >= capacity) {
      stream.SetMalformed("Screen element handle names no polygon.");
      return;
    }
  }
  if (!ResizeVertexArrays(m_usVertexCapacity) || !ResizeIndexList(m_usIndexCapacity))
    stream.SetMalformed("Screen element arrays could not be allocated.");
}

void NiScreenElementsData::LinkObject(NiStream& stream) { NiTriShapeData::LinkObject(stream); }

bool NiScreenElementsData::RegisterStreamables(NiStream& stream) { return NiTriShapeData::RegisterStreamables(stream); }

void NiScreenElementsData::SaveBinary(NiStream& stream) {
  NiTriShapeData::SaveBinary(stream);
  NiStreamSaveBinary(stream, m_usPolygonCapacity);
  stream.SaveRaw(m_pkPolygons, 4u * m_usPolygonCapacity, sizeof(u16));
  stream.SaveRaw(m_pusPolygonIndex, m_usPolygonCapacity, sizeof(u16));
  for (u16 v : {m_usPolygonGrowBy, m_usPolygons, m_usVertexCapacity, m_usVertexGrowBy, m_usIndexCapacity,
                m_usIndexGrowBy})
    NiStreamSaveBinary(stream, v);
}

bool NiScreenElementsData::IsEqual(NiObject* other) {
  if (!NiTriShapeData::IsEqual(other)) return false;
  auto* o = NiDynamicCast(NiScreenElementsData, other);
  if (!o || m_usPolygonCapacity != o->m_usPolygonCapacity || m_usPolygonGrowBy != o->m_usPolygonGrowBy ||
      m_usPolygons != o->m_usPolygons || m_usVertexCapacity != o->m_usVertexCapacity ||
      m_usVertexGrowBy != o->m_usVertexGrowBy || m_usIndexCapacity != o->m_usIndexCapacity ||
      m_usIndexGrowBy != o->m_usIndexGrowBy)
    return false;
  return m_usPolygonCapacity == 0 ||
         (std::memcmp(m_pkPolygons, o->m_pkPolygons, m_usPolygonCapacity * sizeof(Polygon)) == 0 &&
          std::memcmp(m_pusPolygonIndex, o->m_pusPolygonIndex, m_usPolygonCapacity * sizeof(u16)) == 0);
}

// ---- The shape --------------------------------------------------------------------------------

NiObject* NiScreenElements::CreateClone(NiCloningProcess& process) {
  NiScreenElements* clone = new (this, nullptr, 0) NiScreenElements;
  CopyMembers(clone, process);
  return clone;
}
