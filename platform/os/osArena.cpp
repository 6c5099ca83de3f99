#include "platform/os/osArena.h"

#include <sys/mman.h>

#include "platform/os/os.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct HostArena {
  char* base;  // the start of the reserved range (never moves)
  char* lo;
  char* hi;
};

struct HostArenas {
  HostArena mem1;
  HostArena mem2;
  u32 systemUsed;
};

// Address space only: the host commits a page when it is first touched.
char* reserveHostArena(u64 size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    std::fprintf(stderr, "OS: cannot reserve a memory arena of %llu bytes\n", static_cast<unsigned long long>(size));
    std::abort();
  }
  return static_cast<char*>(p);
}

HostArenas& hostArenas() {
  static HostArenas arenas = [] {
    HostArenas a;
    a.mem1.base = reserveHostArena(OS_HOST_MEM1_SIZE);
    a.mem1.lo = a.mem1.base + OS_HOST_SYSTEM_AREA_SIZE;
    a.mem1.hi = a.mem1.base + OS_HOST_MEM1_SIZE;
    a.mem2.base = reserveHostArena(OS_HOST_MEM2_SIZE);
    a.mem2.lo = a.mem2.base;
    a.mem2.hi = a.mem2.base + OS_HOST_MEM2_SIZE;
    a.systemUsed = 0;
    return a;
  }();
  return arenas;
}

}  // namespace

void* OSGetMEM1ArenaLo() { return hostArenas().mem1.lo; }
void* OSGetMEM1ArenaHi() { return hostArenas().mem1.hi; }
void OSSetMEM1ArenaLo(void* lo) { hostArenas().mem1.lo = static_cast<char*>(lo); }
void OSSetMEM1ArenaHi(void* hi) { hostArenas().mem1.hi = static_cast<char*>(hi); }
void* OSGetMEM2ArenaLo() { return hostArenas().mem2.lo; }
void* OSGetMEM2ArenaHi() { return hostArenas().mem2.hi; }
void OSSetMEM2ArenaLo(void* lo) { hostArenas().mem2.lo = static_cast<char*>(lo); }
void OSSetMEM2ArenaHi(void* hi) { hostArenas().mem2.hi = static_cast<char*>(hi); }

u32 OSCachedToPhysical(const void* address) {
  const HostArenas& a = hostArenas();
  const char* p = static_cast<const char*>(address);
  if (p >= a.mem1.base && p < a.mem1.base + OS_HOST_MEM1_SIZE) return static_cast<u32>(p - a.mem1.base);
  if (p >= a.mem2.base && p < a.mem2.base + OS_HOST_MEM2_SIZE)
    return OS_HOST_MEM2_PHYSICAL + static_cast<u32>(p - a.mem2.base);
  OSReport("OSCachedToPhysical: %p lies outside both memory arenas\n", address);
  return 0;
}

void* OSPhysicalToCached(u32 physical) {
  if (void* p = OSHostPhysicalRange(physical, 1)) return p;
  OSReport("OSPhysicalToCached: 0x%08X lies outside both memory arenas\n", physical);
  return nullptr;
}

void* OSHostPhysicalRange(u32 physical, u32 bytes) {
  const HostArenas& a = hostArenas();
  const u64 end = u64(physical) + bytes;
  if (end <= OS_HOST_MEM1_SIZE) return a.mem1.base + physical;
  if (physical >= OS_HOST_MEM2_PHYSICAL && end <= OS_HOST_MEM2_PHYSICAL + OS_HOST_MEM2_SIZE)
    return a.mem2.base + (physical - OS_HOST_MEM2_PHYSICAL);
  return nullptr;
}

void* OSHostAllocSystemArea(u32 bytes) {
  HostArenas& a = hostArenas();
  const u64 rounded = (u64(bytes) + 31) & ~u64(31);
  if (rounded > OS_HOST_SYSTEM_AREA_SIZE - a.systemUsed) {
    OSReport("OS: the system area cannot hold %u more bytes\n", bytes);
    return nullptr;
  }
  void* p = a.mem1.base + a.systemUsed;
  a.systemUsed += static_cast<u32>(rounded);
  return p;
}
