#include "engine/core/MemorySystem/kBiasedLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

// Plain counter bumped under the lock, and a detector of two threads inside at once.
struct Guarded {
  kBiasedLock lock;
  long counter = 0;
  std::atomic<int> inside{0};
  std::atomic<bool> broken{false};
  void enter(int times) {
    for (int i = 0; i < times; ++i) {
      const bool held = lock.lock();
      if (inside.fetch_add(1, std::memory_order_relaxed) != 0) broken = true;
      ++counter;
      inside.fetch_sub(1, std::memory_order_relaxed);
      lock.unlock(held);
    }
  }
};

TEST(kBiasedLock, TheOwnerAndOtherThreadsExcludeEachOther) {
  Guarded g;
  g.enter(1);  // this thread owns the bias
  EXPECT_TRUE(g.lock.isBiased());
  std::atomic<bool> go{false};
  std::vector<std::thread> others;
  for (int t = 0; t < 3; ++t)
    others.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      g.enter(400);
    });
  go = true;
  g.enter(200000);  // the owner keeps going while the others come and the bias is dropped
  for (std::thread& t : others) t.join();
  EXPECT_FALSE(g.broken.load());
  EXPECT_EQ(g.counter, 1 + 200000 + 3 * 400);
  EXPECT_FALSE(g.lock.isBiased());
}

TEST(kBiasedLock, OccasionalOtherThreadsKeepTheBiasUntilTheyComeOften) {
  Guarded g;
  g.enter(10);
  for (u32 i = 0; i + 1 < kBiasedLock::UNBIAS_AFTER; ++i) {
    std::thread other([&] { g.enter(1); });
    other.join();
    g.enter(10);
    EXPECT_TRUE(g.lock.isBiased()) << i;
  }
  std::thread last([&] { g.enter(1); });
  last.join();
  EXPECT_FALSE(g.lock.isBiased());
  // Everybody takes the spin flag now, the former owner too.
  std::thread after([&] { g.enter(1000); });
  g.enter(1000);
  after.join();
  EXPECT_FALSE(g.broken.load());
  EXPECT_EQ(g.counter, 10 + 10 * (kBiasedLock::UNBIAS_AFTER - 1) + (kBiasedLock::UNBIAS_AFTER - 1) + 1 + 2000);
}

TEST(kBiasedLock, AHeapSharedBetweenItsOwnerAndOtherThreadsStaysConsistent) {
  static kHeap* const heap = [] {  // heaps live for good: one for every run of this test
    kHeap* h = static_cast<kHeap*>(kMemorySystem::createHeap("BiasedShared", false, false));
    if (h) h->setSystemAllocation(false);  // first use: this thread becomes the owner
    return h;
  }();
  ASSERT_NE(heap, nullptr);
  auto traffic = [](u32 seed, int steps) {
    std::vector<std::pair<u8*, u32>> live;
    for (int i = 0; i < steps; ++i) {
      seed = seed * 1103515245u + 12345u;
      const u32 size = (seed >> 16) % 600 + 1;
      if (live.size() < 50 || (seed & 1)) {
        u8* p = static_cast<u8*>(kMemorySystem::malloc(size, 16, *heap));
        ASSERT_NE(p, nullptr);
        p[0] = static_cast<u8>(size);
        p[size - 1] = static_cast<u8>(size);
        live.push_back({p, size});
      } else {
        auto [p, s] = live[(seed >> 8) % live.size()];
        ASSERT_EQ(p[0], static_cast<u8>(s));
        ASSERT_EQ(p[s - 1], static_cast<u8>(s));
        kMemorySystem::free(p);
        live.erase(std::find(live.begin(), live.end(), std::make_pair(p, s)));
      }
    }
    for (auto [p, s] : live) kMemorySystem::free(p);
  };
  std::vector<std::thread> others;
  for (u32 t = 0; t < 3; ++t) others.emplace_back([&traffic, t] { traffic(100 + t, 3000); });
  traffic(7, 20000);
  for (std::thread& t : others) t.join();
  EXPECT_EQ(heap->getAllocationBytes(), 0);
}

}  // namespace
