// Depth-tested full-screen quads over a depth buffer that each pair of them leaves in halves: a
// quad sloping from near on the left to far on the right, then the mirror of it, each written
// where it is not farther (so about half of each passes). Drawn as a vertex-coloured quad tested
// before texturing, and as the level's depth-setting quad: black of alpha 0 blended by its alpha,
// tested after texturing, which leaves every colour as it is and only sets depths.
// The specialised pixel loops against the reference loop that decodes the state at every pixel
// (the same pixels, tested).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/common/GxScreen.h"
#include "platform/gx/gx.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace depth_quad_bench {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr u32 kFifoSize = 0x40000;

enum class DepthDraw { kColoured, kAlphaZero };

void setUp(u8* fifo, DepthDraw draw) {
  gxScreenSetUp(fifo, kFifoSize, kWidth, kHeight);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  const bool alphaZero = draw == DepthDraw::kAlphaZero;
  GXSetZCompLoc(alphaZero ? GX_FALSE : GX_TRUE);
  if (alphaZero) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
  else GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
}

// A full-screen quad whose depth runs from left to right (depths 0..1).
void slopedQuad(f32 left, f32 right, u32 colour) {
  const f32 corners[4][3] = {{0, 0, left}, {kWidth, 0, right}, {kWidth, kHeight, right}, {0, kHeight, left}};
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  for (const auto& c : corners) {
    GXPosition3f32(c[0], c[1], -c[2]);
    GXColor1u32(colour);
  }
  GXEnd();
}

void run(benchmark::State& state, bool reference, DepthDraw draw) {
  static u8* const fifo = static_cast<u8*>(std::aligned_alloc(32, kFifoSize));
  setUp(fifo, draw);
  GXHostSetReferenceRaster(reference ? TRUE : FALSE);
  const bool alphaZero = draw == DepthDraw::kAlphaZero;
  for (auto _ : state) {
    slopedQuad(0.2f, 0.8f, alphaZero ? 0u : 0x40C0E0FFu);
    slopedQuad(0.8f, 0.2f, alphaZero ? 0u : 0xE0804000u);
    GXDrawDone();
  }
  GXHostSetReferenceRaster(FALSE);
  if (GXHostGetErrorCount() != 0) state.SkipWithError("the GPU refused the draw");
  state.counters["quads/s"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  GXHostReset();
}

void BM_DepthTestedQuad_GX(benchmark::State& state) { run(state, false, DepthDraw::kColoured); }
void BM_DepthTestedQuad_Reference(benchmark::State& state) { run(state, true, DepthDraw::kColoured); }
void BM_DepthSettingQuadOfAlphaZero_GX(benchmark::State& state) { run(state, false, DepthDraw::kAlphaZero); }
void BM_DepthSettingQuadOfAlphaZero_Reference(benchmark::State& state) { run(state, true, DepthDraw::kAlphaZero); }

BENCHMARK(BM_DepthTestedQuad_GX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DepthTestedQuad_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DepthSettingQuadOfAlphaZero_GX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DepthSettingQuadOfAlphaZero_Reference)->Unit(benchmark::kMicrosecond);

}  // namespace depth_quad_bench
