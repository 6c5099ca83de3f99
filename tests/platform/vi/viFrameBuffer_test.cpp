#include <gtest/gtest.h>

#include <vector>

#include "platform/os/os.h"
#include "platform/vi/vi.h"

namespace {

u8 g_buffers[2][16];
std::vector<const void*> g_seenByPost;

// As the frame cycle does: the pre-retrace callback picks the next buffer and flushes, so
// the swap happens at this very retrace.
void preRetraceSwap(u32 count) {
  VISetNextFrameBuffer(g_buffers[count & 1]);
  VIFlush();
}
void postRetraceSee(u32) { g_seenByPost.push_back(VIGetCurrentFrameBuffer()); }

TEST(VIFrameBuffers, TheNextBufferIsShownFromTheRetraceAfterTheFlush) {
  VIHostReset();
  VIHostSetPacing(FALSE);
  EXPECT_EQ(VIGetCurrentFrameBuffer(), nullptr);
  VISetNextFrameBuffer(g_buffers[0]);
  VIWaitForRetrace();
  EXPECT_EQ(VIGetCurrentFrameBuffer(), nullptr);  // not flushed
  VIFlush();
  EXPECT_EQ(VIGetCurrentFrameBuffer(), nullptr);  // flushed, not yet retraced
  VIWaitForRetrace();
  EXPECT_EQ(VIGetCurrentFrameBuffer(), g_buffers[0]);
  EXPECT_EQ(VIHostGetDisplayedFrame().frameBuffer, g_buffers[0]);

  g_seenByPost.clear();
  VISetPreRetraceCallback(&preRetraceSwap);
  VISetPostRetraceCallback(&postRetraceSee);
  VIWaitForRetrace();  // retrace 3
  VIWaitForRetrace();  // retrace 4
  EXPECT_EQ(g_seenByPost, (std::vector<const void*>{g_buffers[1], g_buffers[0]}));
  VIHostReset();
}

TEST(VIFrameBuffers, RetracesWhileInterruptsAreDisabledCountAtOnceAndCallBackLater) {
  VIHostReset();
  VIHostSetPacing(FALSE);
  g_seenByPost.clear();
  VISetPostRetraceCallback(&postRetraceSee);
  const BOOL level = OSDisableInterrupts();
  VIWaitForRetrace();
  VIWaitForRetrace();
  EXPECT_EQ(VIGetRetraceCount(), 2u);
  EXPECT_TRUE(g_seenByPost.empty());
  OSRestoreInterrupts(level);
  EXPECT_EQ(g_seenByPost.size(), 2u);
  VIHostReset();
}

TEST(VIFrameBuffers, ConfigureTakesTheModesScanAndTheHostSetsCableAndScan) {
  VIHostReset();
  EXPECT_EQ(VIGetDTVStatus(), 0u);
  VIHostSetDTVStatus(1);
  EXPECT_EQ(VIGetDTVStatus(), 1u);
  VIHostSetScanMode(2);
  EXPECT_EQ(VIGetScanMode(), 2u);
  VIConfigure(&GXPal528IntDf);
  EXPECT_EQ(VIGetScanMode(), 0u);
  EXPECT_EQ(VIGetTvFormat(), static_cast<u32>(VI_PAL));
  const VIHostFrame frame = VIHostGetDisplayedFrame();
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.lines, 528);
  VIHostReset();
}

}  // namespace
