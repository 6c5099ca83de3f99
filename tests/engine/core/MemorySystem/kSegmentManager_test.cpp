#include "engine/core/MemorySystem/kSegmentManager.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/engine/core/MemorySystem/FakeOSMemory.h"

namespace {

kHeap* fakeOwner(uintptr_t n) { return reinterpret_cast<kHeap*>(n * 64); }

struct Segments : ::testing::Test {
  Segments() { EXPECT_TRUE(segments.initialise(os)); }
  FakeOSMemory os;
  kSegmentManager segments;
};

TEST(kSegmentManagerLayout, PageEntriesCoverEveryPageTheRangeTouches) {
  const std::pair<u32, u32> cases[] = {{1, 2}, {4095, 2}, {4096, 2}, {4097, 3}, {8192, 3}, {65536, 17}};
  for (auto [size, entries] : cases) EXPECT_EQ(kSegmentManager::pageEntryCount(size), entries) << size;
  // Exactly 4096 x k bytes still get k + 1 entries.
  for (u32 k = 1; k <= 8; ++k) EXPECT_EQ(kSegmentManager::pageEntryCount(4096 * k), k + 1);
}

TEST_F(Segments, HeaderLayoutAndOwnership) {
  s32 size = 10000;
  u8* first = static_cast<u8*>(segments.allocSegment(size, fakeOwner(1)));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(size, 10000);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) & 15, 0u);
  kSegmentManager::tSegmentHeader* h = kSegmentManager::headerOf(first);
  EXPECT_EQ(h->m_tag, kSegmentManager::TAG);
  EXPECT_EQ(h->m_pOwner, fakeOwner(1));
  EXPECT_EQ(h->m_pFirst, first);
  EXPECT_EQ(h->m_pEnd, first + 10000);
  EXPECT_EQ(h->m_arena, 1u);  // the highest arena first
  EXPECT_EQ(u64(h->m_total), kSegmentManager::rawSize(10000));
  EXPECT_EQ(os.lastSize, h->m_total);
  EXPECT_EQ(segments.getCommittedBytes(), h->m_total);

  EXPECT_EQ(segments.whatHeap(first), fakeOwner(1));
  EXPECT_EQ(segments.whatHeap(first + 5000), fakeOwner(1));
  EXPECT_EQ(segments.whatHeap(first + 9999), fakeOwner(1));
  EXPECT_EQ(segments.whatHeap(first + 10000), nullptr);
  EXPECT_EQ(segments.whatHeap(first - 1), nullptr);  // the back pointer is not usable space
  int onStack = 0;
  EXPECT_EQ(segments.whatHeap(&onStack), nullptr);

  s32 freed = 0;
  segments.freeSegment(first, freed);
  EXPECT_EQ(freed, 10000);
  EXPECT_EQ(segments.getCommittedBytes(), 0u);
  EXPECT_EQ(segments.getCommittedPeak(), u32(kSegmentManager::rawSize(10000)));
  EXPECT_EQ(os.liveBlocks(), 1u);
}

TEST_F(Segments, ArenasAreTriedFromTheLastDown) {
  os.clearRequests();
  os.failArena(1, true);
  s32 size = 4096;
  void* first = segments.allocSegment(size, fakeOwner(2));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(os.requests(), (std::vector<u32>{1, 0}));
  EXPECT_EQ(kSegmentManager::headerOf(first)->m_arena, 0u);
  os.failArena(0, true);
  s32 more = 4096;
  EXPECT_EQ(segments.allocSegment(more, fakeOwner(2)), nullptr);
  s32 freed = 0;
  segments.freeSegment(first, freed);
}

TEST_F(Segments, AddressesThirtyTwoMegabytesApartShareABucket) {
  const size_t span = (32u << 20) + (1u << 20);
  void* region = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  u8* base = static_cast<u8*>(region);
  s32 sizeA = 20000, sizeB = 20000;
  os.placeNext(base);
  u8* a = static_cast<u8*>(segments.allocSegment(sizeA, fakeOwner(3)));
  os.placeNext(base + (32u << 20));
  u8* b = static_cast<u8*>(segments.allocSegment(sizeB, fakeOwner(4)));
  ASSERT_EQ(b - a, 32 << 20);
  EXPECT_EQ(kSegmentManager::bucketOf(a), kSegmentManager::bucketOf(b));
  for (u32 offset : {0u, 4095u, 4096u, 12345u, 19999u}) {
    EXPECT_EQ(segments.whatHeap(a + offset), fakeOwner(3)) << offset;
    EXPECT_EQ(segments.whatHeap(b + offset), fakeOwner(4)) << offset;
  }
  EXPECT_EQ(segments.whatHeap(a + 20000), nullptr);
  // Unlink in the middle of shared chains.
  kSegmentManager::tSegmentHeader* ha = kSegmentManager::headerOf(a);
  ha->m_arena = 0;  // placed blocks are not the fake's to free
  s32 freed = 0;
  segments.freeSegment(a, freed);
  EXPECT_EQ(segments.whatHeap(a + 100), nullptr);
  EXPECT_EQ(segments.whatHeap(b + 100), fakeOwner(4));
  segments.freeSegment(b, freed);
  EXPECT_EQ(segments.whatHeap(b + 100), nullptr);
  EXPECT_EQ(segments.getCommittedBytes(), 0u);
  munmap(region, span);
}

TEST(kReaderWriterLock, WriterExcludesReaders) {
  kReaderWriterLock lock(6);
  std::atomic<int> readers{0};
  std::atomic<int> writers{0};
  std::atomic<bool> broken{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if ((i + t) % 7 == 0) {
          kWriteLock hold(lock);
          if (writers.fetch_add(1) != 0 || readers.load() != 0) broken = true;
          writers.fetch_sub(1);
        } else {
          kReadLock hold(lock);
          if (readers.fetch_add(1) >= 6 || writers.load() != 0) broken = true;
          readers.fetch_sub(1);
        }
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(broken.load());
  EXPECT_EQ(lock.getFreeUnits(), 6);
}

TEST(kReaderWriterLock, ReadersCountTheirUnits) {
  kReaderWriterLock lock(6);
  lock.lockRead();
  lock.lockRead();
  EXPECT_EQ(lock.getFreeUnits(), 4);
  lock.unlockRead();
  lock.unlockRead();
  lock.lockWrite();
  lock.unlockWrite();
  EXPECT_EQ(lock.getFreeUnits(), 6);
}

TEST(kReaderWriterLock, AWriterWaitsForReadersAndReadersForTheWriter) {
  kReaderWriterLock lock(6);
  for (int i = 0; i < 6; ++i) lock.lockRead();
  std::atomic<bool> written{false};
  std::thread writer([&] {
    kWriteLock hold(lock);
    written = true;
    EXPECT_EQ(lock.getFreeUnits(), 6);  // the writer's units are not a reader's
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(written.load());
  for (int i = 0; i < 6; ++i) lock.unlockRead();
  writer.join();
  EXPECT_TRUE(written.load());

  lock.lockWrite();
  std::atomic<bool> read{false};
  std::thread reader([&] {
    kReadLock hold(lock);
    read = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(read.load());
  lock.unlockWrite();
  reader.join();
  EXPECT_TRUE(read.load());
  EXPECT_EQ(lock.getFreeUnits(), 6);
}

TEST(kReaderWriterLock, ContendingWritersStayExclusive) {
  kReaderWriterLock lock(6);
  long counter = 0;  // only touched under the write lock
  std::atomic<int> inside{0};
  std::atomic<bool> broken{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3000; ++i) {
        if ((i + t) % 3 == 0) {
          kReadLock hold(lock);
          if (inside.load() != 0) broken = true;
        } else {
          kWriteLock hold(lock);
          if (inside.fetch_add(1) != 0) broken = true;
          ++counter;
          inside.fetch_sub(1);
        }
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(broken.load());
  EXPECT_EQ(counter, 6 * 2000);
  EXPECT_EQ(lock.getFreeUnits(), 6);
}

}  // namespace
