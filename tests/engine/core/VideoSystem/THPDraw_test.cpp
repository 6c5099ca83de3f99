// Drawing a movie frame: the graphics states the player sets and restores, and the colour
// conversion the texture environment computes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/VideoSystem/THPSimplePlayer.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/thp/thp.h"
#include "platform/vi/vi.h"

namespace {

constexpr u32 kFifoSize = 0x40000;

struct AlignedFree {
  void operator()(u8* p) const { std::free(p); }
};
std::unique_ptr<u8, AlignedFree> alignedBlock(size_t size) {
  const size_t rounded = (size + 31) & ~size_t(31);
  u8* p = static_cast<u8*>(std::aligned_alloc(32, rounded));
  std::memset(p, 0, rounded);
  return std::unique_ptr<u8, AlignedFree>(p);
}

class MovieDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    OSHostResetInterrupts();
    GXHostReset();
    VIHostReset();
    m_fifo = alignedBlock(kFifoSize);
    ASSERT_NE(GXInit(m_fifo.get(), kFifoSize), nullptr);
    m_y = alignedBlock(16 * 8);
    m_u = alignedBlock(8 * 4);
    m_v = alignedBlock(8 * 4);
  }
  void TearDown() override {
    GXHostReset();
    VIHostReset();
  }

  // One 16 x 8 picture of a single colour, drawn at (x, y).
  void draw(u8 y, u8 u, u8 v, s16 x, s16 top) {
    std::memset(m_y.get(), y, 16 * 8);
    std::memset(m_u.get(), u, 8 * 4);
    std::memset(m_v.get(), v, 8 * 4);
    THPGXYuv2RgbSetup(&GXNtsc480IntDf);
    THPGXYuv2RgbDraw(m_y.get(), m_u.get(), m_v.get(), x, top, 16, 8, 16, 8);
    THPGXRestore();
    GXDrawDone();
  }

  std::unique_ptr<u8, AlignedFree> m_fifo, m_y, m_u, m_v;
};

u32 channel(u32 rgba, int i) { return (rgba >> (24 - 8 * i)) & 255; }

// Red, green and blue within 1/255 of the conversion's formulas over a grid of Y, U and V.
TEST_F(MovieDraw, TheTextureEnvironmentConvertsYuvToRgb) {
  const u8 levels[] = {0, 16, 64, 128, 192, 235, 255};
  int worst = 0;
  s16 x = 0;
  for (u8 y : levels)
    for (u8 u : levels)
      for (u8 v : levels) {
        draw(y, u, v, x, 0);
        const u32 pixel = GXHostGetEfbPixel(static_cast<u32>(x) + 8, 4);
        const double Y = y / 255.0, U = u / 255.0, V = v / 255.0;
        const double rgb[3] = {Y + 2 * (179.0 / 255 * V - 90.0 / 255), Y + 135.0 / 255 - 88.0 / 255 * U - 182.0 / 255 * V,
                               Y + 2 * (226.0 / 255 * U - 114.0 / 255)};
        for (int c = 0; c < 3; ++c) {
          const double want = std::clamp(rgb[c], 0.0, 1.0) * 255.0;
          const int miss = static_cast<int>(std::lround(std::fabs(channel(pixel, c) - want)));
          worst = std::max(worst, miss);
          EXPECT_LE(std::fabs(channel(pixel, c) - want), 1.5) << "Y " << int(y) << " U " << int(u) << " V " << int(v)
                                                              << " channel " << c;
        }
        x = static_cast<s16>((x + 16) % 624);
      }
  RecordProperty("worst", worst);
}

// The draw's states as the graphics processor received them, then their restore.
TEST_F(MovieDraw, TheDrawSetsItsStatesAndRestoresThem) {
  GXSetViewport(10.0f, 20.0f, 300.0f, 200.0f, 0.0f, 1.0f);
  GXHostSetRecording(TRUE);
  draw(128, 128, 128, 40, 30);
  u32 count = 0;
  const GXHostEvent* events = GXHostGetEvents(&count);
  auto lastBefore = [&](GXHostCall call, u32 end) -> const GXHostEvent* {
    const GXHostEvent* found = nullptr;
    for (u32 i = 0; i < end; ++i)
      if (events[i].call == call) found = &events[i];
    return found;
  };
  u32 drawAt = count;
  for (u32 i = 0; i < count; ++i)
    if (events[i].call == GXHostCall::Draw) drawAt = i;
  ASSERT_LT(drawAt, count);
  const GXHostEvent& quad = events[drawAt];
  EXPECT_EQ(quad.primitive, GX_QUADS);
  EXPECT_EQ(quad.format, GX_VTXFMT7);
  ASSERT_EQ(quad.vertexCount, 4u);
  u32 vertexCount = 0;
  const GXHostVertex* vertices = GXHostGetVertices(&vertexCount);
  const float corners[4][4] = {{40, 30, 0, 0}, {56, 30, 1, 0}, {56, 38, 1, 1}, {40, 38, 0, 1}};
  for (u32 i = 0; i < 4; ++i) {
    const GXHostVertex& vertex = vertices[quad.firstVertex + i];
    EXPECT_EQ(vertex.position[0], corners[i][0]) << i;
    EXPECT_EQ(vertex.position[1], corners[i][1]) << i;
    EXPECT_EQ(vertex.texCoord[0][0], corners[i][2]) << i;
    EXPECT_EQ(vertex.texCoord[0][1], corners[i][3]) << i;
  }
  // During the draw: four stages, two coordinate generators, no channels, the conversion's
  // registers, no blending and no depth writes.
  EXPECT_EQ(lastBefore(GXHostCall::GXSetNumTevStages, drawAt)->args[0], 4u);
  EXPECT_EQ(lastBefore(GXHostCall::GXSetNumTexGens, drawAt)->args[0], 2u);
  EXPECT_EQ(lastBefore(GXHostCall::GXSetNumChans, drawAt)->args[0], 0u);
  const GXHostEvent* c0 = lastBefore(GXHostCall::GXSetTevColorS10, drawAt);
  ASSERT_NE(c0, nullptr);
  EXPECT_EQ(static_cast<s32>(c0->args[1]), -90);
  EXPECT_EQ(static_cast<s32>(c0->args[3]), -114);
  EXPECT_EQ(static_cast<s32>(c0->args[4]), 135);
  const GXColor k0 = GXHostGetTevKColor(GX_KCOLOR0), k1 = GXHostGetTevKColor(GX_KCOLOR1), k2 = GXHostGetTevKColor(GX_KCOLOR2);
  EXPECT_EQ((std::vector<int>{k0.r, k0.g, k0.b, k0.a, k1.r, k1.a, k2.r, k2.g, k2.b, k2.a}),
            (std::vector<int>{0, 0, 226, 88, 179, 182, 255, 0, 255, 128}));
  const GXHostEvent* blend = lastBefore(GXHostCall::GXSetBlendMode, drawAt);
  EXPECT_EQ(blend->args[0], static_cast<u32>(GX_BM_NONE));
  const GXHostEvent* z = lastBefore(GXHostCall::GXSetZMode, drawAt);
  EXPECT_EQ(z->args[1], static_cast<u32>(GX_ALWAYS));
  EXPECT_EQ(z->args[2], 0u);
  // Afterwards: one stage replacing the colour by the texture, one generator, the viewport
  // as it was and vertex format 7 back to floats.
  EXPECT_EQ(lastBefore(GXHostCall::GXSetNumTevStages, count)->args[0], 1u);
  EXPECT_EQ(lastBefore(GXHostCall::GXSetNumTexGens, count)->args[0], 1u);
  const GXHostEvent* viewport = lastBefore(GXHostCall::GXSetViewport, count);
  float restored[6];
  std::memcpy(restored, viewport->args, sizeof restored);
  EXPECT_EQ(restored[0], 10.0f);
  EXPECT_EQ(restored[2], 300.0f);
  EXPECT_EQ(restored[3], 200.0f);
  const GXHostEvent* format = lastBefore(GXHostCall::GXSetVtxAttrFmt, count);
  EXPECT_EQ(format->args[0], static_cast<u32>(GX_VTXFMT7));
  EXPECT_EQ(format->args[3], static_cast<u32>(GX_F32));
  // The swap tables: 1 red, 2 green, 3 blue spread over the colour.
  const GXHostEvent* swap = lastBefore(GXHostCall::GXSetTevSwapModeTable, count);
  EXPECT_EQ(swap->args[0], static_cast<u32>(GX_TEV_SWAP3));
  EXPECT_EQ(swap->args[1], static_cast<u32>(GX_CH_BLUE));
}

}  // namespace
