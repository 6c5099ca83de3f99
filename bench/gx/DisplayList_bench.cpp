// Decoding and recording a 10,000-triangle indexed display list on the graphics stand-in,
// beside a hand-written loop that reads the same big-endian indices and the same vertex
// arrays without recording anything: the difference is what the command decoder and the
// recorder cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"

namespace {

constexpr u32 kTriangles = 10000;
constexpr u32 kVertices = 5000;
constexpr u32 kAttributes = 4;  // position, normal, colour, texture coordinate

struct Scene {
  std::vector<f32> positions, normals, texCoords;
  std::vector<u32> colors;
  u8* list = nullptr;
  u32 listSize = 0;
  u8* fifo = nullptr;

  Scene() {
    for (u32 i = 0; i < kVertices; ++i) {
      const f32 x = static_cast<f32>(i % 71), y = static_cast<f32>(i / 71);
      positions.insert(positions.end(), {x, y, 0.5f * x - y});
      normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
      texCoords.insert(texCoords.end(), {x / 71.0f, y / 71.0f});
      colors.push_back(0x10203040u + i);
    }
    // One triangles command of 30,000 vertices, each four big-endian 16-bit indices.
    const u32 bytes = 3 + kTriangles * 3 * kAttributes * 2;
    listSize = (bytes + 31) & ~31u;
    list = static_cast<u8*>(std::aligned_alloc(32, listSize));
    std::memset(list, 0, listSize);
    u8* p = list;
    *p++ = static_cast<u8>(GX_TRIANGLES) | static_cast<u8>(GX_VTXFMT0);
    *p++ = static_cast<u8>((kTriangles * 3) >> 8);
    *p++ = static_cast<u8>(kTriangles * 3);
    u32 seed = 12345;
    for (u32 v = 0; v < kTriangles * 3; ++v) {
      seed = seed * 1103515245u + 12345u;
      const u16 index = static_cast<u16>((seed >> 16) % kVertices);
      for (u32 a = 0; a < kAttributes; ++a) {
        *p++ = static_cast<u8>(index >> 8);
        *p++ = static_cast<u8>(index);
      }
    }
    fifo = static_cast<u8*>(std::aligned_alloc(32, 0x40000));
  }
  ~Scene() {
    std::free(list);
    std::free(fifo);
  }
};

const Scene& scene() {
  static const Scene s;
  return s;
}

void BM_IndexedList_GX(benchmark::State& state) {
  const Scene& s = scene();
  GXHostReset();
  VIHostSetPacing(FALSE);
  GXInit(s.fifo, 0x40000);
  GXClearVtxDesc();
  const GXAttr attrs[kAttributes] = {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0};
  for (GXAttr a : attrs) GXSetVtxDesc(a, GX_INDEX16);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetArray(GX_VA_POS, s.positions.data(), 12, kVertices);
  GXSetArray(GX_VA_NRM, s.normals.data(), 12, kVertices);
  GXSetArray(GX_VA_CLR0, s.colors.data(), 4, kVertices);
  GXSetArray(GX_VA_TEX0, s.texCoords.data(), 8, kVertices);
  GXHostSetRecording(TRUE);
  for (auto _ : state) {
    GXHostClearRecording();
    GXCallDisplayList(s.list, s.listSize);
    GXDrawDone();
    u32 n = 0;
    benchmark::DoNotOptimize(GXHostGetVertices(&n));
  }
  if (GXHostGetErrorCount() != 0) state.SkipWithError("the display list was refused");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
  state.counters["triangles/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTriangles, benchmark::Counter::kIsRate);
  GXHostReset();
}

void BM_IndexedList_HandLoop(benchmark::State& state) {
  const Scene& s = scene();
  for (auto _ : state) {
    const u8* p = s.list;
    const u32 count = u32(p[1]) << 8 | p[2];
    p += 3;
    f32 sum = 0.0f;
    u32 colorSum = 0;
    for (u32 v = 0; v < count; ++v) {
      const u16 pi = static_cast<u16>(p[0] << 8 | p[1]);
      const u16 ni = static_cast<u16>(p[2] << 8 | p[3]);
      const u16 ci = static_cast<u16>(p[4] << 8 | p[5]);
      const u16 ti = static_cast<u16>(p[6] << 8 | p[7]);
      p += 8;
      if (pi >= kVertices || ni >= kVertices || ci >= kVertices || ti >= kVertices) break;
      const f32* pos = &s.positions[pi * 3];
      const f32* nrm = &s.normals[ni * 3];
      const f32* tex = &s.texCoords[ti * 2];
      sum += pos[0] + pos[1] + pos[2] + nrm[0] + nrm[1] + nrm[2] + tex[0] + tex[1];
      colorSum += s.colors[ci];
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(colorSum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
  state.counters["triangles/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTriangles, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_IndexedList_GX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexedList_HandLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

// Ratios of our cases to the hand-written loops and to the reference pixel loop.
int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "GX", {"HandLoop", "Reference", "Memset", "Memcpy"}); }
