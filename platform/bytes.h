#pragma once
// Big-endian fields of the console's file and hardware formats, read a byte at a time so that
// any alignment will do.
#include "platform/types.h"

inline u32 be32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
inline u16 be16(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }
