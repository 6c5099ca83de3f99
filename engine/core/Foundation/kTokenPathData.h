#pragma once
// One interned path entry, shared by every kTokenPath with the same elements and flags.
#include "platform/types.h"

class kToken;

struct kTokenPathData {
  static constexpr u32 HASH_MASK = 0x7FFu;            // bits 0-10
  static constexpr u32 REFCOUNT_SHIFT = 11;           // bits 11-21
  static constexpr u32 REFCOUNT_MASK = 0x7FFu;
  static constexpr u32 FLAGS_SHIFT = 22;              // bits 22-26
  static constexpr u32 FLAGS_MASK = 0x1Fu;
  static constexpr u32 COUNT_SHIFT = 27;              // bits 27-31
  static constexpr u32 COUNT_MASK = 0x1Fu;
  // A count that reaches this value is pinned: the entry then lives for the rest of the
  // run rather than wrapping to zero and being freed while still referenced.
  static constexpr u32 REFCOUNT_PINNED = REFCOUNT_MASK;

  kToken* elements;  // count tokens, null when the count is 0
  u32 bits;

  u32 getCount() const { return bits >> COUNT_SHIFT; }
  u32 getFlags() const { return (bits >> FLAGS_SHIFT) & FLAGS_MASK; }
  u32 getRefCount() const { return (bits >> REFCOUNT_SHIFT) & REFCOUNT_MASK; }
  u32 getHash() const { return bits & HASH_MASK; }
};
