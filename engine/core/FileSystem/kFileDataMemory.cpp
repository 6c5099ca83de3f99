#include "engine/core/FileSystem/kFileDataMemory.h"

#include <cstdint>
#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

constexpr u32 kFileDataRunInUse = 0x40000000u;
constexpr u32 kFileDataRunLengthMask = 0x3FFFFFFFu;

struct FileDataPoolState {
  u8* region = nullptr;
  u32 bump = 0;
  u8* mainBlock = nullptr;
  u32* table = nullptr;
  kFileDataMemoryStats stats = {};
};

FileDataPoolState g_fileDataPool;

bool fileDataRegionReady() {
  if (g_fileDataPool.region == nullptr) {
    // Taken once for the whole run and never given back.
    g_fileDataPool.region =
        static_cast<u8*>(kMemorySystem::malloc(FILE_DATA_REGION_SIZE, 128, kMemorySystem::getDefaultHeap()));
  }
  return g_fileDataPool.region != nullptr;
}

u32 fileDataRunLength(u32 index) { return g_fileDataPool.table[index] & kFileDataRunLengthMask; }
bool fileDataRunInUse(u32 index) { return (g_fileDataPool.table[index] & kFileDataRunInUse) != 0; }
u32 fileDataRunUnits(u32 index) { return fileDataRunLength(index) / FILE_DATA_UNIT; }

}  // namespace

void sys_mem_reset() { g_fileDataPool.bump = 0; }

void* sys_mem_alloc(u32 size, u32 alignment) {
  if (!fileDataRegionReady() || alignment == 0) return nullptr;
  // Aligned as an address, not just as an offset into the region.
  const uintptr_t base = reinterpret_cast<uintptr_t>(g_fileDataPool.region);
  const uintptr_t at = base + g_fileDataPool.bump;
  const u64 start = (at + alignment - 1) / alignment * alignment - base;
  const u64 length = (static_cast<u64>(size) + alignment - 1) / alignment * alignment;
  if (start + length > FILE_DATA_REGION_SIZE) return nullptr;
  g_fileDataPool.bump = static_cast<u32>(start + length);
  return g_fileDataPool.region + start;
}

bool init_memory_management(u32 size) {
  FileDataPoolState& pool = g_fileDataPool;
  sys_mem_reset();
  pool.stats = {};
  pool.mainBlock = nullptr;
  pool.table = nullptr;
  const u64 rounded = (static_cast<u64>(size) + FILE_DATA_UNIT - 1) / FILE_DATA_UNIT * FILE_DATA_UNIT;
  if (rounded == 0 || rounded > FILE_DATA_REGION_SIZE) return false;
  const u32 bytes = static_cast<u32>(rounded);
  const u32 units = bytes / FILE_DATA_UNIT;
  pool.mainBlock = static_cast<u8*>(sys_mem_alloc(bytes, FILE_DATA_UNIT));
  pool.table = static_cast<u32*>(sys_mem_alloc(units * 4, 4));
  if (pool.mainBlock == nullptr || pool.table == nullptr) {
    pool.mainBlock = nullptr;
    pool.table = nullptr;
    return false;
  }
  pool.stats.units = units;
  pool.stats.freeUnits = units;
  pool.stats.totalFree = bytes;
  pool.stats.totalSize = bytes;
  std::memset(pool.table, 0, units * 4);
  pool.table[0] = bytes;
  return true;
}

u32 compact_free_list() {
  FileDataPoolState& pool = g_fileDataPool;
  u32 merges = 0;
  if (pool.table == nullptr) return 0;
  const u32 units = pool.stats.units;
  u32 index = 0;
  while (index < units) {
    const u32 length = fileDataRunLength(index);
    if (length == 0) break;
    if (!fileDataRunInUse(index)) {
      u32 next = index + fileDataRunUnits(index);
      while (next < units && !fileDataRunInUse(next) && fileDataRunLength(next) != 0) {
        const u32 absorbed = fileDataRunLength(next);
        pool.table[next] = 0;
        pool.table[index] = fileDataRunLength(index) + absorbed;
        ++merges;
        next = index + fileDataRunUnits(index);
      }
    }
    index += fileDataRunUnits(index);
  }
  pool.stats.rovingIndex = 0;
  return merges;
}

u32 find_first_fit_free_node(u32 size) {
  FileDataPoolState& pool = g_fileDataPool;
  if (pool.table == nullptr) return FILE_DATA_NO_RUN;
  const u32 units = pool.stats.units;
  const u32 roving = pool.stats.rovingIndex < units ? pool.stats.rovingIndex : 0;
  auto search = [&](u32 from, u32 to) -> u32 {
    for (u32 index = from; index < to;) {
      const u32 length = fileDataRunLength(index);
      if (length == 0) break;
      if (!fileDataRunInUse(index) && length >= size) return index;
      index += length / FILE_DATA_UNIT;
    }
    return FILE_DATA_NO_RUN;
  };
  u32 found = search(roving, units);
  if (found == FILE_DATA_NO_RUN) found = search(0, roving);
  if (found != FILE_DATA_NO_RUN) {
    pool.stats.rovingIndex = found;
    return found;
  }
  compact_free_list();
  u32 best = FILE_DATA_NO_RUN;
  for (u32 index = 0; index < units;) {
    const u32 length = fileDataRunLength(index);
    if (length == 0) break;
    if (!fileDataRunInUse(index) && length >= size && (best == FILE_DATA_NO_RUN || length < fileDataRunLength(best))) best = index;
    index += length / FILE_DATA_UNIT;
  }
  return best;
}

void* allocate_memory(u32 size) {
  FileDataPoolState& pool = g_fileDataPool;
  if (size == 0 || pool.table == nullptr) return nullptr;
  const u64 rounded64 = (static_cast<u64>(size) + FILE_DATA_UNIT - 1) / FILE_DATA_UNIT * FILE_DATA_UNIT;
  if (rounded64 > pool.stats.totalSize) return nullptr;
  const u32 rounded = static_cast<u32>(rounded64);
  pool.stats.paddingWaste += rounded - size;
  const u32 index = find_first_fit_free_node(rounded);
  if (index == FILE_DATA_NO_RUN) return nullptr;
  const u32 length = fileDataRunLength(index);
  if (length > rounded) pool.table[index + rounded / FILE_DATA_UNIT] = length - rounded;
  pool.table[index] = kFileDataRunInUse | rounded;
  pool.stats.lastAllocation = index;
  pool.stats.totalAllocated += rounded;
  pool.stats.totalFree -= rounded;
  pool.stats.allocations += 1;
  pool.stats.freeUnits -= rounded / FILE_DATA_UNIT;
  return pool.mainBlock + static_cast<size_t>(index) * FILE_DATA_UNIT;
}

void free_memory(void* p) {
  FileDataPoolState& pool = g_fileDataPool;
  if (p == nullptr || pool.table == nullptr) return;
  const u8* bytes = static_cast<const u8*>(p);
  if (bytes < pool.mainBlock) return;
  const size_t offset = static_cast<size_t>(bytes - pool.mainBlock);
  if (offset % FILE_DATA_UNIT != 0 || offset / FILE_DATA_UNIT >= pool.stats.units) return;
  const u32 index = static_cast<u32>(offset / FILE_DATA_UNIT);
  // Only the start of a run in use can be given back.
  if (!fileDataRunInUse(index)) return;
  const u32 length = fileDataRunLength(index);
  pool.stats.rovingIndex = index;
  pool.table[index] = length;
  pool.stats.totalAllocated -= length;
  pool.stats.totalFree += length;
  pool.stats.freeUnits += length / FILE_DATA_UNIT;
  if (pool.stats.allocations > 0) pool.stats.allocations -= 1;
}

u32 total_free_memory() { return g_fileDataPool.table != nullptr ? g_fileDataPool.stats.totalFree : 0; }

u32 get_total_memory() { return g_fileDataPool.table != nullptr ? g_fileDataPool.stats.totalSize : 0; }

kFileDataMemoryStats get_memory_stats() { return g_fileDataPool.stats; }
