// Precaching and screen elements. Compiling the precached (direct) list of a 10,000-triangle
// static shape with every compress flag, beside a plain loop writing the same big-endian
// quantised bytes; rebuilding 250 screen rectangles (RemoveAll, Insert, the setters,
// UpdateBound) beside filling plain arrays with the same vertices, colours, coordinates and
// indices. Counters give the precached data's memory: its lists and the arrays it released.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/main/NiTriBasedGeom.h"
#include "kit/ngc/NiNGCGeometryData.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "kit/renderer/NiScreenElements.h"
#include "kit/system/NiMemManager.h"

namespace {

template <class T>
T* PrecacheArray(u32 count) {
  auto* p = static_cast<T*>(
      NiMemManager::Get()->GetAllocator()->AllocateArray(static_cast<s32>(count), sizeof(T), 32, nullptr, nullptr, 0));
  for (u32 i = 0; i < count; ++i) new (p + i) T();
  return p;
}

constexpr u32 kPrecacheTriangles = 10000;
constexpr u8 kAllCompress = NiGeometryData::COMPRESS_POSITION | NiGeometryData::COMPRESS_NORM | NiGeometryData::COMPRESS_UV;

// A static strip of quads along X with normals, colours and one texture set.
NiTriShape* StaticMesh(u8 keep) {
  const u32 quads = kPrecacheTriangles / 2;
  const u32 vertices = 2 * (quads + 1);
  NiPoint3* p = PrecacheArray<NiPoint3>(vertices);
  NiPoint3* n = PrecacheArray<NiPoint3>(vertices);
  NiColorA* c = PrecacheArray<NiColorA>(vertices);
  NiPoint2* t = PrecacheArray<NiPoint2>(vertices);
  for (u32 i = 0; i < vertices; ++i) {
    p[i] = NiPoint3(static_cast<f32>(i / 2) * 0.1f, static_cast<f32>(i % 2), 0.5f);
    n[i] = NiPoint3(0, 0.6f, 0.8f);
    c[i] = NiColorA(1, 0.5f, 0.25f, 1);
    t[i] = NiPoint2(static_cast<f32>(i % 7) * 0.5f, static_cast<f32>(i % 2));
  }
  auto* list = static_cast<u16*>(_NiMalloc(kPrecacheTriangles * 6, 4, nullptr, nullptr, 0));
  for (u32 k = 0; k < kPrecacheTriangles; ++k) {
    const u16 base = static_cast<u16>(2 * (k / 2));
    const u16 tri[2][3] = {{base, static_cast<u16>(base + 1), static_cast<u16>(base + 2)},
                           {static_cast<u16>(base + 1), static_cast<u16>(base + 3), static_cast<u16>(base + 2)}};
    for (u32 j = 0; j < 3; ++j) list[3 * k + j] = tri[k % 2][j];
  }
  auto* data = new (nullptr, __FILE__, __LINE__) NiTriShapeData(
      static_cast<u16>(vertices), p, n, c, t, 1, NiGeometryData::NBT_METHOD_NONE, kPrecacheTriangles, list);
  data->SetConsistency(NiGeometryData::STATIC);
  data->ClearRevisionID();
  data->SetCompressFlags(kAllCompress);
  data->SetKeepFlags(keep);
  return new (nullptr, __FILE__, __LINE__) NiTriShape(data);
}

void BM_Kit_PrecacheList(benchmark::State& state) {
  NiNGCRenderer* r = NiNGCRenderer::GetRenderer();
  NiTriShapePtr shape = StaticMesh(0x1F);  // keeps everything, so it can be compiled again
  for (auto _ : state) benchmark::DoNotOptimize(r->PrecacheGeometry(shape, 0, 0, 0));
  state.SetItemsProcessed(state.iterations() * kPrecacheTriangles);

  // Memory of a shape that keeps nothing: one list, no second buffer, no CPU arrays.
  NiTriShapePtr bare = StaticMesh(0);
  auto* data = static_cast<NiTriShapeData*>(bare->GetModelData());
  const u32 vertices = data->GetVertexCount();
  const double released = vertices * (12.0 + 12.0 + 16.0 + 8.0) + kPrecacheTriangles * 6.0;
  r->PrecacheGeometry(bare, 0, 0, 0);
  const auto* rd = static_cast<NiNGCGeometryData*>(data->GetRendererData());
  state.counters["list_bytes"] = rd->m_apuiListAllocSizes[0][0];
  state.counters["released_bytes"] = released;
  state.counters["second_buffer"] = rd->m_apvDisplayLists[1] != nullptr;
  state.counters["arrays_left"] = (data->GetVertices() != nullptr) + (data->GetNormals() != nullptr) +
                                  (data->GetColors() != nullptr) + (data->GetTextures() != nullptr) +
                                  (data->GetTriList() != nullptr);
}

s16 Fixed(f32 v, u32 bits) {
  return static_cast<s16>(std::clamp(std::nearbyint(v * static_cast<f32>(1u << bits)), -32768.0f, 32767.0f));
}

void BM_Plain_PrecacheList(benchmark::State& state) {
  NiTriShapePtr shape = StaticMesh(0x1F);
  const NiGeometryData* data = shape->GetModelData();
  const u16* triangles = static_cast<NiTriShapeData*>(shape->GetModelData())->GetTriList();
  std::vector<u8> out(3 + kPrecacheTriangles * 3 * 20 + 32);
  for (auto _ : state) {
    u8* o = out.data();
    auto put16 = [&o](s16 v) {
      *o++ = static_cast<u8>(static_cast<u16>(v) >> 8);
      *o++ = static_cast<u8>(v);
    };
    *o++ = GX_TRIANGLES;
    put16(static_cast<s16>(kPrecacheTriangles * 3));
    for (u32 i = 0; i < kPrecacheTriangles * 3; ++i) {
      const u16 v = triangles[i];
      const NiPoint3& p = data->GetVertices()[v];
      const NiPoint3& n = data->GetNormals()[v];
      const NiColorA& c = data->GetColors()[v];
      const NiPoint2& t = data->GetTextures()[v];
      put16(Fixed(p.x, 10));
      put16(Fixed(p.y, 10));
      put16(Fixed(p.z, 10));
      put16(Fixed(n.x, 14));
      put16(Fixed(n.y, 14));
      put16(Fixed(n.z, 14));
      for (f32 ch : {c.r, c.g, c.b, c.a}) *o++ = static_cast<u8>(std::clamp(ch * 255.0f, 0.0f, 255.0f));
      put16(Fixed(t.x, 12));
      put16(Fixed(t.y, 12));
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPrecacheTriangles);
}

constexpr u32 kRects = 250;

void BM_Kit_Rebuild250Rects(benchmark::State& state) {
  NiScreenElementsDataPtr data =
      new (nullptr, __FILE__, __LINE__) NiScreenElementsData(false, true, 1, 250, 250, 1000, 1000, 500, 500);
  for (auto _ : state) {
    data->RemoveAll();
    for (u32 i = 0; i < kRects; ++i) {
      const int h = data->Insert(4);
      const f32 x = static_cast<f32>(i % 25) * 0.04f, y = static_cast<f32>(i / 25) * 0.1f;
      data->SetRectangle(h, x, y, 0.03f, 0.08f);
      data->SetColors(h, NiColorA(1, 1, 1, 0.5f));
      data->SetTextures(h, 0, 0, 0, 1, 1);
    }
    data->UpdateBound();
    benchmark::DoNotOptimize(data->GetBound());
  }
  state.SetItemsProcessed(state.iterations() * kRects);
}

void BM_Plain_Rebuild250Rects(benchmark::State& state) {
  std::vector<NiPoint3> positions(4 * kRects);
  std::vector<NiColorA> colors(4 * kRects);
  std::vector<NiPoint2> textures(4 * kRects);
  std::vector<u16> indices(6 * kRects);
  for (auto _ : state) {
    for (u32 i = 0; i < kRects; ++i) {
      const f32 x = static_cast<f32>(i % 25) * 0.04f, y = static_cast<f32>(i / 25) * 0.1f;
      NiPoint3* p = &positions[4 * i];
      p[0] = NiPoint3(x, y, 0);
      p[1] = NiPoint3(x, y + 0.08f, 0);
      p[2] = NiPoint3(x + 0.03f, y + 0.08f, 0);
      p[3] = NiPoint3(x + 0.03f, y, 0);
      for (u32 k = 0; k < 4; ++k) colors[4 * i + k] = NiColorA(1, 1, 1, 0.5f);
      NiPoint2* t = &textures[4 * i];
      t[0] = NiPoint2(0, 0);
      t[1] = NiPoint2(0, 1);
      t[2] = NiPoint2(1, 1);
      t[3] = NiPoint2(1, 0);
      const u16 f = static_cast<u16>(4 * i);
      const u16 tri[6] = {f, static_cast<u16>(f + 1), static_cast<u16>(f + 2), f, static_cast<u16>(f + 2),
                          static_cast<u16>(f + 3)};
      std::copy(tri, tri + 6, &indices[6 * i]);
    }
    NiBound bound;
    bound.ComputeFromData(static_cast<int>(positions.size()), positions.data());
    benchmark::DoNotOptimize(bound);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRects);
}

BENCHMARK(BM_Kit_PrecacheList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain_PrecacheList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kit_Rebuild250Rects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain_Rebuild250Rects)->Unit(benchmark::kMicrosecond);

}  // namespace
