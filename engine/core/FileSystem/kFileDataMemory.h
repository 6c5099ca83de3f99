#pragma once
// The file-data memory of the PAK read cache: a 4 MB region taken once from the default
// heap and handed out by a bump pointer, and inside it a pool managed in 1024-byte units
// with a roving first-fit search and lazy merging of free neighbours.
#include "platform/types.h"

constexpr u32 FILE_DATA_REGION_SIZE = 0x400000;
constexpr u32 FILE_DATA_UNIT = 1024;
constexpr u32 FILE_DATA_NO_RUN = 0xFFFFFFFFu;

// Bump-pointer region.
void sys_mem_reset();
void* sys_mem_alloc(u32 size, u32 alignment);

// Managed pool.
bool init_memory_management(u32 size);
void* allocate_memory(u32 size);
void free_memory(void* p);
u32 total_free_memory();
u32 get_total_memory();
// Index of a free run of at least size bytes, or FILE_DATA_NO_RUN.
u32 find_first_fit_free_node(u32 size);
// Merges neighbouring free runs; returns the number of merges.
u32 compact_free_list();

// The pool's counters, for diagnostics and tests.
struct kFileDataMemoryStats {
  u32 totalAllocated;
  u32 totalFree;
  u32 units;
  u32 freeUnits;
  u32 allocations;
  u32 paddingWaste;
  u32 lastAllocation;
  u32 rovingIndex;
  u32 totalSize;
};
kFileDataMemoryStats get_memory_stats();
