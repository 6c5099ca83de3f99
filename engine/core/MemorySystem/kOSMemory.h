#pragma once
// The bottom layer of the memory system: raw blocks from the platform's memory arenas. The
// generic version serves one arena from the C library; the console version (kOSMemoryWii)
// puts a thread-safe heap on each of the console's two arenas.
#include "platform/types.h"

class kOSMemory {
public:
  // The platform's instance, built and initialised on the first call (the memory system's
  // first use, before main); it lives for the whole run.
  static kOSMemory& get();

  virtual u32 getNumMemArenas() const;
  virtual u32 getTotalMemory() const;
  virtual void* allocate(u32 arena, u32 size);
  virtual void deallocate(u32 arena, void* p);
  virtual void* physicalAlloc(u32 size, u32 unused, u32 align, u32 arena);
  virtual void physicalFree(void* p);
  virtual u32 physicalSize(void* p);
  virtual ~kOSMemory() = default;
  virtual void initialise();
  // Host-only: the address range that holds every block of the arena, when the arena is one
  // range that stays mapped for the whole run (false for the C library's scattered blocks).
  virtual bool getArenaRange(u32 arena, const u8*& lo, const u8*& hi) const;
};

// The C runtime's pool allocator reaches the engine through these: the default heap of the
// memory system with alignment 16, and the matching release.
extern "C" void* __sys_alloc(unsigned long size);
extern "C" void __sys_free(void* p);
