#include "engine/core/StandardLibrary/ktArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/MemorySystem/kObject.h"
#include "tests/engine/core/StandardLibrary/Tracked.h"

namespace {

template <int N>
struct Bytes {
  char b[N];
};

TEST(kArrayGetNextBufferSize, GrowthSequences) {
  struct Case {
    s32 elementSize;
    std::vector<s32> sequence;
  };
  const Case cases[] = {
      {4, {0, 4, 8, 12, 18, 27, 40}},
      {1, {0, 16, 32, 48, 72}},
      {16, {0, 1, 2, 4, 7, 11, 17, 26}},
      {8, {0, 2, 4, 6, 9, 13}},
      {9, {0, 1, 2, 4, 7}},  // 9 bytes and more: half again plus one
      {12, {0, 1, 2, 4, 7, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elementSize);
    for (size_t i = 1; i < c.sequence.size(); ++i)
      EXPECT_EQ(kArrayGetNextBufferSize(c.sequence[i - 1], c.elementSize), c.sequence[i]);
  }
}

TEST(ktArray, CapacityFollowsTheGrowthRule) {
  ktArray<s32> a;
  EXPECT_EQ(a.getRaw(), nullptr);
  EXPECT_EQ(a.getCapacity(), 0);
  std::vector<s32> capacities;
  for (s32 i = 0; i < 41; ++i) {
    a.add(i);
    if (capacities.empty() || capacities.back() != a.getCapacity()) capacities.push_back(a.getCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<s32>{4, 8, 12, 18, 27, 40, 60}));
  for (s32 i = 0; i < 41; ++i) EXPECT_EQ(a[i], i);

  ktArray<Bytes<16>> wide;
  capacities.clear();
  for (int i = 0; i < 20; ++i) {
    wide.add(Bytes<16>{});
    if (capacities.empty() || capacities.back() != wide.getCapacity()) capacities.push_back(wide.getCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<s32>{1, 2, 4, 7, 11, 17, 26}));
}

TEST(ktArray, FifthAddOfFourByteElementsGrowsToEight) {
  ktArray<s32> a;
  a.add(1);
  EXPECT_EQ(a.getCapacity(), 4);
  for (s32 i = 0; i < 3; ++i) a.add(i);
  EXPECT_EQ(a.getCapacity(), 4);
  a.add(5);
  EXPECT_EQ(a.getCapacity(), 8);
  EXPECT_EQ(a.getCount(), 5);
}

TEST(ktArray, GrowingRelocatesWithoutCopies) {
  Tracked::reset();
  {
    ktArray<Tracked> a;
    for (int i = 0; i < 10; ++i) a.add(Tracked(i));
    EXPECT_EQ(Tracked::s_copies, 10);  // one copy per add, none per growth
    EXPECT_EQ(Tracked::s_live, 10);
    Tracked::s_destroyed.clear();
  }
  EXPECT_EQ(Tracked::s_live, 0);
  EXPECT_EQ(Tracked::s_destroyed, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));  // last first
}

TEST(ktArray, AddingAnElementOfItsOwnWhileGrowing) {
  Tracked::reset();
  ktArray<Tracked> a;
  for (int i = 0; i < 4; ++i) a.add(Tracked(i));
  ASSERT_EQ(a.getCount(), a.getCapacity());
  a.add(a[2]);
  EXPECT_EQ(a[4].value, 2);
  a.insertAt(0, a[3]);  // inserting a copy of an element that moves
  EXPECT_EQ(a[0].value, 3);
  EXPECT_EQ(a[4].value, 3);
}

TEST(ktArray, InsertAndRemoveMoveTheTail) {
  ktArray<s32> a;
  for (s32 v : {1, 2, 4, 5}) a.add(v);
  EXPECT_EQ(*a.insert(a.begin() + 2, 3), 3);
  a.insertAt(0, 0);
  a.insertAt(a.getCount(), 6);
  EXPECT_EQ(a.insertAt(99, 1), nullptr);
  ASSERT_EQ(a.getCount(), 7);
  for (s32 i = 0; i < 7; ++i) EXPECT_EQ(a[i], i);

  // Removing while walking forwards: the returned position makes the loop go on.
  for (s32* it = a.begin(); it != a.end(); ++it)
    if (*it % 2 == 1) it = a.remove(it);
  EXPECT_EQ(a.getCount(), 4);
  for (s32 i = 0; i < 4; ++i) EXPECT_EQ(a[i], i * 2);
  EXPECT_EQ(a.getCapacity(), 8);  // storage never shrinks
}

TEST(ktArray, RemovingTheOnlyElementYieldsThePositionBeforeBegin) {
  ktArray<s32> a;
  a.add(42);
  s32* before = a.remove(a.begin());
  EXPECT_EQ(a.getCount(), 0);
  EXPECT_EQ(before + 1, a.begin());
  EXPECT_EQ(a.begin(), a.end());
  EXPECT_NE(a.getRaw(), nullptr);
}

TEST(ktArray, AssignmentCopiesExactly) {
  Tracked::reset();
  ktArray<Tracked> source;
  for (int i = 0; i < 5; ++i) source.add(Tracked(i));
  ktArray<Tracked> copy;
  copy.add(Tracked(99));
  Tracked::s_destroyed.clear();
  copy = source;
  EXPECT_EQ(copy.getCount(), 5);
  EXPECT_EQ(copy.getCapacity(), 5);
  EXPECT_EQ(Tracked::s_destroyed, (std::vector<int>{99}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(copy[i].value, i);
  ktArray<Tracked> constructed(source);
  EXPECT_EQ(constructed.getCapacity(), 5);

  ktArray<Tracked> empty;
  copy = empty;
  EXPECT_EQ(copy.getCount(), 0);
  EXPECT_EQ(copy.getCapacity(), 0);
  EXPECT_EQ(copy.getRaw(), nullptr);
  copy = copy;
  EXPECT_EQ(copy.getCount(), 0);
}

TEST(ktArray, ReserveExpandCountAndSetCount) {
  Tracked::reset();
  ktArray<Tracked> a;
  EXPECT_TRUE(a.reserve(10));
  EXPECT_EQ(a.getCapacity(), 10);
  EXPECT_TRUE(a.reserve(3));  // never shrinks
  EXPECT_EQ(a.getCapacity(), 10);
  EXPECT_TRUE(a.setCount(12));  // grows to exactly 12, default-constructed
  EXPECT_EQ(a.getCapacity(), 12);
  EXPECT_EQ(a.getCount(), 12);
  EXPECT_EQ(a[11].value, -1);
  EXPECT_EQ(Tracked::s_live, 12);
  for (int i = 0; i < 12; ++i) a[i].value = i;
  Tracked::s_destroyed.clear();
  EXPECT_TRUE(a.setCount(9));  // destroys from the last down to index 9
  EXPECT_EQ(Tracked::s_destroyed, (std::vector<int>{11, 10, 9}));
  EXPECT_EQ(a.getCount(), 9);
  EXPECT_EQ(a.getCapacity(), 12);
  EXPECT_TRUE(a.expandCount(20));  // storage only
  EXPECT_EQ(a.getCount(), 9);
  EXPECT_EQ(a.getCapacity(), 20);
  EXPECT_FALSE(a.expandCount(-1));
  EXPECT_FALSE(a.reserve(0x7FFFFFFF));  // memory cannot be had: unchanged
  EXPECT_EQ(a.getCapacity(), 20);
  EXPECT_EQ(a[8].value, 8);
  a.clear();
  EXPECT_EQ(a.getCapacity(), 0);
  EXPECT_EQ(Tracked::s_live, 0);
}

TEST(ktArray, FindScansForTheFirstEqualElement) {
  ktArray<s32> a;
  for (s32 v : {5, 7, 5, 9}) a.add(v);
  EXPECT_EQ(a.find(5), a.begin());
  EXPECT_EQ(a.find(9), a.begin() + 3);
  EXPECT_EQ(a.find(1), a.end());
  const ktArray<s32>& c = a;
  EXPECT_EQ(c.find(7), c.begin() + 1);
}

struct Holder : kObject {
  ktArray<s32> items;
};

TEST(ktArray, StorageComesFromTheHeapHoldingTheArray) {
  kABCHeap* heap = kMemorySystem::createHeap("ArrayHolderHeap", false, false);
  Holder* holder = new (*heap) Holder;
  for (s32 i = 0; i < 100; ++i) holder->items.add(i);
  EXPECT_EQ(&kMemorySystem::whatHeap(holder->items.getRaw()), heap);
  ktArray<s32> onStack;
  onStack.add(1);
  EXPECT_EQ(&kMemorySystem::whatHeap(onStack.getRaw()), &kMemorySystem::getDefaultHeap());
  onStack = holder->items;  // the copy lives in the target's heap
  EXPECT_EQ(&kMemorySystem::whatHeap(onStack.getRaw()), &kMemorySystem::getDefaultHeap());
  delete holder;
  EXPECT_EQ(heap->getAllocationBytes(), 0);
}

}  // namespace
