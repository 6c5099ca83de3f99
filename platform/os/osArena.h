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

// Host-only: the reserved sizes of the two arenas in bytes.
constexpr u64 OS_HOST_MEM1_SIZE = 256ull << 20;
constexpr u64 OS_HOST_MEM2_SIZE = 2048ull << 20;
