// Triangle shapes, strip sets and line sets through the GPU: vertex arrays (copied only when
// they change), display lists compiled once and replayed, and the renderer data's lifetime.
#include <algorithm>
#include <cstring>

#include "kit/main/NiLines.h"
#include "kit/main/NiParticles.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/ngc/NiNGCGeometryData.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "kit/system/NiMemManager.h"

namespace {

constexpr u32 kMaxTextureSets = 8;
constexpr u32 kMaxCommandVertices = 0xFFFF;
constexpr u8 kUnquantised = 255;

void* allocAligned(u32 bytes, const NiMemObject* owner) { return _NiMalloc(bytes, 32, owner, __FILE__, __LINE__); }

void freeOwnedArray(void* array) {
  if (array) NiMemManager::Get()->GetAllocator()->DeallocateArray(array);
}

u8 saturate(f32 v) {
  const f32 scaled = v * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<u8>(scaled);
}

u32 packColor(const NiColorA& c) {
  return static_cast<u32>(saturate(c.r)) << 24 | static_cast<u32>(saturate(c.g)) << 16 |
         static_cast<u32>(saturate(c.b)) << 8 | saturate(c.a);
}

// A draw whose vertex count would pass the command's 16-bit field is split into commands of
// whole primitives.
u32 primitivesPerCommand(u32 verticesPerPrimitive) { return kMaxCommandVertices / verticesPerPrimitive; }

u32 commandCount(u32 primitives, u32 verticesPerPrimitive) {
  const u32 per = primitivesPerCommand(verticesPerPrimitive);
  return primitives == 0 ? 1 : (primitives + per - 1) / per;
}

u32 roundUp32(u32 bytes) { return (bytes + 31) & ~31u; }

// Rewrites the primitive byte of every command in a compiled indexed list.
void rewriteCommands(u8* list, u32 size, u8 command, u32 vertexBytes) {
  u32 at = 0;
  while (at + 3 <= size && list[at] >= GX_QUADS && list[at] <= (GX_LINESTRIP | 7)) {
    const u32 count = static_cast<u32>(list[at + 1]) << 8 | list[at + 2];
    list[at] = command;
    at += 3 + count * vertexBytes;
  }
}

}  // namespace

// ---- Renderer data --------------------------------------------------------------------------

void NiNGCGeometryData::AttributeCopy::Free() {
  for (u32 b = 0; b < 2; ++b) {
    _NiFree(m_apvBuffer[b]);
    m_apvBuffer[b] = nullptr;
    m_ausCapacity[b] = 0;
  }
}

void NiNGCGeometryData::FreeDisplayLists(u32 buffer) {
  _NiFree(m_apvDisplayLists[buffer]);
  _NiFree(m_apuiListSizes[buffer]);
  _NiFree(m_apuiListAllocSizes[buffer]);
  m_apvDisplayLists[buffer] = nullptr;
  m_apuiListSizes[buffer] = m_apuiListAllocSizes[buffer] = nullptr;
}

NiNGCGeometryData::~NiNGCGeometryData() {
  m_kPositions.Free();
  m_kNormals.Free();
  m_kColors.Free();
  m_kTextures.Free();
  m_kNBTs.Free();
  FreeDisplayLists(0);
  FreeDisplayLists(1);
  freeOwnedArray(m_pkOwnedPositions);
  freeOwnedArray(m_pkOwnedNormals);
  freeOwnedArray(m_pkOwnedColors);
  freeOwnedArray(m_pkOwnedTextures);
  if (m_pkOwnedGroup && m_pkOwnedGroup->DecUseCount() == 0) delete m_pkOwnedGroup;
}

// ---- Lengths --------------------------------------------------------------------------------

u32 NiNGCRenderer::CalculateDLLengthInBytes(bool direct, u16 vertices, u16 textureSets, bool normals, bool colors,
                                            bool textures, u8 compress) {
  const u32 n = vertices;
  const u32 position = direct ? ((compress & NiGeometryData::COMPRESS_POSITION) ? 6 : 12) : 2;
  const u32 normal = direct ? ((compress & NiGeometryData::COMPRESS_NORM) ? 6 : 12) : 2;
  const u32 color = direct ? 4 : 2;
  const u32 texture = direct ? ((compress & NiGeometryData::COMPRESS_UV) ? 4 : 8) : 2;
  u32 length = n * position + 35;
  if (normals) length += n * normal;
  if (colors) length += n * color;
  if (textures) length += n * textureSets * texture;
  return roundUp32(length);
}

u32 NiNGCRenderer::IndexedListLength(u32 vertices, u32 commands, const ListFormat& format) {
  // The 16-bit vertex count of a single command cannot hold a split draw's total, so the
  // formula's count is taken per command and the extra headers added.
  u32 length = 35 + 3 * (commands - 1) + vertices * format.VertexBytes();
  return roundUp32(length);
}

// ---- Model transform ------------------------------------------------------------------------

void NiNGCRenderer::SetModelTransform(const NiTransform& world) {
  const NiMatrix3& r = world.m_kRotation;
  const f32 s = world.m_fScale;
  Mtx model;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) model[i][j] = s * r.GetEntry(i, j);
  }
  model[0][3] = world.m_kTranslation.x;
  model[1][3] = world.m_kTranslation.y;
  model[2][3] = world.m_kTranslation.z;
  PSMTXConcat(m_kViewMatrix, model, m_kModelViewMatrix);
  if (m_pkTexturePipeline) m_pkTexturePipeline->SetModelMatrix(model);
  const NiMatrix3 rt = r.Transpose();
  m_kCamModelUp = (rt * m_kCamWorldUp) * s;
  m_kCamModelRight = (rt * m_kCamWorldRight) * s;
  NiTransform inverse;
  world.Invert(inverse);
  m_kCamModelLocation = inverse * m_kCamWorldLocation;
}

void NiNGCRenderer::LoadModelView() {
  GXLoadPosMtxImm(m_kModelViewMatrix, GX_PNMTX0);
  GXLoadNrmMtxImm(m_kModelViewMatrix, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
}

// ---- States ---------------------------------------------------------------------------------

void NiNGCRenderer::ApplyStates(NiGeometry* geometry, bool colors, bool normals, u32 textureSets) {
  NiPropertyState* properties = m_pkCurrentPropertyState;
  if (!properties) return;
  const NiWireframeProperty* wireframe = properties->GetWireframe();
  m_bWireframe = wireframe && (wireframe->GetFlags() & 1) != 0;
  bool useVertexColors = colors;
  m_pkLightState->SetState(m_pkCurrentEffectState, properties, useVertexColors, normals,
                           geometry->GetWorldTranslate());
  m_pkAlphaState->SetState(properties->GetAlpha());
  m_pkFogState->SetState(properties->GetFog(), m_fNearPlane, m_fFarPlane);
  m_pkDitherState->SetState(properties->GetDither());
  m_pkStencilState->SetState(properties->GetStencil());
  m_pkZBufferState->SetState(properties->GetZBuffer());
  m_pkTexturePipeline->SetState(this, properties, m_pkCurrentEffectState, m_kViewMatrix, textureSets);
}

// ---- Vertex arrays --------------------------------------------------------------------------

namespace {

// Switches to the other copy buffer, grown to hold count elements of the given size.
void* switchCopy(NiNGCGeometryData* data, NiNGCGeometryData::AttributeCopy& copy, u32 slot, u32 count,
                 u32 elementSize, u32 vertices) {
  u8& index = data->m_aucBufferIndex[slot];
  index ^= 1;
  if (copy.m_ausCapacity[index] < vertices || !copy.m_apvBuffer[index]) {
    _NiFree(copy.m_apvBuffer[index]);
    copy.m_apvBuffer[index] = allocAligned(count * elementSize, data);
    copy.m_ausCapacity[index] = static_cast<u16>(vertices);
  }
  return copy.m_apvBuffer[index];
}

}  // namespace

void NiNGCRenderer::ConfigureVertexArrays(NiGeometryData* data, NiSkinInstance* skin, RenderAttribute& position,
                                          RenderAttribute& normal, RenderAttribute& color, RenderAttribute& texture,
                                          bool& rebuild, bool& formatChanged, GXVtxFmt& format, bool isNew) {
  GXInvalidateVtxCache();
  GXClearVtxDesc();
  rebuild = formatChanged = false;
  format = GX_VTXFMT0;
  auto* rd = static_cast<NiNGCGeometryData*>(data->GetRendererData());
  const u16 consistency = data->GetConsistency();
  const u32 n = data->GetActiveVertexCount();
  bool updated = isNew;
  if (normal == ATTR_INDEXED && !data->GetNormals()) normal = ATTR_NONE;
  // Skinned geometry draws this frame's deformed arrays, which are double-buffered already.
  NiPoint3* skinPositions = nullptr;
  NiPoint3* skinNormals = nullptr;
  bool skinPositionsChanged = false, normalsChanged = false;
  if (skin) DeformSkinInstance(data, skin, skinPositions, skinNormals, skinPositionsChanged, normalsChanged);

  if (position == ATTR_INDEXED) {
    const NiPoint3* source = data->GetVertices();
    if (skinPositions) {
      source = skinPositions;
      updated = updated || skinPositionsChanged;
    } else if (consistency & NiGeometryData::VERTEX_MASK) {
      auto* copy = static_cast<NiPoint3*>(switchCopy(rd, rd->m_kPositions, NiNGCGeometryData::POSITIONS, n,
                                                     sizeof(NiPoint3), n));
      std::memcpy(copy, source, n * sizeof(NiPoint3));
      source = copy;
      updated = true;
    } else if (rd->m_kPositions.m_apvBuffer[rd->m_aucBufferIndex[NiNGCGeometryData::POSITIONS]]) {
      source = static_cast<const NiPoint3*>(
          rd->m_kPositions.m_apvBuffer[rd->m_aucBufferIndex[NiNGCGeometryData::POSITIONS]]);
    }
    if (updated) DCStoreRangeNoSync(const_cast<NiPoint3*>(source), n * sizeof(NiPoint3));
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetArray(GX_VA_POS, source, sizeof(NiPoint3), n);
  } else if (position != ATTR_NONE) {
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  }

  NiPoint3* nbt = skinNormals ? skinNormals : data->GetNormals();
  if (normal == ATTR_INDEXED &&
      UpdateDynamicNormals(data, skinPositions ? skinPositions : data->GetVertices(), nbt, skin != nullptr,
                           formatChanged, normalsChanged)) {
    if (normalsChanged || isNew) DCStoreRangeNoSync(nbt, n * 3 * sizeof(NiPoint3));
    GXSetVtxDesc(GX_VA_NBT, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NBT, GX_NRM_NBT, GX_F32, 0);
    GXSetArray(GX_VA_NBT, nbt, 3 * sizeof(NiPoint3), n);
    updated = updated || normalsChanged;
  } else if (normal == ATTR_INDEXED && skinNormals) {
    if (normalsChanged || isNew) DCStoreRangeNoSync(skinNormals, n * sizeof(NiPoint3));
    GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetArray(GX_VA_NRM, skinNormals, sizeof(NiPoint3), n);
    updated = updated || normalsChanged;
  } else if (normal == ATTR_INDEXED) {
    const NiPoint3* source = data->GetNormals();
    NiNGCGeometryData::AttributeCopy& normals = rd->m_kNormals;
    bool copied = false;
    if ((consistency & NiGeometryData::NORMAL_MASK) && !rd->m_bNBTNormals) {
      auto* copy = static_cast<NiPoint3*>(switchCopy(rd, normals, NiNGCGeometryData::NORMALS, n,
                                                     sizeof(NiPoint3), n));
      std::memcpy(copy, source, n * sizeof(NiPoint3));
      source = copy;
      copied = updated = true;
    } else if (normals.m_apvBuffer[rd->m_aucBufferIndex[NiNGCGeometryData::NORMALS]]) {
      source = static_cast<const NiPoint3*>(normals.m_apvBuffer[rd->m_aucBufferIndex[NiNGCGeometryData::NORMALS]]);
    }
    if (copied || isNew) DCStoreRangeNoSync(const_cast<NiPoint3*>(source), n * sizeof(NiPoint3));
    GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetArray(GX_VA_NRM, source, sizeof(NiPoint3), n);
  } else if (normal == ATTR_DIRECT) {
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  }

  if (!data->GetColors()) color = ATTR_NONE;
  if (color == ATTR_INDEXED) {
    NiNGCGeometryData::AttributeCopy& colors = rd->m_kColors;
    u8& index = rd->m_aucBufferIndex[NiNGCGeometryData::COLORS];
    bool convert = false;
    if (consistency & NiGeometryData::COLOR_MASK) {
      index ^= 1;
      convert = true;
      if (colors.m_ausCapacity[index] < n) {
        _NiFree(colors.m_apvBuffer[index]);
        colors.m_apvBuffer[index] = nullptr;
      }
    }
    if (!colors.m_apvBuffer[index]) {
      colors.m_apvBuffer[index] = allocAligned(std::max<u32>(n, 1) * 4, data);
      colors.m_ausCapacity[index] = static_cast<u16>(n);
      convert = true;
    }
    auto* packed = static_cast<u32*>(colors.m_apvBuffer[index]);
    if (convert) {
      const NiColorA* source = data->GetColors();
      for (u32 i = 0; i < n; ++i) packed[i] = packColor(source[i]);
      updated = true;
    }
    if (convert || isNew) DCStoreRangeNoSync(packed, n * 4);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetArray(GX_VA_CLR0, packed, 4, n);
  }

  const u32 sets = texture == ATTR_DIRECT ? 1 : std::min<u32>(data->GetTextureSets(), kMaxTextureSets);
  if (texture == ATTR_INDEXED && (sets == 0 || !data->GetTextures())) texture = ATTR_NONE;
  if (texture == ATTR_INDEXED) {
    const NiPoint2* source = data->GetTextures();
    u32 setStride = data->GetVertexCount();
    bool copied = false;
    NiNGCGeometryData::AttributeCopy& textures = rd->m_kTextures;
    if (consistency & NiGeometryData::TEXTURE_MASK) {
      auto* copy = static_cast<NiPoint2*>(switchCopy(rd, textures, NiNGCGeometryData::TEXTURES, sets * n,
                                                     sizeof(NiPoint2), n));
      for (u32 i = 0; i < sets; ++i) std::memcpy(copy + i * n, source + i * setStride, n * sizeof(NiPoint2));
      source = copy;
      setStride = n;
      copied = updated = true;
    } else if (textures.m_apvBuffer[rd->m_aucBufferIndex[NiNGCGeometryData::TEXTURES]]) {
      source = static_cast<const NiPoint2*>(textures.m_apvBuffer[rd->m_aucBufferIndex[NiNGCGeometryData::TEXTURES]]);
      setStride = n;
    }
    if (copied || isNew) DCStoreRangeNoSync(const_cast<NiPoint2*>(source), sets * setStride * sizeof(NiPoint2));
    for (u32 i = 0; i < sets; ++i) {
      GXSetVtxDesc(ms_aeTextureAttrs[i], GX_INDEX16);
      GXSetVtxAttrFmt(GX_VTXFMT0, ms_aeTextureAttrs[i], GX_TEX_ST, GX_F32, 0);
      GXSetArray(ms_aeTextureAttrs[i], source + i * setStride, sizeof(NiPoint2), n);
    }
  } else if (texture == ATTR_DIRECT) {
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  }

  if (consistency & (NiGeometryData::TRIANGLE_INDEX_MASK | NiGeometryData::TOPOLOGY_MASK)) rebuild = true;
  data->ClearRevisionID();
  if (m_bWireframe != rd->m_bLastWireframe) {
    rd->m_bLastWireframe = m_bWireframe;
    rebuild = true;
  }
  if (updated) PPCSync();
}

// ---- Display lists --------------------------------------------------------------------------

u32 NiNGCRenderer::ListFormat::VertexBytes() const {
  return 2 * (1 + (normal != ATTR_NONE) + (color != ATTR_NONE) + (texture != ATTR_NONE ? textureSets : 0));
}

void NiNGCRenderer::EmitIndex(u16 index, const ListFormat& format) {
  GXPosition1x16(index);
  if (format.normal != ATTR_NONE) GXNormal1x16(index);
  if (format.color != ATTR_NONE) GXColor1x16(index);
  if (format.texture != ATTR_NONE) {
    for (u32 i = 0; i < format.textureSets; ++i) GXTexCoord1x16(index);
  }
}

void NiNGCRenderer::EmitTriangles(const u16* triangles, u32 count, bool wireframe, const ListFormat& format) {
  const u32 per = wireframe ? 6 : 3;
  const u32 perCommand = primitivesPerCommand(per);
  for (u32 first = 0; first < count; first += perCommand) {
    const u32 run = std::min(count - first, perCommand);
    GXBegin(wireframe ? GX_LINES : GX_TRIANGLES, format.format, static_cast<u16>(run * per));
    const u16* t = triangles + 3 * first;
    for (u32 k = 0; k < run; ++k, t += 3) {
      if (wireframe) {
        EmitIndex(t[0], format);
        EmitIndex(t[1], format);
        EmitIndex(t[1], format);
        EmitIndex(t[2], format);
        EmitIndex(t[2], format);
        EmitIndex(t[0], format);
      } else {
        EmitIndex(t[0], format);
        EmitIndex(t[1], format);
        EmitIndex(t[2], format);
      }
    }
    GXEnd();
  }
}

void NiNGCRenderer::BuildTriStripLineList(const u16* strip, u16 length, const ListFormat& format) {
  if (length < 3) return;
  const u32 triangles = length - 2u;
  const u32 perCommand = primitivesPerCommand(6);
  for (u32 first = 0; first < triangles; first += perCommand) {
    const u32 run = std::min(triangles - first, perCommand);
    GXBegin(GX_LINES, format.format, static_cast<u16>(run * 6));
    for (u32 k = first; k < first + run; ++k) {
      const u16 a = strip[k], b = strip[k + 1], c = strip[k + 2];
      EmitIndex(a, format);
      EmitIndex(b, format);
      EmitIndex(b, format);
      EmitIndex(c, format);
      EmitIndex(c, format);
      EmitIndex(a, format);
    }
    GXEnd();
  }
}

bool NiNGCRenderer::PrepareListBuffer(NiNGCGeometryData* rd, bool rebuild, bool formatChanged, u32 lists,
                                      const ListFormat& format, u8 listCode, bool& build) {
  build = false;
  u8& current = rd->m_ucDisplayListIndex;
  if (rd->m_apvDisplayLists[current] && !rebuild && !formatChanged) return false;
  if (rebuild && rd->m_apvDisplayLists[current]) {
    current ^= 1;
    build = true;
    return true;
  }
  if (rd->m_apvDisplayLists[current] && formatChanged) {
    const u32 old = current;
    current ^= 1;
    u32 total = 0;
    for (u32 k = 0; k < lists; ++k) total += rd->m_apuiListAllocSizes[old][k];
    u32 have = 0;
    if (rd->m_apvDisplayLists[current]) {
      for (u32 k = 0; k < lists; ++k) have += rd->m_apuiListAllocSizes[current][k];
    }
    if (have < total) rd->FreeDisplayLists(current);
    if (!rd->m_apvDisplayLists[current]) {
      rd->m_apvDisplayLists[current] = allocAligned(total, rd);
      rd->m_apuiListSizes[current] = static_cast<u32*>(allocAligned(lists * 4, rd));
      rd->m_apuiListAllocSizes[current] = static_cast<u32*>(allocAligned(lists * 4, rd));
    }
    std::memcpy(rd->m_apvDisplayLists[current], rd->m_apvDisplayLists[old], total);
    std::memcpy(rd->m_apuiListSizes[current], rd->m_apuiListSizes[old], lists * 4);
    std::memcpy(rd->m_apuiListAllocSizes[current], rd->m_apuiListAllocSizes[old], lists * 4);
    u8* list = static_cast<u8*>(rd->m_apvDisplayLists[current]);
    for (u32 k = 0; k < lists; ++k) {
      rewriteCommands(list, rd->m_apuiListSizes[current][k], static_cast<u8>(listCode | format.format),
                      format.VertexBytes());
      list += rd->m_apuiListAllocSizes[current][k];
    }
    DCFlushRange(rd->m_apvDisplayLists[current], total);
    return false;
  }
  build = true;
  return true;
}

void NiNGCRenderer::EnsureListMemory(NiNGCGeometryData* rd, u32 lists, const u32* lengths) {
  const u8 buffer = rd->m_ucDisplayListIndex;
  u32 needed = 0;
  for (u32 k = 0; k < lists; ++k) needed += lengths[k];
  if (rd->m_apvDisplayLists[buffer]) {
    u32 have = 0;
    for (u32 k = 0; k < lists; ++k) have += rd->m_apuiListAllocSizes[buffer][k];
    if (have < needed) rd->FreeDisplayLists(buffer);
  }
  if (!rd->m_apvDisplayLists[buffer]) {
    rd->m_apvDisplayLists[buffer] = allocAligned(needed, rd);
    DCInvalidateRange(rd->m_apvDisplayLists[buffer], needed);
    for (u32 b = 0; b < 2; ++b) {
      if (!rd->m_apuiListSizes[b]) rd->m_apuiListSizes[b] = static_cast<u32*>(allocAligned(lists * 4, rd));
      if (!rd->m_apuiListAllocSizes[b]) {
        rd->m_apuiListAllocSizes[b] = static_cast<u32*>(allocAligned(lists * 4, rd));
        std::memset(rd->m_apuiListAllocSizes[b], 0, lists * 4);
      }
    }
  }
  // Lists keep their place in the block; a shorter rebuild reuses each list's old room.
  for (u32 k = 0; k < lists; ++k) rd->m_apuiListAllocSizes[buffer][k] = lengths[k];
}

void NiNGCRenderer::UpdateTriShapeDisplayList(NiTriShapeData* data, const ListFormat& format, bool rebuild,
                                              bool formatChanged) {
  auto* rd = static_cast<NiNGCGeometryData*>(data->GetRendererData());
  bool build = false;
  PrepareListBuffer(rd, rebuild, formatChanged, 1, format, m_bWireframe ? GX_LINES : GX_TRIANGLES, build);
  if (!build) return;
  const u32 triangles = data->GetActiveTriangleCount();
  const u32 per = m_bWireframe ? 6 : 3;
  const u32 length = IndexedListLength(triangles * per, commandCount(triangles, per), format);
  EnsureListMemory(rd, 1, &length);
  const u8 buffer = rd->m_ucDisplayListIndex;
  GXBeginDisplayList(rd->m_apvDisplayLists[buffer], length);
  EmitTriangles(data->GetTriList(), triangles, m_bWireframe, format);
  rd->m_apuiListSizes[buffer][0] = GXEndDisplayList();
  DCFlushRange(rd->m_apvDisplayLists[buffer], length);
}

void NiNGCRenderer::UpdateTristripsDisplayList(NiTriStripsData* data, const ListFormat& format, bool rebuild,
                                               bool formatChanged) {
  auto* rd = static_cast<NiNGCGeometryData*>(data->GetRendererData());
  const u32 strips = data->GetStripCount();
  if (strips == 0) return;
  bool build = false;
  PrepareListBuffer(rd, rebuild, formatChanged, strips, format, m_bWireframe ? GX_LINES : GX_TRIANGLESTRIP, build);
  if (!build) return;
  const u16* lengths = data->GetStripLengths();
  u32* needed = static_cast<u32*>(_NiMalloc(strips * 4, 4, this, __FILE__, __LINE__));
  for (u32 k = 0; k < strips; ++k) {
    const u32 l = lengths[k];
    const u32 vertices = m_bWireframe ? (l >= 3 ? 6 * (l - 2) : 0) : l;
    const u32 commands = m_bWireframe ? commandCount(l >= 3 ? l - 2 : 0, 6) : 1;
    needed[k] = IndexedListLength(vertices, commands, format);
  }
  EnsureListMemory(rd, strips, needed);
  const u8 buffer = rd->m_ucDisplayListIndex;
  u8* list = static_cast<u8*>(rd->m_apvDisplayLists[buffer]);
  const u16* indices = data->GetStripLists();
  for (u32 k = 0; k < strips; ++k) {
    const u16 l = lengths[k];
    GXBeginDisplayList(list, needed[k]);
      if (m_bWireframe) {
      BuildTriStripLineList(indices, l, format);
    } else {
      GXBegin(GX_TRIANGLESTRIP, format.format, l);
      for (u32 i = 0; i < l; ++i) EmitIndex(indices[i], format);
      GXEnd();
    }
    rd->m_apuiListSizes[buffer][k] = GXEndDisplayList();
    DCFlushRange(list, needed[k]);
    list += needed[k];
    indices += l;
  }
  _NiFree(needed);
}

void NiNGCRenderer::CallLists(const NiNGCGeometryData* rd, u32 buffer, u32 lists) {
  const u8* list = static_cast<const u8*>(rd->m_apvDisplayLists[buffer]);
  if (!list || !rd->m_apuiListSizes[buffer]) return;
  for (u32 k = 0; k < lists; ++k) {
    const u32 size = rd->m_apuiListSizes[buffer][k];
    if (size) GXCallDisplayList(list, size);
    list += rd->m_apuiListAllocSizes[buffer][k];
  }
}

// ---- Drawing --------------------------------------------------------------------------------

NiNGCGeometryData* NiNGCRenderer::AttachRendererData(NiGeometryData* data, bool& isNew) {
  auto* rd = static_cast<NiNGCGeometryData*>(data->GetRendererData());
  isNew = rd == nullptr;
  if (isNew) {
    rd = new (data, __FILE__, __LINE__) NiNGCGeometryData;
    data->SetRendererData(rd);
  }
  rd->m_uiLastFrameID = ms_uiFrameID;
  return rd;
}

void NiNGCRenderer::RenderTriBasedGeom(NiTriBasedGeom* geometry, bool applyStates) {
  auto* data = static_cast<NiTriBasedGeomData*>(geometry->GetModelData());
  if (!data || data->GetActiveTriangleCount() == 0) return;
  bool isNew = false;
  NiNGCGeometryData* rd = AttachRendererData(data, isNew);
  SetModelTransform(geometry->GetWorldTransform());
  LoadModelView();
  const bool strips = geometry->GetGeometryKind() == 1;
  const u32 lists = strips ? static_cast<NiTriStripsData*>(data)->GetStripCount() : 1;

  if (rd->m_bPrecached) {
    const bool normals = rd->m_aucBufferIndex[1] != 0;
    const bool colors = rd->m_aucBufferIndex[2] != 0;
    const u32 sets = std::min<u32>(rd->m_usTextureSets, kMaxTextureSets);
    if (applyStates) ApplyStates(geometry, colors, normals, sets);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    if ((rd->m_ucCompressFlags & NiGeometryData::COMPRESS_POSITION) && rd->m_ucPositionFracBits != kUnquantised)
      GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, rd->m_ucPositionFracBits);
    if (normals) {
      GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
      if (rd->m_ucCompressFlags & NiGeometryData::COMPRESS_NORM)
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S16, 14);
      else
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    }
    if (colors) GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    for (u32 i = 0; i < sets; ++i) {
      GXSetVtxDesc(ms_aeTextureAttrs[i], GX_DIRECT);
      if (rd->m_ucCompressFlags & NiGeometryData::COMPRESS_UV)
        GXSetVtxAttrFmt(GX_VTXFMT0, ms_aeTextureAttrs[i], GX_TEX_ST, GX_S16, 12);
      else
        GXSetVtxAttrFmt(GX_VTXFMT0, ms_aeTextureAttrs[i], GX_TEX_ST, GX_F32, 0);
    }
    CallLists(rd, 0, lists);
  } else {
    const u32 sets = std::min<u32>(data->GetTextureSets(), kMaxTextureSets);
    if (applyStates) ApplyStates(geometry, data->GetColors() != nullptr, data->GetNormals() != nullptr, sets);
    ListFormat format;
    format.color = data->GetColors() ? ATTR_INDEXED : ATTR_NONE;
    bool rebuild = false;
    bool formatChanged = false;
    ConfigureVertexArrays(data, geometry->GetSkinInstance(), format.position, format.normal, format.color,
                          format.texture, rebuild, formatChanged, format.format, isNew);
    format.textureSets = format.texture == ATTR_NONE ? 0 : sets;
    if (strips)
      UpdateTristripsDisplayList(static_cast<NiTriStripsData*>(data), format, rebuild, formatChanged);
    else
      UpdateTriShapeDisplayList(static_cast<NiTriShapeData*>(data), format, rebuild, formatChanged);
    CallLists(rd, rd->m_ucDisplayListIndex, lists);
  }
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
}

void NiNGCRenderer::Do_BatchRenderShape(NiTriShape* shape) {
  RenderTriBasedGeom(shape, m_bBatchActive);
  m_bBatchActive = false;
}

void NiNGCRenderer::Do_BatchRenderStrips(NiTriStrips* strips) {
  RenderTriBasedGeom(strips, m_bBatchActive);
  m_bBatchActive = false;
}

void NiNGCRenderer::Do_RenderLines(NiLines* lines) {
  auto* data = static_cast<NiLinesData*>(lines->GetModelData());
  if (!data || data->GetActiveVertexCount() == 0) return;
  bool isNew = false;
  AttachRendererData(data, isNew);
  SetModelTransform(lines->GetWorldTransform());
  LoadModelView();
  const bool textures = data->GetTextures() && data->GetTextureSets() > 0;
  ApplyStates(lines, data->GetColors() != nullptr, false, textures ? 1 : 0);
  ListFormat format;
  format.normal = ATTR_NONE;
  format.color = data->GetColors() ? ATTR_INDEXED : ATTR_NONE;
  bool rebuild = false;
  bool formatChanged = false;
  ConfigureVertexArrays(data, nullptr, format.position, format.normal, format.color, format.texture, rebuild,
                        formatChanged, format.format, isNew);
  format.textureSets = format.texture == ATTR_NONE ? 0 : 1;
  GXSetLineWidth(6, 0);

  const u32 n = data->GetActiveVertexCount();
  const u8* flags = data->GetFlags();
  auto set = [flags](u32 i) { return flags && flags[i] != 0; };
  // One run when the set flags are consecutive.
  u32 first = n;
  u32 setCount = 0;
  bool single = true;
  for (u32 i = 0; i < n; ++i) {
    if (!set(i)) continue;
    if (first == n) first = i;
    else if (!set(i - 1)) single = false;
    ++setCount;
  }
  if (setCount == 0) {
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    return;
  }
  if (single) {
    // Through the vertex after the run's last set flag; a run reaching the end closes on 0.
    const u32 last = first + setCount - 1;
    const bool closes = last == n - 1;
    const u32 count = setCount + 1;
    GXBegin(GX_LINESTRIP, format.format, static_cast<u16>(count));
    for (u32 i = first; i <= last; ++i) EmitIndex(static_cast<u16>(i), format);
    EmitIndex(static_cast<u16>(closes ? 0 : last + 1), format);
    GXEnd();
  } else {
    // Segments in commands of at most 65535 vertices.
    const u32 perCommand = primitivesPerCommand(2);
    u32 i = 0;
    u32 remaining = setCount;
    while (remaining > 0) {
      const u32 run = std::min(remaining, perCommand);
      GXBegin(GX_LINES, format.format, static_cast<u16>(run * 2));
      for (u32 emitted = 0; emitted < run; ++i) {
        if (!set(i)) continue;
        EmitIndex(static_cast<u16>(i), format);
        EmitIndex(static_cast<u16>(i + 1 < n ? i + 1 : 0), format);
        ++emitted;
      }
      GXEnd();
      remaining -= run;
    }
  }
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
}

void NiNGCRenderer::Do_RenderPoints(NiParticles* particles) {
  auto* data = particles ? NiDynamicCast(NiParticlesData, particles->GetModelData()) : nullptr;
  if (!data || data->GetActiveVertexCount() == 0 || !data->GetVertices()) return;
  bool isNew = false;
  AttachRendererData(data, isNew);
  SetModelTransform(particles->GetWorldTransform());
  LoadModelView();
  ApplyStates(particles, data->GetColors() != nullptr, true, 1);
  ListFormat format;
  format.position = ATTR_DIRECT;
  format.normal = ATTR_DIRECT;
  format.color = data->GetColors() ? ATTR_INDEXED : ATTR_NONE;
  format.texture = ATTR_DIRECT;
  bool rebuild = false;
  bool formatChanged = false;
  ConfigureVertexArrays(data, nullptr, format.position, format.normal, format.color, format.texture, rebuild,
                        formatChanged, format.format, isNew);

  const NiPoint3 normal = m_kCamModelRight.Cross(m_kCamModelUp);
  const NiPoint3 upRight = m_kCamModelUp + m_kCamModelRight;
  const NiPoint3 upLeft = m_kCamModelUp - m_kCamModelRight;
  const NiPoint3* positions = data->GetVertices();
  const bool colors = format.color != ATTR_NONE;
  auto vertex = [&](const NiPoint3& p, u16 index, f32 s, f32 t) {
    GXPosition3f32(p.x, p.y, p.z);
    GXNormal3f32(normal.x, normal.y, normal.z);
    if (colors) GXColor1x16(index);
    GXTexCoord2f32(s, t);
  };
  // Four vertices a particle, in commands of at most 1024 particles: the 16-bit vertex count
  // holds them, and each command stays well within the command FIFO.
  const u32 count = data->GetActiveVertexCount();
  const u32 perCommand = 1024;
  for (u32 first = 0; first < count; first += perCommand) {
    const u32 run = std::min(count - first, perCommand);
    GXBegin(m_bWireframe ? GX_LINESTRIP : GX_QUADS, format.format, static_cast<u16>(run * 4));
    for (u32 i = first; i < first + run; ++i) {
      const f32 h = data->GetHalfSize(i);
      const NiPoint3 a = upRight * h, b = upLeft * h;
      const NiPoint3& p = positions[i];
      const u16 index = static_cast<u16>(i);
      vertex(p - a, index, 0.0f, 1.0f);
      vertex(p - b, index, 1.0f, 1.0f);
      vertex(p + a, index, 1.0f, 0.0f);
      vertex(p + b, index, 0.0f, 0.0f);
    }
    GXEnd();
  }
}

// ---- Purging --------------------------------------------------------------------------------

void NiNGCRenderer::PurgeGeometryData(NiGeometryData* data) {
  if (!data) return;
  auto* rd = static_cast<NiNGCGeometryData*>(data->GetRendererData());
  if (!rd) return;
  // A data object being destroyed leaves its arrays (or its group) for the GPU to finish
  // reading; a live one keeps them.
  if (data->IsBeingDestroyed())
    rd->m_pkOwnedGroup = data->HandOverArrays(rd->m_pkOwnedPositions, rd->m_pkOwnedNormals, rd->m_pkOwnedColors,
                                              rd->m_pkOwnedTextures);
  data->SetRendererData(nullptr);
  DeferGeometryData(rd);
}
