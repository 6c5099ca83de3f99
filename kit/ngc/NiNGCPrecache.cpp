// Precaching: static triangle geometry compiled once into display lists that carry their
// vertex data (quantised to 16 bits where the data asks and the values fit), after which the
// geometry data may release the arrays it does not keep.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/ngc/NiNGCColor.h"
#include "kit/ngc/NiNGCGeometryData.h"
#include "kit/ngc/NiNGCRenderer.h"

namespace {

constexpr u32 kDirectMaxSets = 8;
constexpr u32 kDirectMaxVertices = 0xFFFF;
constexpr u8 kDirectFloatPositions = 255;

s16 niQuantise(f32 v, u32 fracBits) {
  const f32 scaled = std::nearbyint(v * static_cast<f32>(1u << fracBits));
  return static_cast<s16>(std::clamp(scaled, -32768.0f, 32767.0f));
}

// Everything the vertex loop needs, worked out once per geometry.
struct DirectFormat {
  const NiGeometryData* data = nullptr;
  u32* colors = nullptr;  // packed, one per vertex
  u32 sets = 0;
  u8 compress = 0;
  u8 positionFracBits = kDirectFloatPositions;
  NiPoint2 offsets[kDirectMaxSets];
  bool wireframe = false;

  u32 VertexBytes() const {
    u32 bytes = (compress & NiGeometryData::COMPRESS_POSITION) ? 6 : 12;
    if (data->GetNormals()) bytes += (compress & NiGeometryData::COMPRESS_NORM) ? 6 : 12;
    if (colors) bytes += 4;
    return bytes + sets * ((compress & NiGeometryData::COMPRESS_UV) ? 4 : 8);
  }
  // The length formula, with a 3-byte header for every command past the first.
  u32 ListLength(u32 vertices) const {
    const u32 per = wireframe ? 6 : 3;
    const u32 primitives = vertices / per;
    const u32 perCommand = kDirectMaxVertices / per;
    const u32 commands = primitives == 0 ? 1 : (primitives + perCommand - 1) / perCommand;
    return (vertices * VertexBytes() + 35 + 3 * (commands - 1) + 31) & ~31u;
  }

  void Emit(u16 v) const {
    const NiPoint3& p = data->GetVertices()[v];
    if (compress & NiGeometryData::COMPRESS_POSITION)
      GXPosition3s16(niQuantise(p.x, positionFracBits), niQuantise(p.y, positionFracBits),
                     niQuantise(p.z, positionFracBits));
    else
      GXPosition3f32(p.x, p.y, p.z);
    if (const NiPoint3* normals = data->GetNormals()) {
      const NiPoint3& n = normals[v];
      if (compress & NiGeometryData::COMPRESS_NORM)
        GXNormal3s16(niQuantise(n.x, 14), niQuantise(n.y, 14), niQuantise(n.z, 14));
      else
        GXNormal3f32(n.x, n.y, n.z);
    }
    if (colors) GXColor1u32(colors[v]);
    const u32 stride = data->GetVertexCount();
    for (u32 s = 0; s < sets; ++s) {
      const NiPoint2& t = data->GetTextures()[s * stride + v];
      if (compress & NiGeometryData::COMPRESS_UV)
        GXTexCoord2s16(niQuantise(t.x - offsets[s].x, 12), niQuantise(t.y - offsets[s].y, 12));
      else
        GXTexCoord2f32(t.x, t.y);
    }
  }

  // The vertex layout the list is written in, as the precached draw sets it again.
  void SetVertexFormat() const {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    if (compress & NiGeometryData::COMPRESS_POSITION)
      GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, positionFracBits);
    if (data->GetNormals()) {
      GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
      const bool s16 = compress & NiGeometryData::COMPRESS_NORM;
      GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, s16 ? GX_S16 : GX_F32, s16 ? 14 : 0);
    }
    if (colors) GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    const bool uv16 = compress & NiGeometryData::COMPRESS_UV;
    for (u32 s = 0; s < sets; ++s) {
      GXSetVtxDesc(NiNGCRenderer::ms_aeTextureAttrs[s], GX_DIRECT);
      GXSetVtxAttrFmt(GX_VTXFMT0, NiNGCRenderer::ms_aeTextureAttrs[s], GX_TEX_ST, uv16 ? GX_S16 : GX_F32, uv16 ? 12 : 0);
    }
  }
  static void RestoreVertexFormat() { GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0); }

  // Triangles (a, b, c) as triangles, or as their three edges in wireframe, in commands of at
  // most 65535 vertices.
  void EmitTriangles(u32 count, const auto& triangle) const {
    const u32 per = wireframe ? 6 : 3;
    const u32 perCommand = kDirectMaxVertices / per;
    for (u32 first = 0; first < count; first += perCommand) {
      const u32 run = std::min(count - first, perCommand);
      GXBegin(wireframe ? GX_LINES : GX_TRIANGLES, GX_VTXFMT0, static_cast<u16>(run * per));
      for (u32 k = first; k < first + run; ++k) {
        u16 a, b, c;
        triangle(k, a, b, c);
        if (wireframe) {
          for (u16 v : {a, b, b, c, c, a}) Emit(v);
        } else {
          Emit(a);
          Emit(b);
          Emit(c);
        }
      }
      GXEnd();
    }
  }
};

// Sets up the format over the vertices the indices name: colours, the compress flags that
// the values allow, the position fraction bits and the texture offsets. False when the
// temporary colours cannot be had.
bool niPrepare(DirectFormat& f, const NiGeometryData* data, const u16* indices, u32 count, u32 mask, u8 quantShift,
               bool wireframe, const NiMemObject* owner) {
  f.data = data;
  f.wireframe = wireframe;
  f.sets = data->GetTextures() ? std::min<u32>(data->GetTextureSets(), kDirectMaxSets) : 0;
  f.compress = data->GetCompressFlags();
  const u32 n = data->GetActiveVertexCount();
  if (const NiColorA* colors = data->GetColors(); colors && n) {
    f.colors = static_cast<u32*>(_NiMalloc(n * 4, 32, owner, __FILE__, __LINE__));
    if (!f.colors) return false;
    for (u32 i = 0; i < n; ++i) f.colors[i] = NiNGCPackColor(colors[i]);
  }
  if (f.compress & NiGeometryData::COMPRESS_POSITION) {
    f32 m = 0.0f;
    const NiPoint3* p = data->GetVertices();
    for (u32 i = 0; i < n; ++i) m = std::max({m, std::fabs(p[i].x), std::fabs(p[i].y), std::fabs(p[i].z)});
    if (m > static_cast<f32>(32767 >> quantShift)) {
      f.positionFracBits = kDirectFloatPositions;
      f.compress = static_cast<u8>(f.compress & ~NiGeometryData::COMPRESS_POSITION);
    } else {
      u32 bits = 0;
      for (u32 whole = static_cast<u32>(m); whole; whole >>= 1) ++bits;
      f.positionFracBits = static_cast<u8>(15 - bits);
    }
  }
  u32 bit = 0;
  const u32 stride = data->GetVertexCount();
  for (u32 s = 0; s < f.sets; ++s) {
    f.offsets[s] = NiPoint2(0.0f, 0.0f);
    if (!(mask >> bit & 1) || count == 0) {
      if (!(mask >> bit & 1)) ++bit;
      continue;
    }
    const NiPoint2* t = data->GetTextures() + s * stride;
    NiPoint2 lo = t[indices[0]], hi = lo;
    for (u32 i = 1; i < count; ++i) {
      const NiPoint2& c = t[indices[i]];
      lo = NiPoint2(std::min(lo.x, c.x), std::min(lo.y, c.y));
      hi = NiPoint2(std::max(hi.x, c.x), std::max(hi.y, c.y));
    }
    f.offsets[s] = NiPoint2(std::trunc((lo.x + hi.x) * 0.5f), std::trunc((lo.y + hi.y) * 0.5f));
  }
  // Coordinates that do not fit 16 bits with 12 fractional bits stay floats, every set alike.
  if (f.compress & NiGeometryData::COMPRESS_UV) {
    const f32 limit = 32767.0f / 4096.0f;
    for (u32 s = 0; s < f.sets; ++s) {
      const NiPoint2* t = data->GetTextures() + s * stride;
      for (u32 i = 0; i < count; ++i) {
        const NiPoint2& c = t[indices[i]];
        if (!(std::fabs(c.x - f.offsets[s].x) <= limit && std::fabs(c.y - f.offsets[s].y) <= limit)) {
          f.compress = static_cast<u8>(f.compress & ~NiGeometryData::COMPRESS_UV);
          return true;
        }
      }
    }
  }
  return true;
}

// Buffer 0's lists of the given allocated lengths in one new block, the old lists of both
// buffers freed; false (the old lists kept) when memory cannot be had.
bool niTakeListMemory(NiNGCGeometryData* rd, u32 lists, const u32* lengths) {
  u32 total = 0;
  for (u32 k = 0; k < lists; ++k) total += lengths[k];
  void* block = _NiMalloc(std::max<u32>(total, 32), 32, rd, __FILE__, __LINE__);
  auto* sizes = static_cast<u32*>(_NiMalloc(std::max<u32>(lists, 1) * 4, 32, rd, __FILE__, __LINE__));
  auto* allocated = static_cast<u32*>(_NiMalloc(std::max<u32>(lists, 1) * 4, 32, rd, __FILE__, __LINE__));
  if (!block || !sizes || !allocated) {
    _NiFree(block);
    _NiFree(sizes);
    _NiFree(allocated);
    return false;
  }
  rd->FreeDisplayLists(0);
  rd->FreeDisplayLists(1);
  DCInvalidateRange(block, total);
  rd->m_apvDisplayLists[0] = block;
  rd->m_apuiListSizes[0] = sizes;
  rd->m_apuiListAllocSizes[0] = allocated;
  std::memset(sizes, 0, lists * 4);
  std::memcpy(allocated, lengths, lists * 4);
  rd->m_ucDisplayListIndex = 0;
  return true;
}

void niRecordFormat(NiNGCGeometryData* rd, const DirectFormat& f) {
  rd->m_usTextureSets = static_cast<u16>(f.sets);
  rd->m_aucBufferIndex[0] = f.data->GetVertices() != nullptr;
  rd->m_aucBufferIndex[1] = f.data->GetNormals() != nullptr;
  rd->m_aucBufferIndex[2] = f.colors != nullptr;
  rd->m_aucBufferIndex[3] = 0;
  rd->m_ucCompressFlags = f.compress;
  rd->m_ucPositionFracBits = f.positionFracBits;
}

}  // namespace

bool NiNGCRenderer::CreateTriShapeDisplayListDirect(NiTriShapeData* data, u32 textureOffsetMask) {
  auto* rd = static_cast<NiNGCGeometryData*>(data->GetRendererData());
  const u16* list = data->GetTriList();
  const u32 triangles = list ? data->GetActiveTriangleCount() : 0;
  DirectFormat f;
  if (!niPrepare(f, data, list, 3 * triangles, textureOffsetMask, m_ucPositionQuantShift, m_bWireframe, rd))
    return false;
  const u32 length = f.ListLength(triangles * (m_bWireframe ? 6 : 3));
  const bool taken = niTakeListMemory(rd, 1, &length);
  if (taken) {
    f.SetVertexFormat();
    GXBeginDisplayList(rd->m_apvDisplayLists[0], length);
    f.EmitTriangles(triangles, [list](u32 k, u16& a, u16& b, u16& c) {
      a = list[3 * k];
      b = list[3 * k + 1];
      c = list[3 * k + 2];
    });
    rd->m_apuiListSizes[0][0] = GXEndDisplayList();
    DCFlushRange(rd->m_apvDisplayLists[0], length);
    DirectFormat::RestoreVertexFormat();
    niRecordFormat(rd, f);
  }
  _NiFree(f.colors);
  return taken;
}

bool NiNGCRenderer::CreateTristripsDisplayListDirect(NiTriStripsData* data, u32 textureOffsetMask) {
  auto* rd = static_cast<NiNGCGeometryData*>(data->GetRendererData());
  const u32 strips = data->GetStripCount();
  const u16* lengths = data->GetStripLengths();
  const u16* indices = data->GetStripLists();
  if (strips == 0 || !lengths || !indices) return false;
  u32 count = 0;
  for (u32 k = 0; k < strips; ++k) count += lengths[k];
  DirectFormat f;
  if (!niPrepare(f, data, indices, count, textureOffsetMask, m_ucPositionQuantShift, m_bWireframe, rd)) return false;
  auto* needed = static_cast<u32*>(_NiMalloc(strips * 4, 4, this, __FILE__, __LINE__));
  bool taken = false;
  if (needed) {
    for (u32 k = 0; k < strips; ++k) {
      const u32 l = lengths[k];
      needed[k] = f.ListLength(m_bWireframe ? (l >= 3 ? 6 * (l - 2) : 0) : l);
    }
    taken = niTakeListMemory(rd, strips, needed);
  }
  if (taken) {
    f.SetVertexFormat();
    u8* out = static_cast<u8*>(rd->m_apvDisplayLists[0]);
    const u16* strip = indices;
    for (u32 k = 0; k < strips; ++k) {
      const u16 l = lengths[k];
      GXBeginDisplayList(out, needed[k]);
      if (m_bWireframe) {
        f.EmitTriangles(l >= 3 ? l - 2u : 0u, [strip](u32 i, u16& a, u16& b, u16& c) {
          a = strip[i];
          b = strip[i + 1];
          c = strip[i + 2];
        });
      } else {
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, l);
        for (u32 i = 0; i < l; ++i) f.Emit(strip[i]);
        GXEnd();
      }
      rd->m_apuiListSizes[0][k] = GXEndDisplayList();
      DCFlushRange(out, needed[k]);
      out += needed[k];
      strip += l;
    }
    DirectFormat::RestoreVertexFormat();
    niRecordFormat(rd, f);
  }
  _NiFree(needed);
  _NiFree(f.colors);
  return taken;
}

void NiNGCRenderer::ClearUnkeptData(NiTriBasedGeomData* data) {
  const u8 keep = data->GetKeepFlags();
  const bool any = (keep & (NiGeometryData::KEEP_XYZ | NiGeometryData::KEEP_NORM | NiGeometryData::KEEP_COLOR |
                            NiGeometryData::KEEP_UV)) != 0;
  const bool uv = (keep & NiGeometryData::KEEP_UV) != 0;
  data->Replace(any ? data->GetVertexCount() : 0, (keep & NiGeometryData::KEEP_XYZ) ? data->GetVertices() : nullptr,
                (keep & NiGeometryData::KEEP_NORM) ? data->GetNormals() : nullptr,
                (keep & NiGeometryData::KEEP_COLOR) ? data->GetColors() : nullptr, uv ? data->GetTextures() : nullptr,
                uv ? data->GetTextureSets() : 0, data->GetNormalBinormalTangentMethod());
}

bool NiNGCRenderer::PrecacheGeometry(NiGeometry* geometry, unsigned int textureOffsetMask, unsigned int,
                                     unsigned int) {
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  const bool shape = data && NiIsKindOf(NiTriShapeData, data);
  const bool strips = data && NiIsKindOf(NiTriStripsData, data);
  if ((!shape && !strips) || !(data->GetConsistency() & NiGeometryData::STATIC) || !data->GetVertices() ||
      geometry->GetSkinInstance())
    return false;
  if (NiPropertyState* properties = geometry->GetPropertyState()) {
    const NiTexturingProperty* texturing = properties->GetTexturing();
    if (texturing && texturing->GetBumpMap()) return false;
  }
  if (NiDynamicEffectState* effects = geometry->GetEffectState(); effects && effects->GetEnvironmentMap()) return false;
  bool isNew = false;
  NiNGCGeometryData* rd = AttachRendererData(data, isNew);
  if (shape) {
    auto* triangles = static_cast<NiTriShapeData*>(data);
    if (!CreateTriShapeDisplayListDirect(triangles, textureOffsetMask)) return false;
    ClearUnkeptData(triangles);
    if (!(data->GetKeepFlags() & NiGeometryData::KEEP_INDICES))
      triangles->Replace(triangles->GetTriangleCount(), nullptr);
  } else {
    auto* stripData = static_cast<NiTriStripsData*>(data);
    if (!CreateTristripsDisplayListDirect(stripData, textureOffsetMask)) return false;
    ClearUnkeptData(stripData);
    if (!(data->GetKeepFlags() & NiGeometryData::KEEP_INDICES))
      stripData->Replace(stripData->GetStripCount(), stripData->GetStripLengths(), nullptr);
  }
  rd->m_bPrecached = true;
  return true;
}
