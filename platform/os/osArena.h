#pragma once
// Host stand-in for the console OS's memory arenas. MEM1 and MEM2 are two address ranges
// reserved once per process (pages are committed by the host as they are first touched);
// the Lo/Hi bounds start at the ends of each range and Set moves them.
#include "platform/types.h"

void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void OSSetMEM1ArenaLo(void* lo);
void OSSetMEM1ArenaHi(void* hi);
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM2ArenaLo(void* lo);
void OSSetMEM2ArenaHi(void* hi);

// Host-only: the reserved sizes of the two arenas in bytes. Physical space holds MEM1 from 0
// and MEM2 from OS_HOST_MEM2_PHYSICAL, all of it below 2 GiB, so that the audio mixer's
// nibble addresses (twice the physical address) fit in 32 bits.
constexpr u64 OS_HOST_MEM1_SIZE = 256ull << 20;
constexpr u64 OS_HOST_MEM2_SIZE = 1792ull << 20;
constexpr u32 OS_HOST_MEM2_PHYSICAL = 256u << 20;
// The start of MEM1's reserved range, below its arena, stands in for the program image: the
// host libraries' own buffers that the audio hardware reads live there.
constexpr u32 OS_HOST_SYSTEM_AREA_SIZE = 64u << 10;

// Physical address of a byte in either reserved range; a pointer outside both has none
// (0, reported).
u32 OSCachedToPhysical(const void* address);
// The byte at a physical address; null (reported) for an address outside both ranges.
void* OSPhysicalToCached(u32 physical);

// Host-only: the bytes at physical..physical+bytes-1 when all of them lie inside one range,
// else null (not reported: the caller says what it refused).
void* OSHostPhysicalRange(u32 physical, u32 bytes);
// Host-only: bytes of the system area, 32-byte aligned, never given back; null (reported)
// once it is used up.
void* OSHostAllocSystemArea(u32 bytes);
