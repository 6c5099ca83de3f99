#include "engine/core/StandardLibrary/ktLitePool.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/StandardLibrary/ktSmallAllocator.h"
#include "tests/engine/core/StandardLibrary/Tracked.h"

namespace {

struct Item {
  u32 a, b, c, d;
};

TEST(ktLitePool, ReleasedItemsAreReusedLastFirst) {
  ktLitePool<Item, 16> pool;
  std::vector<Item*> items;
  for (u32 i = 0; i < 10; ++i) items.push_back(static_cast<Item*>(pool.tallocRaw()));
  for (u32 i = 1; i < 10; ++i)
    EXPECT_EQ(reinterpret_cast<u8*>(items[i]) - reinterpret_cast<u8*>(items[0]), static_cast<long>(i * sizeof(Item)));
  pool.treleaseRaw(items[3]);
  pool.treleaseRaw(items[7]);
  EXPECT_EQ(pool.tallocRaw(), items[7]);
  EXPECT_EQ(pool.tallocRaw(), items[3]);
  for (Item* item : items) pool.treleaseRaw(item);
  EXPECT_FALSE(pool.getPool().hasBlocks());
}

TEST(ktLitePool, LastReleaseFreesTheBlock) {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  const s32 base = heap.getAllocationBytes();
  ktLitePool<Item, 4> pool;
  Item* a = static_cast<Item*>(pool.tallocRaw());
  kLitePool::tBlock* firstBlock = pool.getPool().getHead();
  EXPECT_GT(heap.getAllocationBytes(), base);
  pool.treleaseRaw(a);
  EXPECT_EQ(pool.getPool().getHead(), nullptr);
  EXPECT_EQ(heap.getAllocationBytes(), base);
  Item* b = static_cast<Item*>(pool.tallocRaw());  // a fresh block
  EXPECT_NE(pool.getPool().getHead(), nullptr);
  (void)firstBlock;
  pool.treleaseRaw(b);
}

TEST(ktLitePool, FullBlocksAreSkippedAndNewOnesGoToTheFront) {
  ktLitePool<Item, 2> pool;
  Item* a = static_cast<Item*>(pool.tallocRaw());
  Item* b = static_cast<Item*>(pool.tallocRaw());
  kLitePool::tBlock* first = pool.getPool().getHead();
  EXPECT_EQ(first->m_freeIndex, kLitePool::FULL);
  EXPECT_EQ(first->m_inUse, 2);
  Item* c = static_cast<Item*>(pool.tallocRaw());
  kLitePool::tBlock* second = pool.getPool().getHead();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->m_pNext, first);
  pool.treleaseRaw(a);  // the older block has room again and is found by the walk
  EXPECT_EQ(first->m_freeIndex, 0);
  Item* d = static_cast<Item*>(pool.tallocRaw());
  EXPECT_EQ(d, c + 1);  // the head block still had a free item
  Item* e = static_cast<Item*>(pool.tallocRaw());
  EXPECT_EQ(e, a);
  for (Item* item : {b, c, d, e}) pool.treleaseRaw(item);
  EXPECT_FALSE(pool.getPool().hasBlocks());
}

TEST(ktLitePool, TypedItemsAreCopiedAndDestroyed) {
  Tracked::reset();
  ktLitePool<Tracked, 8> pool;
  Tracked* t = pool.talloc(Tracked(4));
  EXPECT_EQ(t->value, 4);
  EXPECT_EQ(Tracked::s_live, 1);
  pool.trelease(t);
  EXPECT_EQ(Tracked::s_live, 0);
  pool.trelease(nullptr);
}

TEST(ktLitePool, ForeignItemsAreIgnored) {
  ktLitePool<Item, 4> pool;
  Item* a = static_cast<Item*>(pool.tallocRaw());
  Item stray;
  pool.treleaseRaw(&stray);
  EXPECT_EQ(pool.getPool().getHead()->m_inUse, 1);
  pool.treleaseRaw(a);
}

TEST(kLitePool, UntypedCallsWithAMutex) {
  kMutex mutex;
  kLitePool pool;
  const u32 header = sizeof(kLitePool::tBlock);
  void* a = pool.talloc(nullptr, 4, 8, header, header + 32, 16, &mutex, nullptr);
  void* b = pool.talloc(nullptr, 4, 8, header, header + 32, 16, &mutex, nullptr);
  EXPECT_EQ(static_cast<u8*>(b) - static_cast<u8*>(a), 8);
  pool.trelease(a, 8, header, header + 32, &mutex, nullptr);
  pool.trelease(b, 8, header, header + 32, &mutex, nullptr);
  EXPECT_FALSE(pool.hasBlocks());
  EXPECT_EQ(pool.talloc(nullptr, 0, 8, header, header, 16, nullptr, nullptr), nullptr);
}

TEST(ktSmallAllocator, SizeClassesHoldRoundedItems) {
  typedef ktSmallAllocator<char, 24, 32, 2> tText;
  EXPECT_EQ(tText::itemSize(1), 2u);
  EXPECT_EQ(tText::itemSize(3), 4u);
  EXPECT_EQ(tText::itemSize(24), 24u);
  tText texts;
  char* three = texts.alloc(3);
  ASSERT_NE(three, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(three[i], 0);  // zeroed, rounding byte too
  char* other = texts.alloc(3);
  EXPECT_EQ(other - three, 4);
  EXPECT_EQ(texts.alloc(0), nullptr);
  EXPECT_EQ(texts.alloc(25), nullptr);
  texts.release(three, 3);
  EXPECT_EQ(texts.alloc(3), three);  // last released first
  // The entry table reaches each class's pool.
  char* viaEntry = (texts.*texts.getPoolFunc(4))(nullptr);
  EXPECT_NE(viaEntry, nullptr);
  (texts.*texts.getPoolFunc(4))(viaEntry);
  texts.release(three, 3);
  texts.release(other, 3);
  EXPECT_FALSE(texts.getPool(2)->hasBlocks());
}

TEST(ktSmallAllocator, ElementsAreConstructedAndDestroyed) {
  Tracked::reset();
  {
    ktSmallAllocator<Tracked, 4, 8, 4> elements;
    Tracked* three = elements.alloc(3);
    EXPECT_EQ(Tracked::s_live, 3);
    EXPECT_EQ(three[2].value, -1);
    elements.release(three, 3);
    EXPECT_EQ(Tracked::s_live, 0);
  }
  EXPECT_EQ(Tracked::s_live, 0);
}

TEST(ktSmallAllocator, PoolObjectsLiveInTheHeapHoldingTheAllocator) {
  kABCHeap* heap = kMemorySystem::createHeap("SmallAllocatorHeap", false, false);
  void* mem = kMemorySystem::malloc(sizeof(ktSmallAllocator<char, 24, 32, 2>), 16, *heap);
  auto* texts = new (mem) ktSmallAllocator<char, 24, 32, 2>;
  EXPECT_EQ(&kMemorySystem::whatHeap(texts->getPool(0)), heap);
  char* t = texts->alloc(10);
  EXPECT_EQ(&kMemorySystem::whatHeap(t), heap);
  texts->release(t, 10);
  texts->~ktSmallAllocator();
  kMemorySystem::free(mem);
  EXPECT_EQ(heap->getAllocationBytes(), 0);
}

}  // namespace
