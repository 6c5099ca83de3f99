#include "engine/core/MemorySystem/kMemorySystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kHeapManager.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/MemorySystem/kSegmentManager.h"

namespace {

struct Payload {
  char bytes[40];
};

struct Widget : kObject {
  explicit Widget(int v) : value(v) {}
  int value;
  alignas(16) char pad[100];
};

TEST(kMemorySystem, DefaultHeapExistsBeforeMain) {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  EXPECT_STREQ(heap.getName(), "DefaultHeap");
  EXPECT_EQ(kMemorySystem::getHeap("DefaultHeap"), &heap);
  EXPECT_EQ(kMemorySystem::getHeap("NoSuchHeap"), nullptr);
}

TEST(kMemorySystem, PerHeapStatisticsAndDeleteFromAnyThread) {
  kABCHeap* heap = kMemorySystem::createHeap("StatsHeap", true, false);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(kMemorySystem::getHeap("StatsHeap"), heap);
  const s32 defaultBefore = kMemorySystem::getDefaultHeap().getAllocationBytes();

  Payload* p = new (*heap, __FILE__, __LINE__) Payload;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(heap->getAllocationBytes(), 64);  // 40 + 16 header bytes: the 64-byte class
  EXPECT_EQ(heap->getAllocationPeak(), 64);
  EXPECT_GT(heap->getCommitBytes(), 0);
  EXPECT_EQ(&kMemorySystem::whatHeap(p), heap);
  EXPECT_EQ(&kMemorySystem::whatHeap(p->bytes + 39), heap);

  // Released on a thread whose default heap is another one: the block still goes home.
  std::thread other([p] {
    EXPECT_TRUE(kMemorySystem::createDefaultHeap(nullptr));
    EXPECT_STRNE(kMemorySystem::getDefaultHeap().getName(), "DefaultHeap");
    EXPECT_EQ(std::string(kMemorySystem::getDefaultHeap().getName()).rfind("Thread 0x", 0), 0u);
    delete p;
  });
  other.join();
  EXPECT_EQ(heap->getAllocationBytes(), 0);
  EXPECT_EQ(heap->getAllocationPeak(), 64);
  EXPECT_EQ(kMemorySystem::getDefaultHeap().getAllocationBytes(), defaultBefore);
}

TEST(kMemorySystem, CreatingADefaultHeapTwiceKeepsTheFirst) {
  std::thread t([] {
    ASSERT_TRUE(kMemorySystem::createDefaultHeap("First"));
    kABCHeap* first = &kMemorySystem::getDefaultHeap();
    EXPECT_STREQ(first->getName(), "First");
    EXPECT_TRUE(kMemorySystem::createDefaultHeap("Second"));
    EXPECT_EQ(&kMemorySystem::getDefaultHeap(), first);
    // Global new on this thread uses its own default heap.
    const s32 before = first->getAllocationBytes();
    int* n = new int(5);
    EXPECT_EQ(&kMemorySystem::whatHeap(n), first);
    EXPECT_GT(first->getAllocationBytes(), before);
    delete n;
    EXPECT_EQ(first->getAllocationBytes(), before);
  });
  t.join();
}

TEST(kMemorySystem, AThreadWithoutASlotSharesTheMainHeap) {
  std::thread t([] { EXPECT_STREQ(kMemorySystem::getDefaultHeap().getName(), "DefaultHeap"); });
  t.join();
}

TEST(kMemorySystem, WhatHeapOutsideEverySegmentIsTheDefaultHeap) {
  int onStack = 0;
  static int inStatic = 0;
  EXPECT_EQ(&kMemorySystem::whatHeap(&onStack), &kMemorySystem::getDefaultHeap());
  EXPECT_EQ(&kMemorySystem::whatHeap(&inStatic), &kMemorySystem::getDefaultHeap());
  kABCHeap* heap = kMemorySystem::createHeap("WhatHeapOther", false, false);
  std::thread t([&] {
    ASSERT_TRUE(kMemorySystem::createDefaultHeap("WhatHeapThread"));
    int local = 0;
    EXPECT_STREQ(kMemorySystem::whatHeap(&local).getName(), "WhatHeapThread");
    void* p = kMemorySystem::malloc(10, 16, *heap);
    EXPECT_EQ(&kMemorySystem::whatHeap(p), heap);
    kMemorySystem::free(p);
  });
  t.join();
}

TEST(kMemorySystem, GlobalNewAndDeleteGoThroughTheDefaultHeap) {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  const s32 before = heap.getAllocationBytes();
  std::vector<int>* v = new std::vector<int>(100, 7);
  EXPECT_EQ(&kMemorySystem::whatHeap(v), &heap);
  EXPECT_EQ(&kMemorySystem::whatHeap(v->data()), &heap);
  EXPECT_GT(heap.getAllocationBytes(), before);
  delete v;
  EXPECT_EQ(heap.getAllocationBytes(), before);

  struct alignas(64) Wide {
    char c[64];
  };
  Wide* w = new Wide[3];
  EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
  delete[] w;
  EXPECT_EQ(heap.getAllocationBytes(), before);
}

TEST(kMemorySystem, CLibraryBlocksGoBackToTheCLibrary) {
  void* p = std::malloc(32);
  kMemorySystem::free(p);  // not a heap's: handed to the C library, no crash, no leak
  kMemorySystem::free(nullptr);
  kfree(nullptr);
  SUCCEED();
}

TEST(kMemorySystem, kObjectAllocatesInTheNamedHeap) {
  kABCHeap* heap = kMemorySystem::createHeap("ObjectHeap", false, false);
  Widget* w = new (*heap, __FILE__, __LINE__) Widget(3);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->value, 3);
  EXPECT_EQ(&kMemorySystem::whatHeap(w), heap);
  Widget* aligned = new (128, *heap, __FILE__, __LINE__) Widget(4);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 128, 0u);
  EXPECT_GT(heap->getAllocationBytes(), 0);
  delete w;
  delete aligned;
  EXPECT_EQ(heap->getAllocationBytes(), 0);
}

TEST(kMemorySystem, KmallocFamily) {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  const s32 before = heap.getAllocationBytes();
  u8* z = static_cast<u8*>(kcalloc(10, 30));
  ASSERT_NE(z, nullptr);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(z[i], 0);
  EXPECT_EQ(kcalloc(0x10000, 0x10000), nullptr);  // the product does not fit 32 bits
  kfree(z);

  // krealloc of null acts as kmalloc; of size 0 frees and gives null.
  char* p = static_cast<char*>(krealloc(nullptr, 20));
  ASSERT_NE(p, nullptr);
  std::strcpy(p, "nineteen characters");
  EXPECT_EQ(krealloc(p, 0), nullptr);
  EXPECT_EQ(heap.getAllocationBytes(), before);

  // Growing keeps the bytes, shrinking keeps the leading ones.
  p = static_cast<char*>(kmalloc(20));
  std::memcpy(p, "abcdefghijklmnopqrs", 20);
  p = static_cast<char*>(krealloc(p, 4000));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abcdefghijklmnopqrs");
  p = static_cast<char*>(krealloc(p, 4));
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);

  // A failed reallocation keeps the old block and its bytes.
  char* q = static_cast<char*>(krealloc(p, 0xFFFFFFF0u));
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
  EXPECT_EQ(&kMemorySystem::whatHeap(p), &heap);
  kfree(p);
  EXPECT_EQ(heap.getAllocationBytes(), before);
}

TEST(kMemorySystem, ArrayCountLivesInTheBlockHeader) {
  for (u32 count : {0u, 1u, 7u, 100u, 3000u}) {
    void* block = kmalloc(count * 12 + 1);
    kMemorySystem::setArrayCount(block, count, 12);
    EXPECT_EQ(kMemorySystem::getArrayCount(block, 12), count);
    kfree(block);
  }
}

// Each runs in a child process: the heaps and slots made here live for the rest of the run.
void fillEveryHeap() {
  u32 made = kMemorySystem::get().getHeapManager().getHeapCount();
  while (kMemorySystem::createHeap("Filler", false, false)) ++made;
  const bool refused = kMemorySystem::createHeap("More", false, false) == nullptr;
  std::exit(made == kHeapManager::MAX_HEAPS && refused ? 0 : 1);
}

void fillEveryThreadSlot() {
  int made = 0;
  int refused = 0;
  for (int i = 0; i < 20; ++i) {
    std::thread t([&made, &refused] {
      if (kMemorySystem::createDefaultHeap(nullptr)) {
        ++made;
      } else {
        ++refused;
        if (std::strcmp(kMemorySystem::getDefaultHeap().getName(), "DefaultHeap") != 0) refused = -100;
      }
    });
    t.join();
  }
  std::exit(refused > 0 && made + refused == 20 && made <= 15 ? 0 : 1);
}

TEST(kMemorySystemDeathTest, NoMoreThanSixtyFourHeaps) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(fillEveryHeap(), ::testing::ExitedWithCode(0), "");
}

TEST(kMemorySystemDeathTest, NoMoreThanSixteenThreadHeaps) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(fillEveryThreadSlot(), ::testing::ExitedWithCode(0), "");
}

TEST(kMemorySystem, PushAndPopTrackDoNothing) {
  const s32 before = kMemorySystem::getDefaultHeap().getAllocationBytes();
  kMemorySystem::pushTrack();
  kMemorySystem::popTrack(true, false, true);
  EXPECT_EQ(kMemorySystem::getDefaultHeap().getAllocationBytes(), before);
}

TEST(kMemCopy, StepsAndOverlaps) {
  alignas(16) u8 buffer[300];
  auto fill = [&] {
    for (int i = 0; i < 300; ++i) buffer[i] = static_cast<u8>(i);
  };
  struct Case {
    int dst, src, n;
  };
  const Case cases[] = {{0, 150, 150}, {0, 16, 200}, {16, 0, 200}, {3, 0, 250}, {0, 5, 250}, {8, 0, 100},
                        {4, 0, 77},    {100, 100, 50}, {1, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dst << " <- " << c.src << " x" << c.n);
    fill();
    u8 expect[300];
    std::memcpy(expect, buffer, 300);
    std::memmove(expect + c.dst, expect + c.src, c.n);
    kMemmove(buffer + c.dst, buffer + c.src, static_cast<u32>(c.n));
    EXPECT_EQ(std::memcmp(buffer, expect, 300), 0);
  }
  // Separate ranges: a plain copy.
  alignas(16) u8 a[130], b[130];
  for (int i = 0; i < 130; ++i) a[i] = static_cast<u8>(i * 3);
  for (int offset : {0, 1, 4, 8}) {
    std::memset(b, 0, sizeof(b));
    EXPECT_EQ(kMemcpy(b + offset, a, 120), b + offset);
    EXPECT_EQ(std::memcmp(b + offset, a, 120), 0);
    std::memset(b, 0, sizeof(b));
    kMemcpyReverse(b + offset, a, 120);
    EXPECT_EQ(std::memcmp(b + offset, a, 120), 0);
  }
}

TEST(kMemorySystem, ConcurrentThreadsOnOneHeap) {
  // Host threads (the C++ runtime, test runners) meet in the shared default heap.
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  std::vector<std::thread> threads;
  threads.reserve(6);
  const s32 before = heap.getAllocationBytes();
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([t] {
      std::vector<void*> blocks;
      for (int i = 0; i < 3000; ++i) {
        blocks.push_back(kmalloc(static_cast<u32>((i * 37 + t * 11) % 700 + 1)));
        if (i % 3 == 2) {
          kfree(blocks[blocks.size() / 2]);
          blocks.erase(blocks.begin() + static_cast<long>(blocks.size() / 2));
        }
      }
      for (void* p : blocks) kfree(p);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(heap.getAllocationBytes(), before);
}

}  // namespace
