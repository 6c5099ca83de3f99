#pragma once
// One interned token entry, shared by every kToken with the same text.
#include "platform/types.h"

struct kTokenData {
  static constexpr u32 REFCOUNT_MASK = 0xFFFFu;  // bits 0-15
  static constexpr u32 STATIC_FLAG = 1u << 16;   // text is caller-owned and lives for the run
  static constexpr u32 LENGTH_SHIFT = 17;        // bits 17-31
  static constexpr u32 MAX_LENGTH = 0x7FFFu;
  // A count that reaches this value is pinned: the entry then lives for the rest of the
  // run rather than wrapping to zero and being freed while still referenced.
  static constexpr u32 REFCOUNT_PINNED = REFCOUNT_MASK;

  const char* str;
  u32 hash;  // 16-bit hash of the text, upper half zero
  u32 bits;  // reference count, static flag and length

  u32 getRefCount() const { return bits & REFCOUNT_MASK; }
  bool isStatic() const { return (bits & STATIC_FLAG) != 0; }
  u32 getLength() const { return bits >> LENGTH_SHIFT; }
};
