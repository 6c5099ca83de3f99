#pragma once
// Colours as the GPU takes them in vertex data: each channel times 255, saturated, packed as
// red << 24 | green << 16 | blue << 8 | alpha.
#include "kit/main/NiColor.h"

inline u8 NiNGCSaturate(f32 v) {
  const f32 scaled = v * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<u8>(scaled);
}

inline u32 NiNGCPackColor(const NiColorA& c) {
  return u32(NiNGCSaturate(c.r)) << 24 | u32(NiNGCSaturate(c.g)) << 16 | u32(NiNGCSaturate(c.b)) << 8 |
         NiNGCSaturate(c.a);
}
