#include "engine/core/StandardLibrary/ktInlineArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

u64 inlineArrayMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

std::vector<s32> inlineArrayValues(const ktInlineArray<s32, 2>& a) { return std::vector<s32>(a.begin(), a.end()); }

TEST(ktInlineArray, StaysInlineUpToItsSizeThenGrowsKeepingOrder) {
  ktInlineArray<s32, 2> a;
  const u64 before = inlineArrayMallocs();
  a.add(1);
  a.add(2);
  EXPECT_EQ(inlineArrayMallocs(), before);
  EXPECT_FALSE(a.isOnHeap());
  for (s32 v = 3; v <= 9; ++v) ASSERT_NE(a.add(v), nullptr);
  EXPECT_TRUE(a.isOnHeap());
  EXPECT_EQ(inlineArrayValues(a), (std::vector<s32>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  a.clear();
  EXPECT_TRUE(a.isEmpty());
  EXPECT_FALSE(a.isOnHeap());
  a.add(7);
  EXPECT_EQ(inlineArrayValues(a), (std::vector<s32>{7}));
}

TEST(ktInlineArray, AddingItsOwnElementAsItGrows) {
  // The value passed lives in the storage that growing replaces: inline, then on the heap.
  ktInlineArray<s32, 2> a;
  a.add(5);
  a.add(6);
  a.add(a[0]);
  while (a.getCount() < a.getCapacity()) a.add(0);
  a.add(a[1]);
  ASSERT_EQ(a[2], 5);
  EXPECT_EQ(a[a.getCount() - 1], 6);
}

TEST(ktInlineArray, FindRemoveAndCopyInBothForms) {
  for (s32 count : {2, 6}) {
    SCOPED_TRACE(count);
    ktInlineArray<s32, 2> a;
    for (s32 v = 0; v < count; ++v) a.add(v * 10);
    ktInlineArray<s32, 2> copy(a);
    EXPECT_EQ(inlineArrayValues(copy), inlineArrayValues(a));
    EXPECT_EQ(a.find(10), a.begin() + 1);
    EXPECT_EQ(a.find(11), a.end());
    // A forward loop removing as it goes visits every element once.
    for (s32* it = a.begin(); it != a.end(); ++it)
      if (*it == 0 || *it == 10) it = a.remove(it);
    EXPECT_EQ(a.getCount(), count - 2);
    EXPECT_EQ(a.find(0), a.end());
    EXPECT_EQ(copy.getCount(), count);
    // Assigning over a grown array and over a small one.
    ktInlineArray<s32, 2> small;
    small.add(99);
    copy = small;
    EXPECT_EQ(inlineArrayValues(copy), (std::vector<s32>{99}));
    small = a;
    EXPECT_EQ(inlineArrayValues(small), inlineArrayValues(a));
    copy = copy;
    EXPECT_EQ(inlineArrayValues(copy), (std::vector<s32>{99}));
  }
}

TEST(ktInlineArray, MovedAsRawBytesKeepsItsElements) {
  // ktArray relocates its elements as raw bytes; an inline array inside one must survive it.
  for (s32 count : {2, 5}) {
    SCOPED_TRACE(count);
    alignas(ktInlineArray<s32, 2>) unsigned char from[sizeof(ktInlineArray<s32, 2>)];
    alignas(ktInlineArray<s32, 2>) unsigned char to[sizeof(ktInlineArray<s32, 2>)];
    auto* original = ::new (static_cast<void*>(from)) ktInlineArray<s32, 2>();
    for (s32 v = 0; v < count; ++v) original->add(v + 1);
    std::memcpy(to, from, sizeof(to));
    std::memset(from, 0xAB, sizeof(from));
    auto* moved = reinterpret_cast<ktInlineArray<s32, 2>*>(to);
    ASSERT_EQ(moved->getCount(), count);
    for (s32 v = 0; v < count; ++v) EXPECT_EQ((*moved)[v], v + 1);
    moved->~ktInlineArray();
  }
}

}  // namespace
