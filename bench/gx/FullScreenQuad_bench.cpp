// The bloom's frame-buffer round trip: a full-screen quad textured with a 640 x 480 RGBA8
// copy of the frame (nearest texels, modulated by the vertex colour), then the frame copied
// back into that texture; the bloom's composite, the same quad with a 160 x 120 glow copy
// added through a second stage (bilinear texels), with a glow and with a black one, and with a
// glow over a copy that differs from the last one read, as a game's frames do; and a
// four-stage combiner of two textures and the vertex colour (a projected shadow's receiver); the
// copy and the black glow's composite with a white quad, which take the texels unchanged; a white
// quad of a texture cleared to one value (a black glow's downsize), one colour throughout; the
// glow's first downsize, a 160 x 120 quad of a whole 640 x 480 map (bilinear texels, not copied
// again), which reads the map from its tiles rather than decoding it.
// The specialised pixel loops against the reference loop that decodes the state at every pixel
// (the same pixels, tested).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench/common/GxScreen.h"
#include "platform/gx/gx.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 480;
constexpr u32 kGlowWidth = kWidth / 4, kGlowHeight = kHeight / 4;
constexpr u32 kFifoSize = 0x40000;

// Texels of no pattern, so that no shortcut for uniform or black maps applies.
void scramble(u8* texture) {
  for (u32 i = 0; i < kWidth * kHeight * 4; ++i) texture[i] = static_cast<u8>(i * 2654435761u >> 24);
}

struct Buffers {
  u8* fifo = static_cast<u8*>(std::aligned_alloc(32, kFifoSize));
  u8* texture = static_cast<u8*>(std::aligned_alloc(32, kWidth * kHeight * 4));
  u8* glow = static_cast<u8*>(std::aligned_alloc(32, kGlowWidth * kGlowHeight * 4));
  u8* black = static_cast<u8*>(std::aligned_alloc(32, kGlowWidth * kGlowHeight * 4));
  u8* cleared = static_cast<u8*>(std::aligned_alloc(32, kGlowWidth * kGlowHeight * 4));
  Buffers() {
    std::memset(cleared, 0, kGlowWidth * kGlowHeight * 4);
    scramble(texture);
    for (u32 i = 0; i < kGlowWidth * kGlowHeight * 4; ++i) glow[i] = static_cast<u8>(i * 40503u >> 9);
    // Black colour (the tiles' red bytes follow their alpha bytes; green and blue come after)
    // with some alpha.
    for (u32 i = 0; i < kGlowWidth * kGlowHeight * 4; ++i) black[i] = (i & 32) == 0 && (i & 1) == 0 ? 0x80 : 0;
  }
  ~Buffers() {
    std::free(fifo);
    std::free(texture);
    std::free(glow);
    std::free(black);
    std::free(cleared);
  }
};

enum class QuadDraw { kCopy, kComposite, kNewCopyComposite, kBlackComposite, kFourStages, kWhiteCopy, kWhiteBlackComposite, kUniform, kDownsize };

void loadRgba8(u8* image, u32 width, u32 height, GXTexFilter filter, GXTexMapID map) {
  GXTexObj obj;
  GXInitTexObj(&obj, image, static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, map);
}

// The second texture on coordinate 1 (the first's, as the bloom's quad has it) and the stages
// after the first.
void setUpStages(const Buffers& b, QuadDraw scene) {
  if (scene == QuadDraw::kCopy || scene == QuadDraw::kWhiteCopy) return;
  if (scene == QuadDraw::kDownsize) {  // the benchmarks before copied frames into the texture
    scramble(b.texture);
    loadRgba8(b.texture, kWidth, kHeight, GX_LINEAR, GX_TEXMAP0);
    return;
  }
  if (scene == QuadDraw::kUniform) {  // the glow's downsize when nothing glowed: one texel value throughout
    loadRgba8(b.cleared, kGlowWidth, kGlowHeight, GX_LINEAR, GX_TEXMAP0);
    return;
  }
  GXSetNumTexGens(2);
  GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  const bool black = scene == QuadDraw::kBlackComposite || scene == QuadDraw::kWhiteBlackComposite;
  loadRgba8(black ? b.black : b.glow, kGlowWidth, kGlowHeight, GX_LINEAR, GX_TEXMAP1);
  const GXTevStageID st1 = static_cast<GXTevStageID>(1);
  if (scene != QuadDraw::kFourStages) {
    GXSetNumTevStages(2);
    GXSetTevOrder(st1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevColorIn(st1, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    GXSetTevAlphaIn(st1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevColorOp(st1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(st1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    return;
  }
  // REG0 = texel 0; REG2 = 1 - texel 1 x REG0; PREV = vertex colour; PREV = REG2 x PREV.
  const GXTevStageID st2 = static_cast<GXTevStageID>(2), st3 = static_cast<GXTevStageID>(3);
  GXSetNumTevStages(4);
  struct ColourStage {
    GXTevStageID stage;
    GXTexCoordID coord;
    u32 map;
    GXTevColorArg in[4];
    GXTevOp op;
    GXTevRegID out;
  };
  const ColourStage stages[] = {
      {GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, {GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_ZERO}, GX_TEV_ADD, GX_TEVREG0},
      {st1, GX_TEXCOORD1, GX_TEXMAP1, {GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ONE}, GX_TEV_SUB, GX_TEVREG2},
      {st2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC}, GX_TEV_ADD, GX_TEVPREV},
      {st3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, {GX_CC_ZERO, GX_CC_C2, GX_CC_CPREV, GX_CC_ZERO}, GX_TEV_ADD, GX_TEVPREV},
  };
  for (const ColourStage& c : stages) {
    GXSetTevOrder(c.stage, c.coord, c.map, GX_COLOR0A0);
    GXSetTevColorIn(c.stage, c.in[0], c.in[1], c.in[2], c.in[3]);
    GXSetTevColorOp(c.stage, c.op, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, c.out);
  }
  for (const GXTevStageID st : {GX_TEVSTAGE0, st1, st2, st3}) {
    GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  }
}

void setUp(const Buffers& b) {
  gxScreenSetUp(b.fifo, kFifoSize, kWidth, kHeight);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
  loadRgba8(b.texture, kWidth, kHeight, GX_NEAR, GX_TEXMAP0);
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

void drawAndCopy(const Buffers& b, u32 colour, f32 scale = 1, bool copy = true) {
  const f32 w = kWidth * scale, h = kHeight * scale;
  const f32 corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  for (const auto& c : corners) {
    GXPosition3f32(c[0], c[1], 0);
    GXColor1u32(colour);
    GXTexCoord2f32(c[2], c[3]);
  }
  GXEnd();
  if (copy) GXCopyTex(b.texture, GX_FALSE);
  GXDrawDone();
}

void run(benchmark::State& state, bool reference, QuadDraw scene = QuadDraw::kCopy) {
  static const Buffers b;
  setUp(b);
  setUpStages(b, scene);
  GXHostSetReferenceRaster(reference ? TRUE : FALSE);
  // A white quad takes its texels unchanged: the bloom's own draws, a texel for each pixel.
  const bool white = scene == QuadDraw::kWhiteCopy || scene == QuadDraw::kWhiteBlackComposite || scene == QuadDraw::kUniform ||
                     scene == QuadDraw::kDownsize;
  const bool downsize = scene == QuadDraw::kDownsize;
  u32 frame = 0;
  for (auto _ : state) {
    // The copy back settles on the same texels frame after frame; a game's never does.
    if (scene == QuadDraw::kNewCopyComposite) b.texture[(++frame * 40503u) % (kWidth * kHeight * 4)] ^= 1;
    drawAndCopy(b, white ? 0xFFFFFFFFu : 0xE0F0FFFFu, downsize ? 0.25f : 1.0f, !downsize);
  }
  GXHostSetReferenceRaster(FALSE);
  if (GXHostGetErrorCount() != 0) state.SkipWithError("the GPU refused the draw");
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  GXHostReset();
}

void BM_FullScreenQuadAndCopy_GX(benchmark::State& state) { run(state, false); }
void BM_FullScreenQuadAndCopy_Reference(benchmark::State& state) { run(state, true); }

void BM_BloomComposite_GX(benchmark::State& state) { run(state, false, QuadDraw::kComposite); }
void BM_BloomComposite_Reference(benchmark::State& state) { run(state, true, QuadDraw::kComposite); }
void BM_BloomCompositeOfANewCopy_GX(benchmark::State& state) { run(state, false, QuadDraw::kNewCopyComposite); }
void BM_BloomCompositeOfANewCopy_Reference(benchmark::State& state) { run(state, true, QuadDraw::kNewCopyComposite); }
void BM_BloomCompositeOfABlackGlow_GX(benchmark::State& state) { run(state, false, QuadDraw::kBlackComposite); }
void BM_BloomCompositeOfABlackGlow_Reference(benchmark::State& state) { run(state, true, QuadDraw::kBlackComposite); }
void BM_FourStageQuad_GX(benchmark::State& state) { run(state, false, QuadDraw::kFourStages); }
void BM_FourStageQuad_Reference(benchmark::State& state) { run(state, true, QuadDraw::kFourStages); }

void BM_WhiteFullScreenQuadAndCopy_GX(benchmark::State& state) { run(state, false, QuadDraw::kWhiteCopy); }
void BM_WhiteFullScreenQuadAndCopy_Reference(benchmark::State& state) { run(state, true, QuadDraw::kWhiteCopy); }
void BM_QuadOfAClearedTexture_GX(benchmark::State& state) { run(state, false, QuadDraw::kUniform); }
void BM_QuadOfAClearedTexture_Reference(benchmark::State& state) { run(state, true, QuadDraw::kUniform); }
void BM_BloomDownsize_GX(benchmark::State& state) { run(state, false, QuadDraw::kDownsize); }
void BM_BloomDownsize_Reference(benchmark::State& state) { run(state, true, QuadDraw::kDownsize); }
void BM_WhiteBloomCompositeOfABlackGlow_GX(benchmark::State& state) { run(state, false, QuadDraw::kWhiteBlackComposite); }
void BM_WhiteBloomCompositeOfABlackGlow_Reference(benchmark::State& state) {
  run(state, true, QuadDraw::kWhiteBlackComposite);
}

BENCHMARK(BM_FullScreenQuadAndCopy_GX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenQuadAndCopy_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BloomComposite_GX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BloomComposite_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BloomCompositeOfANewCopy_GX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BloomCompositeOfANewCopy_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BloomCompositeOfABlackGlow_GX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BloomCompositeOfABlackGlow_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourStageQuad_GX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourStageQuad_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteFullScreenQuadAndCopy_GX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteFullScreenQuadAndCopy_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteBloomCompositeOfABlackGlow_GX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteBloomCompositeOfABlackGlow_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadOfAClearedTexture_GX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadOfAClearedTexture_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BloomDownsize_GX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BloomDownsize_Reference)->Unit(benchmark::kMillisecond);

}  // namespace
