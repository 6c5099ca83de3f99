#include "engine/core/StandardLibrary/ktHashMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/kEmptyType.h"
#include "tests/engine/core/StandardLibrary/Tracked.h"

namespace {

typedef ktHashMap<s32, s32, 1> tOrdered;
typedef ktHashMap<s32, s32, 0> tUnordered;

std::vector<s32> keysOf(const tOrdered& map) {
  std::vector<s32> keys;
  for (tOrdered::iterator it = map.begin(); it != map.end(); ++it) keys.push_back(it->key());
  return keys;
}

TEST(ktHashMap, FirstInsertionWins) {
  tOrdered map;
  tOrdered::iterator first = map.insert(5, 50);
  tOrdered::iterator again = map.insert(5, 99);
  EXPECT_EQ(first, again);
  EXPECT_EQ(again->data(), 50);
  EXPECT_EQ(map.getCount(), 1);
}

TEST(ktHashMap, OrderedMapsIterateInInsertionOrder) {
  tOrdered map;
  // 3, 34 and 65 share bucket 3 of 31.
  for (s32 key : {65, 3, 100, 34, 7}) map.insert(key, key);
  EXPECT_EQ(keysOf(map), (std::vector<s32>{65, 3, 100, 34, 7}));
  std::vector<s32> newestFirst;
  for (tOrdered::reverse_iterator it = map.rbegin(); it != map.rend(); ++it) newestFirst.push_back((*it).key());
  EXPECT_EQ(newestFirst, (std::vector<s32>{7, 34, 100, 3, 65}));

  map.remove(map.find(3));  // from the middle of a shared chain and of the list
  EXPECT_EQ(keysOf(map), (std::vector<s32>{65, 100, 34, 7}));
  EXPECT_TRUE(map.exists(65));
  EXPECT_TRUE(map.exists(34));
  EXPECT_FALSE(map.exists(3));
  map.remove(map.find(65));
  map.remove(map.find(7));
  EXPECT_EQ(keysOf(map), (std::vector<s32>{100, 34}));
  map.insert(3, 3);
  EXPECT_EQ(keysOf(map), (std::vector<s32>{100, 34, 3}));
  EXPECT_EQ(map.getCount(), 3);
  map.remove(map.end());  // nothing
  EXPECT_EQ(map.getCount(), 3);
}

TEST(ktHashMap, UnorderedMapsLookUp) {
  tUnordered map;
  for (s32 key = 0; key < 200; ++key) map.insert(key, key * 3);
  EXPECT_EQ(map.getCount(), 200);
  for (s32 key = 0; key < 200; ++key) ASSERT_EQ(map.find(key)->data(), key * 3);
  EXPECT_EQ(map.find(200), map.end());
  for (s32 key = 0; key < 200; key += 2) map.remove(map.find(key));
  EXPECT_EQ(map.getCount(), 100);
  for (s32 key = 0; key < 200; ++key) ASSERT_EQ(map.exists(key), key % 2 == 1);
  EXPECT_EQ(tUnordered::bucketOf(62), 0u);
}

TEST(ktHashMap, IndexingAndGetInsertDefaults) {
  tOrdered map;
  EXPECT_EQ(map[9].data(), 0);
  map[9].data() = 90;
  EXPECT_EQ(map.get(9), 90);
  map.get(10) = 100;
  EXPECT_EQ(map.find(10)->data(), 100);
  EXPECT_EQ(map.getCount(), 2);
}

TEST(ktHashMap, PointerKeysHashToTheirValue) {
  int objects[4];
  ktHashMap<int*, kEmptyType, 1> set;
  for (int& o : objects) set.insert(&o, kEmptyType());
  EXPECT_TRUE(set.exists(&objects[2]));
  EXPECT_EQ(ktGenHash<int*>::hash(&objects[1]), static_cast<u32>(reinterpret_cast<uintptr_t>(&objects[1])));
  set.remove(set.find(&objects[2]));
  EXPECT_FALSE(set.exists(&objects[2]));
}

struct MapHolder : kObject {
  ktHashMap<s32, Tracked, 1, 31, 4> map;
};

TEST(ktHashMap, NodesComeFromAPoolInTheHeapHoldingTheMap) {
  Tracked::reset();
  kABCHeap* heap = kMemorySystem::createHeap("HashMapHolderHeap", false, false);
  MapHolder* holder = new (*heap) MapHolder;
  const s32 base = heap->getAllocationBytes();
  for (s32 key = 0; key < 10; ++key) holder->map.insert(key, Tracked(key));
  EXPECT_EQ(&kMemorySystem::whatHeap(&*holder->map.find(3)), heap);
  EXPECT_GT(heap->getAllocationBytes(), base);
  EXPECT_EQ(Tracked::s_live, 10);
  for (s32 key = 0; key < 10; ++key) holder->map.remove(holder->map.find(key));
  EXPECT_EQ(Tracked::s_live, 0);
  EXPECT_EQ(heap->getAllocationBytes(), base);  // empty pool blocks went back
  for (s32 key = 0; key < 10; ++key) holder->map.insert(key, Tracked(key));
  delete holder;  // the destructor returns every node
  EXPECT_EQ(Tracked::s_live, 0);
  EXPECT_EQ(heap->getAllocationBytes(), 0);
}

TEST(ktHashMap, ClearEmptiesTheMap) {
  tOrdered map;
  for (s32 key = 0; key < 50; ++key) map.insert(key, key);
  map.clear();
  EXPECT_EQ(map.getCount(), 0);
  EXPECT_EQ(map.begin(), map.end());
  map.insert(1, 1);
  EXPECT_EQ(keysOf(map), (std::vector<s32>{1}));
}

}  // namespace
