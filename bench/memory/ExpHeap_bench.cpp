// The expanded-heap stand-in under fragmentation: thousands of live segment-sized blocks
// with holes between them, then steady churn (free one, allocate one), side by side with
// the C allocator doing the same.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/mem/mem.h"

namespace {

constexpr size_t kLive = 20000;
constexpr size_t kSteps = 4096;
constexpr size_t kRegion = size_t(1) << 30;

struct ChurnPlan {
  std::vector<u32> sizes;      // the initial blocks
  std::vector<u32> victims;    // per step: the slot to free and refill
  std::vector<u32> newSizes;   // per step: the size allocated in its place
  ChurnPlan() {
    u32 seed = 4242;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    // Segment sizes as the memory system asks for them: fixed segments of one or two pages,
    // 64 KB binned segments and some odd large ones.
    auto pick = [&next] {
      const u32 r = next() % 100;
      return r < 60 ? 4208u : r < 80 ? 8304u : r < 95 ? 66000u : 16384u + next() % 50000u;
    };
    for (size_t i = 0; i < kLive; ++i) sizes.push_back(pick());
    for (size_t i = 0; i < kSteps; ++i) {
      victims.push_back(static_cast<u32>((next() << 15 | next()) % kLive));
      newSizes.push_back(pick());
    }
  }
};

const ChurnPlan& plan() {
  static const ChurnPlan p;
  return p;
}

struct ExpHeapArena {
  ExpHeapArena() {
    region = mmap(nullptr, kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    heap = MEMCreateExpHeapEx(region, static_cast<u32>(kRegion - 4096), MEM_HEAP_OPT_THREAD_SAFE);
  }
  ~ExpHeapArena() {
    MEMDestroyExpHeap(heap);
    munmap(region, kRegion);
  }
  void* region;
  MEMHeapHandle heap;
};

// Fills the slots, then frees every other one so that holes sit between live blocks.
template <class Alloc, class Free>
void fragment(std::vector<void*>& slots, Alloc alloc, Free release) {
  const ChurnPlan& p = plan();
  for (size_t i = 0; i < kLive; ++i) slots[i] = alloc(p.sizes[i]);
  for (size_t i = 0; i < kLive; i += 2) {
    release(slots[i]);
    slots[i] = nullptr;
  }
}

template <class Alloc, class Free>
void churn(std::vector<void*>& slots, Alloc alloc, Free release) {
  const ChurnPlan& p = plan();
  for (size_t i = 0; i < kSteps; ++i) {
    void*& slot = slots[p.victims[i]];
    if (slot) release(slot);
    slot = alloc(p.newSizes[i]);
  }
  benchmark::DoNotOptimize(slots.data());
}

void BM_ExpHeapChurnRatio(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  ExpHeapArena arena;
  auto memAlloc = [&arena](u32 size) { return MEMAllocFromExpHeapEx(arena.heap, size, 32); };
  auto memFree = [&arena](void* q) { MEMFreeToExpHeap(arena.heap, q); };
  auto cAlloc = [](u32 size) { return std::malloc(size); };
  auto cFree = [](void* q) { std::free(q); };
  std::vector<void*> memSlots(kLive), cSlots(kLive);
  fragment(memSlots, memAlloc, memFree);
  fragment(cSlots, cAlloc, cFree);
  double mem = 0, c = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    churn(memSlots, memAlloc, memFree);
    const auto t1 = clock::now();
    churn(cSlots, cAlloc, cFree);
    const auto t2 = clock::now();
    mem += std::chrono::duration<double, std::nano>(t1 - t0).count();
    c += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  for (void* q : memSlots)
    if (q) memFree(q);
  for (void* q : cSlots)
    if (q) cFree(q);
  const double steps = static_cast<double>(state.iterations()) * kSteps;
  state.counters["exph_ns"] = mem / steps;
  state.counters["malloc_ns"] = c / steps;
  state.counters["exph/malloc"] = mem / c;
}

BENCHMARK(BM_ExpHeapChurnRatio)->Unit(benchmark::kMillisecond);

}  // namespace
