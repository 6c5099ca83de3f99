#pragma once
// The kit's allocation entry points. Every kit allocation names an owner hint: the kit object
// (or any address inside one) whose heap the new block belongs with. All of them go through
// the allocator installed in the memory manager at start-up, with one virtual call each.
#include <cstddef>

#include "platform/types.h"

class NiMemObject {
 public:
  // size, owner hint, file, line. A size of 0 asks for 1 byte; kit objects are 32-byte
  // aligned. noexcept: a null result skips the constructor and the new-expression yields null.
  static void* operator new(std::size_t size, const NiMemObject* owner, const char* file, int line) noexcept;
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, const NiMemObject*, const char*, int) noexcept;
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}
};

// The alignment of kit objects and raw kit buffers.
constexpr u32 NI_MEM_ALIGNMENT = 32;

// size, alignment, owner hint, file, line; a size of 0 asks for 1 byte.
void* _NiMalloc(u32 size, u32 alignment, const NiMemObject* owner, const char* file, int line);
void _NiFree(void* p);
// size, reserved word, alignment, flags, owner hint, file, line: passed on unchanged.
void* _NiPhysicalAlloc(u32 size, u32 reserved, u32 alignment, u32 flags, const NiMemObject* owner,
                       const char* file, int line);
void _NiPhysicalFree(void* p);
