// What the fixed-function GPU cannot do per vertex, done on the CPU while a draw is set up:
// skinned positions and normals once per frame, reflection vectors for sphere environment
// maps and tangent frames for emboss bump mapping. Results are double-buffered so that the GPU
// may still read last frame's arrays; arrays given up wait on the deferred list for the queued
// frames that may still read them.
#include <cstring>

#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/ngc/NiNGCGeometryData.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "kit/system/NiMemManager.h"

namespace {

// An array given up while queued frames may still read it, and the frame it was given up in.
struct DeferredArray : public NiMemObject {
  DeferredArray* m_pkNext;
  void* m_pvArray;
  u32 m_uiFrame;
};
DeferredArray* g_pkDeferredArrays = nullptr;

// The buffer when it holds count elements, else a new one (the old one deferred); null when
// it cannot be allocated.
NiPoint3* niEnsureDeformed(NiPoint3*& buffer, u32 count, const NiMemObject* owner) {
  NiAllocator* allocator = NiMemManager::Get()->GetAllocator();
  if (buffer && allocator->GetArrayCount(buffer, sizeof(NiPoint3)) >= count) return buffer;
  NiNGCRenderer::DeferArray(buffer);
  buffer = count ? static_cast<NiPoint3*>(allocator->AllocateArray(static_cast<s32>(count), sizeof(NiPoint3),
                                                                   NI_MEM_ALIGNMENT, owner, __FILE__, __LINE__))
                 : nullptr;
  return buffer;
}

// The current NBT buffer with room for count vertices; a buffer that grows loses its frames.
NiPoint3* niEnsureNBT(NiNGCGeometryData* rd, u32 count) {
  const u8 b = rd->m_ucNBTIndex;
  NiNGCGeometryData::AttributeCopy& nbt = rd->m_kNBTs;
  if (!nbt.m_apvBuffer[b] || nbt.m_ausCapacity[b] < count) {
    _NiFree(nbt.m_apvBuffer[b]);
    nbt.m_apvBuffer[b] = _NiMalloc(count * 3 * sizeof(NiPoint3) + 1, 32, rd, __FILE__, __LINE__);
    nbt.m_ausCapacity[b] = nbt.m_apvBuffer[b] ? static_cast<u16>(count) : 0;
    rd->m_abNBTValid[b] = false;
  }
  return static_cast<NiPoint3*>(nbt.m_apvBuffer[b]);
}

}  // namespace

void NiNGCRenderer::DeferArray(void* array) {
  if (!array) return;
  auto* entry = new (nullptr, __FILE__, __LINE__) DeferredArray;
  if (!entry) {
    // Without a list entry the array goes once the GPU has caught up.
    GXDrawDone();
    NiMemManager::Get()->GetAllocator()->DeallocateArray(array);
    return;
  }
  entry->m_pkNext = g_pkDeferredArrays;
  entry->m_pvArray = array;
  entry->m_uiFrame = ms_uiFrameID;
  g_pkDeferredArrays = entry;
}

void NiNGCRenderer::FreeDeferredArrays(bool force) {
  DeferredArray** link = &g_pkDeferredArrays;
  while (DeferredArray* entry = *link) {
    if (force || ms_uiFrameID - entry->m_uiFrame > 2) {
      *link = entry->m_pkNext;
      NiMemManager::Get()->GetAllocator()->DeallocateArray(entry->m_pvArray);
      delete entry;
    } else {
      link = &entry->m_pkNext;
    }
  }
}

void NiNGCRenderer::PurgeSkinInstance(NiSkinInstance* skin) {
  if (!skin) return;
  for (u32 i = 0; i < 2; ++i) {
    DeferArray(skin->m_apkDeformedVerts[i]);
    DeferArray(skin->m_apkDeformedNormals[i]);
    skin->m_apkDeformedVerts[i] = skin->m_apkDeformedNormals[i] = nullptr;
  }
  skin->m_uiDeformFrame = 0xFFFFFFFFu;
}

void NiNGCRenderer::DeformSkinInstance(NiGeometryData* data, NiSkinInstance* skin, NiPoint3*& positions,
                                       NiPoint3*& normals, bool& positionsChanged, bool& normalsChanged) {
  const bool hasNormals = data->GetNormals() != nullptr;
  u8 b = skin->m_ucCurrentBuffer;
  if (skin->m_uiDeformFrame == ms_uiFrameID && skin->m_apkDeformedVerts[b]) {
    positions = skin->m_apkDeformedVerts[b];
    normals = hasNormals ? skin->m_apkDeformedNormals[b] : nullptr;
    return;
  }
  // The whole vertex count is deformed, so the arrays hold all of it.
  const u32 n = data->GetVertexCount();
  skin->m_uiDeformFrame = ms_uiFrameID;
  b = skin->m_ucCurrentBuffer = static_cast<u8>(b ^ 1);
  positions = niEnsureDeformed(skin->m_apkDeformedVerts[b], n, skin);
  normals = hasNormals ? niEnsureDeformed(skin->m_apkDeformedNormals[b], n, skin) : nullptr;
  if (!positions || (hasNormals && !normals)) {
    // Without memory the draw shows the bind pose.
    skin->m_uiDeformFrame = 0xFFFFFFFFu;
    positions = normals = nullptr;
    return;
  }
  if (hasNormals) normalsChanged = true;
  skin->Deform(data->GetVertices(), data->GetNormals(), n, positions, normals, nullptr, nullptr, sizeof(NiPoint3));
  positionsChanged = true;
}

bool NiNGCRenderer::UpdateDynamicNormals(NiGeometryData* data, NiPoint3* positions, NiPoint3*& normals,
                                         bool skinned, bool& formatChanged, bool& normalsChanged) {
  auto* rd = static_cast<NiNGCGeometryData*>(data->GetRendererData());
  if (!rd || !normals || !positions) return false;
  const NiNGCTexturePipeline* pipeline = m_pkTexturePipeline;
  const u32 n = data->GetActiveVertexCount();
  NiPoint3* nbt = static_cast<NiPoint3*>(rd->m_kNBTs.m_apvBuffer[rd->m_ucNBTIndex]);
  if (pipeline->GetSphereEnvMap()) {
    if (rd->m_uiNBTFrameID != ms_uiFrameID || !nbt || rd->m_kNBTs.m_ausCapacity[rd->m_ucNBTIndex] < n) {
      rd->m_uiNBTFrameID = ms_uiFrameID;
      rd->m_ucNBTIndex ^= 1;
      nbt = niEnsureNBT(rd, n);
      if (!nbt) return false;
      rd->m_abNBTValid[rd->m_ucNBTIndex] = false;
      for (u32 i = 0; i < n; ++i) {
        const NiPoint3& normal = normals[i];
        const NiPoint3 d = m_kCamModelLocation - positions[i];
        nbt[3 * i] = normal;
        nbt[3 * i + 1] = normal * (2.0f * d.Dot(normal)) - d;
      }
      normalsChanged = true;
    }
  } else if (!pipeline->GetDiffuseBump()) {
    // A geometry once switched to NBT stays NBT.
    if (!rd->m_bNBTNormals) return false;
    if (!nbt || rd->m_kNBTs.m_ausCapacity[rd->m_ucNBTIndex] < n) {
      nbt = niEnsureNBT(rd, n);
      if (!nbt) return false;
      std::memset(static_cast<void*>(nbt), 0, n * 3 * sizeof(NiPoint3));
      normalsChanged = true;
    }
    if (skinned && normalsChanged)
      for (u32 i = 0; i < n; ++i) nbt[3 * i] = normals[i];
    normals = nbt;
    return true;
  } else {
    if (rd->m_uiNBTFrameID != ms_uiFrameID || !nbt) {
      rd->m_uiNBTFrameID = ms_uiFrameID;
      rd->m_ucNBTIndex ^= 1;
    }
    nbt = niEnsureNBT(rd, n);
    if (!nbt) return false;
    // Each buffer's frames are computed once, from the data's own arrays.
    if (!rd->m_abNBTValid[rd->m_ucNBTIndex]) {
      CalculateNBTArray(nbt, data, pipeline->GetBumpTextureSet());
      const f32 scale = pipeline->GetBumpScale();
      for (u32 i = 0; i < 3 * n; ++i) nbt[i] *= scale;
      rd->m_abNBTValid[rd->m_ucNBTIndex] = true;
      normalsChanged = true;
    }
  }
  if (!rd->m_bNBTNormals) {
    rd->m_bNBTNormals = true;
    formatChanged = true;
  }
  normals = nbt;
  return true;
}

void NiNGCRenderer::CalculateNBTArray(NiPoint3* nbt, NiGeometryData* data, u32 textureSet) {
  const u32 n = data->GetActiveVertexCount();
  std::memset(static_cast<void*>(nbt), 0, u64(n) * 3 * sizeof(NiPoint3));
  const NiPoint3* p = data->GetVertices();
  const NiPoint3* nr = data->GetNormals();
  const NiPoint2* t = textureSet < data->GetTextureSets() ? data->GetTextureSet(static_cast<u16>(textureSet)) : nullptr;
  if (!p || !nr) return;
  const NiPoint2 zero(0, 0);
  auto corner = [&](u16 a, u16 b, u16 c) {
    FindNBT(nbt, 3u * a, p[a], p[b], p[c], nr[a], nr[b], nr[c], t ? t[a] : zero, t ? t[b] : zero, t ? t[c] : zero);
  };
  auto triangle = [&](u16 a, u16 b, u16 c) {
    // Indices past the active vertices name no frame.
    if (a >= n || b >= n || c >= n) return;
    corner(a, b, c);
    corner(b, a, c);
    corner(c, b, a);
  };
  if (auto* shape = NiDynamicCast(NiTriShapeData, data)) {
    const u16* list = shape->GetTriList();
    const u32 triangles = std::min<u32>(shape->GetActiveTriangleCount(), shape->GetTriListLength() / 3);
    for (u32 i = 0; list && i < triangles; ++i) triangle(list[3 * i], list[3 * i + 1], list[3 * i + 2]);
  } else if (auto* strips = NiDynamicCast(NiTriStripsData, data)) {
    // Strip winding is not alternated: each frame only needs the triangle's edges.
    const u16* lengths = strips->GetStripLengths();
    const u16* list = strips->GetStripLists();
    u32 at = 0;
    for (u16 s = 0; lengths && list && s < strips->GetStripCount(); ++s) {
      for (u32 k = 0; k + 2 < lengths[s]; ++k) triangle(list[at + k], list[at + k + 1], list[at + k + 2]);
      at += lengths[s];
    }
  }
  NiPoint3::UnitizeVectors(nbt, 3 * n, sizeof(NiPoint3));
}

void NiNGCRenderer::FindNBT(NiPoint3* nbt, u32 first, NiPoint3 p0, NiPoint3 p1, NiPoint3 p2, NiPoint3 n0, NiPoint3,
                            NiPoint3, NiPoint2 t0, NiPoint2 t1, NiPoint2 t2) {
  const NiPoint3 e1 = p1 - p0, e2 = p2 - p0;
  const f32 du1 = t1.x - t0.x, dv1 = t1.y - t0.y;
  const f32 du2 = t2.x - t0.x, dv2 = t2.y - t0.y;
  const f32 d = du2 * dv1 - du1 * dv2;
  // Degenerate texture coordinates (all equal included) give no surface direction.
  if (d == 0.0f) {
    nbt[first] += n0;
    return;
  }
  NiPoint3 s;
  if (du1 == 0.0f) {
    s = e1;
  } else {
    const f32 c = dv1 / d;
    const f32 e = (1.0f - c * du2) / du1;
    s = e1 * e + e2 * c;
  }
  nbt[first] += n0;
  nbt[first + 1] += s;
  nbt[first + 2] = nbt[first + 2] - n0.Cross(s);
}
