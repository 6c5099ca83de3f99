#include "engine/core/StandardLibrary/ktBuffer.h"

#include <gtest/gtest.h>

#include "engine/core/StandardLibrary/ktFixedArray.h"

namespace {

TEST(ktBuffer, StorageAlwaysHoldsExactlyTheCount) {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  const s32 base = heap.getAllocationBytes();
  ktBuffer<s32> b;
  EXPECT_EQ(b.getRaw(), nullptr);
  for (s32 i = 0; i < 5; ++i) EXPECT_TRUE(b.add(i * 10));
  EXPECT_EQ(b.getCount(), 5u);
  EXPECT_EQ(kMemorySystem::getBlockSize(b.getRaw()) >= 20u, true);
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(b[i], static_cast<s32>(i * 10));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.getRaw()) % 16, 0u);

  // A smaller count keeps the leading elements.
  EXPECT_TRUE(b.expandCount(3));
  EXPECT_EQ(b.getCount(), 3u);
  EXPECT_EQ(b[2], 20);
  EXPECT_TRUE(b.setCount(6, 7));
  EXPECT_EQ(b[2], 20);
  EXPECT_EQ(b[3], 7);
  EXPECT_EQ(b[5], 7);
  EXPECT_EQ(*b.newAt(1, 11), 11);
  EXPECT_EQ(b.newAt(6, 1), nullptr);
  // A count of 0 frees the storage.
  EXPECT_TRUE(b.expandCount(0));
  EXPECT_EQ(b.getRaw(), nullptr);
  EXPECT_EQ(b.getCount(), 0u);
  EXPECT_EQ(heap.getAllocationBytes(), base);
}

TEST(ktBuffer, FailedGrowthLeavesTheBufferAlone) {
  ktBuffer<s32> b(4);
  b[0] = 1;
  EXPECT_FALSE(b.expandCount(0x7FFFFFFF));
  EXPECT_EQ(b.getCount(), 4u);
  EXPECT_EQ(b[0], 1);
}

TEST(ktBuffer, FromAnArrayAndAddingItsOwnElement) {
  ktArray<s32> a;
  for (s32 i = 0; i < 4; ++i) a.add(i);
  ktBuffer<s32> b(a);
  ASSERT_EQ(b.getCount(), 4u);
  EXPECT_EQ(b[3], 3);
  EXPECT_TRUE(b.add(b[1]));
  EXPECT_EQ(b[4], 1);
  ktBuffer<s32> empty(0);
  EXPECT_EQ(empty.getRaw(), nullptr);
}

TEST(ktFixedArray, InlineElements) {
  ktFixedArray<float, 9> gains{};
  EXPECT_EQ(sizeof(gains), 9 * sizeof(float));
  EXPECT_EQ(gains.getCount(), 9u);
  gains[8] = 2.0f;
  float sum = 0;
  for (float g : gains) sum += g;
  EXPECT_EQ(sum, 2.0f);
}

}  // namespace
