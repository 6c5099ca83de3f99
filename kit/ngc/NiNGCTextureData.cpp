#include "kit/ngc/NiNGCTextureData.h"

u32 NiNGCTextureData::WriteRGBA32FromNGCRGBA8(const u8* source, u8* destination, u32 width, u32 height) {
  const u8* tile = source;
  for (u32 band = 0; band < height; band += 4) {
    for (u32 column = 0; column < width; column += 4, tile += 64) {
      for (u32 k = 0; k < 16; ++k) {
        const u32 x = column + k % 4, y = band + k / 4;
        if (x >= width || y >= height) continue;  // padding of a partial tile
        u8* out = destination + (y * width + x) * 4;
        out[0] = tile[2 * k + 1];
        out[1] = tile[32 + 2 * k];
        out[2] = tile[32 + 2 * k + 1];
        out[3] = tile[2 * k];
      }
    }
  }
  return static_cast<u32>(tile - source);
}
