// The rasteriser's worker threads when the system will not start them: the draws fall back to
// the calling thread, the same pixels, with one report however many draws follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace bands_test {

constexpr u32 kFifoSize = 0x40000;
constexpr u32 kNoLimit = ~0u;
const char kReport[] = "the rasteriser's worker threads did not start";

struct AlignedFree {
  void operator()(void* p) const { std::free(p); }
};

u32 occurrences(const std::string& text, const char* what) {
  u32 n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class BandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OSHostResetInterrupts();
    GXHostReset();
    VIHostReset();
    VIHostSetPacing(FALSE);
    m_fifo.reset(static_cast<u8*>(std::aligned_alloc(32, kFifoSize)));
  }
  void TearDown() override {
    GXHostSetWorkerStartLimit(kNoLimit);
    GXHostSetThreads(0);
    GXHostReset();
    VIHostReset();
  }

  // Overlapping depth-tested triangles of shaded colour over most of the frame: big enough to
  // be split into bands on several threads.
  std::vector<u32> drawScene() {
    GXHostReset();
    EXPECT_NE(GXInit(m_fifo.get(), kFifoSize), nullptr);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    const f32 ortho[4][4] = {{2.0f / 640, 0, 0, -1}, {0, -2.0f / 480, 0, 1}, {0, 0, -1, -1}, {0, 0, 0, 1}};
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    const f32 identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    u32 seed = 77;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto coordinate = [&](f32 range) { return static_cast<f32>(next() >> 8) / 16777216.0f * (range + 200) - 100; };
    constexpr u16 kVertices = 3 * 40;
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, kVertices);
    for (u32 i = 0; i < kVertices; ++i) {
      GXPosition3f32(coordinate(640), coordinate(480), -static_cast<f32>(next() >> 8) / 16777216.0f);
      GXColor1u32(next() | 0xFF);
    }
    GXEnd();
    GXDrawDone();
    std::vector<u32> frame(GX_HOST_EFB_WIDTH * 480);
    for (u32 y = 0; y < 480; ++y)
      for (u32 x = 0; x < GX_HOST_EFB_WIDTH; ++x) frame[y * GX_HOST_EFB_WIDTH + x] = GXHostGetEfbPixel(x, y);
    return frame;
  }

  std::unique_ptr<u8, AlignedFree> m_fifo;
};

// No worker starts, or some start and a later one does not: each frame is the one thread's
// picture, and the fallback is reported once for all the frames drawn.
TEST_F(BandsTest, WorkersThatDoNotStartLeaveTheDrawingToTheCallingThreadWithOneReport) {
  GXHostSetThreads(1);
  const std::vector<u32> alone = drawScene();
  ASSERT_GT(std::count_if(alone.begin(), alone.end(), [](u32 c) { return c != 0x000000FFu; }), 100000) << "little drawn";
  struct Case {
    const char* name;
    u32 workersThatStart;
  } const cases[] = {{"no worker starts", 0}, {"the fourth worker does not start", 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GXHostSetWorkerStartLimit(k.workersThatStart);
    GXHostSetThreads(8);
    ::testing::internal::CaptureStderr();
    std::vector<std::vector<u32>> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(drawScene());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(said, kReport), 1u) << said;
    for (const std::vector<u32>& frame : frames) EXPECT_TRUE(frame == alone) << "other pixels than one thread's";
  }
  // Once threads start again, a new ask has them draw: the same pixels and no report.
  GXHostSetWorkerStartLimit(kNoLimit);
  GXHostSetThreads(8);
  ::testing::internal::CaptureStderr();
  const std::vector<u32> banded = drawScene();
  EXPECT_EQ(occurrences(::testing::internal::GetCapturedStderr(), kReport), 0u);
  EXPECT_TRUE(banded == alone) << "8 threads drew other pixels than 1";
}

}  // namespace bands_test
