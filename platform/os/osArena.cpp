#include "platform/os/osArena.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct HostArena {
  char* lo;
  char* hi;
};

struct HostArenas {
  HostArena mem1;
  HostArena mem2;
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
    a.mem1.lo = reserveHostArena(OS_HOST_MEM1_SIZE);
    a.mem1.hi = a.mem1.lo + OS_HOST_MEM1_SIZE;
    a.mem2.lo = reserveHostArena(OS_HOST_MEM2_SIZE);
    a.mem2.hi = a.mem2.lo + OS_HOST_MEM2_SIZE;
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
