#pragma once
// Console texture data: conversions between the kit's linear pixels and the GPU's tiled
// texture layouts.
#include "platform/types.h"

class NiNGCTextureData {
 public:
  // GX RGBA8 tiles (per 4 x 4 tile: 16 alpha-red pairs, then 16 green-blue pairs) back to
  // linear RGBA32 rows. Returns the tiled bytes consumed.
  static u32 WriteRGBA32FromNGCRGBA8(const u8* source, u8* destination, u32 width, u32 height);
};
