// Internal header shared by every VM source file.
#pragma once

#include "squirrel.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Thrown by the allocation helpers when the memory manager has no block to give. The VM
// catches it at every native boundary and turns it into the script error "out of memory".
struct SQOutOfMemory {};

[[noreturn]] void sq_throw_oom();

// Frees the large blocks the calling thread keeps for reuse.
void sq_vm_trimcache();

// Allocation helpers over the memory hooks; they throw SQOutOfMemory instead of returning null.
void* sq_alloc(size_t size);
void* sq_resize(void* p, size_t oldsize, size_t newsize);
void sq_dealloc(void* p, size_t size);

template <typename T, typename... Args>
T* sq_new(Args&&... args) {
  void* mem = sq_alloc(sizeof(T));
  try {
    return new (mem) T(static_cast<Args&&>(args)...);
  } catch (...) {
    sq_dealloc(mem, sizeof(T));  // a constructor that ran out of memory
    throw;
  }
}

template <typename T>
void sq_delete(T* p) {
  p->~T();
  sq_dealloc(p, sizeof(T));
}

#define SQ_MIN(a, b) ((a) < (b) ? (a) : (b))
#define SQ_MAX(a, b) ((a) > (b) ? (a) : (b))

// Limits that keep runaway scripts from taking the host down.
#define SQ_MAX_CALL_DEPTH 10000        // script frames per thread
#define SQ_MAX_STACK_SLOTS (1 << 20)   // value slots per thread
#define SQ_MAX_NATIVE_NESTING 400      // nested interpreter entries and native calls
#define SQ_MIN_STACK_OVERHEAD 16       // free slots every native call starts with
