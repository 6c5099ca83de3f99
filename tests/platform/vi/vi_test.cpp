#include <gtest/gtest.h>

#include <vector>

#include "platform/vi/vi.h"

namespace {

std::vector<int> g_events;
void preRetrace(u32 count) { g_events.push_back(static_cast<int>(count) * 10 + 1); }
void postRetrace(u32 count) { g_events.push_back(static_cast<int>(count) * 10 + 2); }

TEST(VIRetrace, WaitAdvancesTheCountAndRunsBothCallbacksInOrder) {
  VIHostReset();
  g_events.clear();
  EXPECT_EQ(VISetPreRetraceCallback(&preRetrace), nullptr);
  EXPECT_EQ(VISetPostRetraceCallback(&postRetrace), nullptr);
  VIWaitForRetrace();
  VIWaitForRetrace();
  EXPECT_EQ(VIGetRetraceCount(), 2u);
  EXPECT_EQ(g_events, (std::vector<int>{11, 12, 21, 22}));
  EXPECT_EQ(VISetPreRetraceCallback(nullptr), &preRetrace);
  EXPECT_EQ(VISetPostRetraceCallback(nullptr), &postRetrace);
  VIWaitForRetrace();
  EXPECT_EQ(g_events.size(), 4u);
}

TEST(VIRetrace, BlackTakesEffectAtTheFlush) {
  VIHostReset();
  VISetBlack(TRUE);
  EXPECT_FALSE(VIHostIsBlack());
  VIFlush();
  EXPECT_TRUE(VIHostIsBlack());
  VISetBlack(FALSE);
  VIFlush();
  EXPECT_FALSE(VIHostIsBlack());
}

TEST(VIRetrace, TvFormatIsSettableAndFieldsAlternate) {
  VIHostReset();
  EXPECT_EQ(VIGetTvFormat(), static_cast<u32>(VI_NTSC));
  VIHostSetTvFormat(VI_EURGB60);
  EXPECT_EQ(VIGetTvFormat(), static_cast<u32>(VI_EURGB60));
  const u32 field = VIGetNextField();
  VIWaitForRetrace();
  EXPECT_NE(VIGetNextField(), field);
  VIHostReset();
}

}  // namespace
