// Heap allocate/free of mixed small sizes: the engine's heap (through the memory system, and
// called directly) side by side with the C allocator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

constexpr size_t kBlocks = 4096;

struct Workload {
  std::vector<u32> sizes;
  std::vector<u32> freeOrder;
  Workload() {
    u32 seed = 2024;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (size_t i = 0; i < kBlocks; ++i) {
      // Mostly tiny objects, some strings and small arrays.
      const u32 pick = next() % 100;
      sizes.push_back(pick < 60 ? 8 + next() % 56 : pick < 90 ? 64 + next() % 192 : 256 + next() % 768);
      freeOrder.push_back(static_cast<u32>(i));
    }
    for (size_t i = kBlocks - 1; i > 0; --i) std::swap(freeOrder[i], freeOrder[next() % (i + 1)]);
  }
};

const Workload& workload() {
  static const Workload w;
  return w;
}

kHeap& benchHeap() {
  static kHeap* heap = [] {
    kHeap* h = static_cast<kHeap*>(kMemorySystem::createHeap("BenchHeap", false, false));
    h->setSystemAllocation(false);  // the real heap, also in sanitizer builds
    return h;
  }();
  return *heap;
}

template <class Alloc, class Free>
void runRound(std::vector<void*>& blocks, Alloc alloc, Free release) {
  const Workload& w = workload();
  for (size_t i = 0; i < kBlocks; ++i) blocks[i] = alloc(w.sizes[i]);
  benchmark::DoNotOptimize(blocks.data());
  for (u32 i : w.freeOrder) release(blocks[i]);
}

void memorySystemRound(std::vector<void*>& blocks) {
  kHeap& heap = benchHeap();
  runRound(
      blocks, [&heap](u32 size) { return kMemorySystem::malloc(size, 16, heap); },
      [](void* p) { kMemorySystem::free(p); });
}

void heapRound(std::vector<void*>& blocks) {
  kHeap& heap = benchHeap();
  runRound(
      blocks, [&heap](u32 size) { return heap.malloc(size, 16, nullptr, 0); }, [&heap](void* p) { heap.free(p); });
}

void cRound(std::vector<void*>& blocks) {
  runRound(
      blocks, [](u32 size) { return std::malloc(size); }, [](void* p) { std::free(p); });
}

void BM_MemorySystem(benchmark::State& state) {
  std::vector<void*> blocks(kBlocks);
  for (auto _ : state) memorySystemRound(blocks);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBlocks));
}

void BM_kHeapDirect(benchmark::State& state) {
  std::vector<void*> blocks(kBlocks);
  for (auto _ : state) heapRound(blocks);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBlocks));
}

void BM_CMalloc(benchmark::State& state) {
  std::vector<void*> blocks(kBlocks);
  for (auto _ : state) cRound(blocks);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBlocks));
}

// Both sides in each iteration; the counters give time per allocate/free pair and the
// ratios engine / C allocator.
void BM_Ratio(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  std::vector<void*> blocks(kBlocks);
  double system = 0, direct = 0, c = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    memorySystemRound(blocks);
    auto t1 = clock::now();
    heapRound(blocks);
    auto t2 = clock::now();
    cRound(blocks);
    auto t3 = clock::now();
    system += std::chrono::duration<double, std::nano>(t1 - t0).count();
    direct += std::chrono::duration<double, std::nano>(t2 - t1).count();
    c += std::chrono::duration<double, std::nano>(t3 - t2).count();
  }
  const double pairs = static_cast<double>(state.iterations()) * kBlocks;
  state.counters["memsys_ns"] = system / pairs;
  state.counters["kheap_ns"] = direct / pairs;
  state.counters["malloc_ns"] = c / pairs;
  state.counters["memsys/malloc"] = system / c;
  state.counters["kheap/malloc"] = direct / c;
}

BENCHMARK(BM_MemorySystem);
BENCHMARK(BM_kHeapDirect);
BENCHMARK(BM_CMalloc);
BENCHMARK(BM_Ratio);

}  // namespace
