#pragma once
// Texture sampling for the rasteriser: texels in the GPU's tiled layouts (big-endian),
// colour-indexed formats through the loaded look-up tables, wrap modes and filters.
#include "platform/types.h"

namespace gxtex {

struct Tlut {
  const u8* data = nullptr;  // big-endian 16-bit entries
  u32 format = 0;
  u32 entries = 0;
};
constexpr u32 kTlutCount = 20;  // sixteen small tables and four big ones

struct Map {
  bool valid = false;  // false: refused or never loaded; samples read as zero
  const u8* image = nullptr;
  u32 width = 0, height = 0;
  u32 format = 0;
  u32 wrapS = 0, wrapT = 0;
  u32 tlut = 0;
  u32 minFilter = 0, magFilter = 0;
};

// The tile of a texture format: texels across and down, and bytes; false for an unknown
// format.
struct Tile {
  u32 width, height, bytes;
};
bool tileOf(u32 format, Tile* tile);

// Checks a texture's words as loaded (image, size, format, wraps, look-up table); returns
// nullptr when it can be sampled, else why not.
const char* check(const Map& map);
// The filtered texel at normalised coordinates (s, t), red << 24 | green << 16 | blue << 8
// | alpha.
u32 sample(const Map& map, const Tlut* tluts, f32 s, f32 t);
// A 16-bit RGB565 value (vertex colours use it too) as red << 24 | ... | alpha 255.
u32 fromRgb565(u32 v);
// One texel, wrapped and clamped inside the texture.
u32 texel(const Map& map, const Tlut* tluts, s32 x, s32 y);

}  // namespace gxtex
