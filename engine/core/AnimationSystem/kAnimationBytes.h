#pragma once
// Big-endian loads from animation and model-data files, which are read in place from bytes
// of any alignment: every load goes through memcpy, never through a cast pointer.
#include <cstring>

#include "platform/types.h"

inline u16 kAnimReadBig16(const u8* p) { return static_cast<u16>(u16(p[0]) << 8 | u16(p[1])); }

inline u32 kAnimReadBig32(const u8* p) {
  u8 b[4];
  std::memcpy(b, p, 4);
  return u32(b[0]) << 24 | u32(b[1]) << 16 | u32(b[2]) << 8 | u32(b[3]);
}

inline float kAnimReadBigF32(const u8* p) {
  const u32 bits = kAnimReadBig32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// True when [offset, offset + length) lies inside a block of size bytes, without overflow.
inline bool kAnimInside(u32 size, u64 offset, u64 length) { return offset <= size && length <= size - offset; }
