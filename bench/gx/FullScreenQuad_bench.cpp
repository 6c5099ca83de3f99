// The bloom's frame-buffer round trip: a full-screen quad textured with a 640 x 480 RGBA8
// copy of the frame (nearest texels, modulated by the vertex colour), then the frame copied
// back into that texture. The specialised pixel loop against the reference loop that decodes
// the state at every pixel (the same pixels, tested).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "platform/gx/gx.h"
#include "platform/vi/vi.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr u32 kFifoSize = 0x40000;

struct Buffers {
  u8* fifo = static_cast<u8*>(std::aligned_alloc(32, kFifoSize));
  u8* texture = static_cast<u8*>(std::aligned_alloc(32, kWidth * kHeight * 4));
  Buffers() {
    for (u32 i = 0; i < kWidth * kHeight * 4; ++i) texture[i] = static_cast<u8>(i * 2654435761u >> 24);
  }
  ~Buffers() {
    std::free(fifo);
    std::free(texture);
  }
};

void setUp(const Buffers& b) {
  GXHostReset();
  VIHostSetPacing(FALSE);
  GXInit(b.fifo, kFifoSize);
  GXSetViewport(0, 0, kWidth, kHeight, 0, 1);
  GXSetScissor(0, 0, kWidth, kHeight);
  const f32 ortho[4][4] = {{2.0f / kWidth, 0, 0, -1}, {0, -2.0f / kHeight, 0, 1}, {0, 0, -1, -1}, {0, 0, 0, 1}};
  GXSetProjection(ortho, GX_ORTHOGRAPHIC);
  const f32 identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  GXSetCullMode(GX_CULL_NONE);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
  GXTexObj obj;
  GXInitTexObj(&obj, b.texture, kWidth, kHeight, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetTexCopySrc(0, 0, kWidth, kHeight);
  GXSetTexCopyDst(kWidth, kHeight, GX_TF_RGBA8, GX_FALSE);
}

void drawAndCopy(const Buffers& b) {
  const f32 corners[4][4] = {{0, 0, 0, 0}, {kWidth, 0, 1, 0}, {kWidth, kHeight, 1, 1}, {0, kHeight, 0, 1}};
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  for (const auto& c : corners) {
    GXPosition3f32(c[0], c[1], 0);
    GXColor1u32(0xE0F0FFFFu);
    GXTexCoord2f32(c[2], c[3]);
  }
  GXEnd();
  GXCopyTex(b.texture, GX_FALSE);
  GXDrawDone();
}

void run(benchmark::State& state, bool reference) {
  static const Buffers b;
  setUp(b);
  GXHostSetReferenceRaster(reference ? TRUE : FALSE);
  for (auto _ : state) drawAndCopy(b);
  GXHostSetReferenceRaster(FALSE);
  if (GXHostGetErrorCount() != 0) state.SkipWithError("the GPU refused the draw");
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  GXHostReset();
}

void BM_FullScreenQuadAndCopy_GX(benchmark::State& state) { run(state, false); }
void BM_FullScreenQuadAndCopy_Reference(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_FullScreenQuadAndCopy_GX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenQuadAndCopy_Reference)->Unit(benchmark::kMillisecond);

}  // namespace
