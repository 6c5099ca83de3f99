#pragma once
// Texture sampling for the rasteriser: texels in the GPU's tiled layouts (big-endian),
// colour-indexed formats through the loaded look-up tables, wrap modes and filters.
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gx/gx.h"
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

// Inline for the pixel loops: a texel coordinate wrapped into 0..size-1 by the mode, and a
// coordinate in texels with 8 fraction bits.
[[gnu::always_inline]] inline s32 wrap(s32 v, u32 size, u32 mode) {
  const s32 n = static_cast<s32>(size);
  if (v >= 0 && v < n) return v;  // inside: every mode leaves it
  switch (mode) {
    case GX_REPEAT: {
      const s32 m = v % n;
      return m < 0 ? m + n : m;
    }
    case GX_MIRROR: {
      s32 m = v % (2 * n);
      if (m < 0) m += 2 * n;
      return m < n ? m : 2 * n - 1 - m;
    }
    default: return v < 0 ? 0 : v >= n ? n - 1 : v;
  }
}

// floor(v * 256) held to +/-1e9. The floor is the truncation stepped down for negative fractions
// rather than std::floor, which is a library call on hosts without SSE4.1: the same integer for
// every float (a float past 2^23 has no fraction, so the two bounds compare alike either way).
[[gnu::always_inline]] inline s32 fixed8(f32 v) {
  const f32 scaled = v * 256.0f;
  if (!(scaled > -1.0e9f)) return -1000000000;
  if (scaled > 1.0e9f) return 1000000000;
  const s32 i = static_cast<s32>(scaled);
  return static_cast<f32>(i) > scaled ? i - 1 : i;
}

// What sample() gives for a nearest-filtered RGBA8 map (the texture copies' format), without
// the format's dispatch.
[[gnu::always_inline]] inline u32 sampleNearRgba8(const Map& m, f32 s, f32 t) {
  const u32 x = static_cast<u32>(wrap(fixed8(s * static_cast<f32>(m.width)) >> 8, m.width, m.wrapS));
  const u32 y = static_cast<u32>(wrap(fixed8(t * static_cast<f32>(m.height)) >> 8, m.height, m.wrapT));
  const u8* tile = m.image + ((u64(y >> 2) * ((m.width + 3) >> 2) + (x >> 2)) << 6);
  const u32 n = ((y & 3) << 2) + (x & 3);
  // The alpha-red and green-blue byte pairs each read as one 16-bit word.
  u16 ar, gb;
  std::memcpy(&ar, tile + 2 * n, 2);
  std::memcpy(&gb, tile + 32 + 2 * n, 2);
  if constexpr (std::endian::native == std::endian::little)
    return u32(ar >> 8) << 24 | u32(gb & 255) << 16 | u32(gb >> 8) << 8 | (ar & 255u);
  else
    return u32(ar & 255) << 24 | u32(gb >> 8) << 16 | u32(gb & 255) << 8 | u32(ar >> 8);
}

// True when every texel of a valid RGBA8 map has zero red, green and blue (a copy of a target
// nothing glowed in): a stage adding its colour adds nothing.
inline bool rgba8ColourIsZero(const Map& m) {
  if (!m.valid || m.format != GX_TF_RGBA8) return false;
  const u64 tiles = u64((m.width + 3) >> 2) * ((m.height + 3) >> 2);
  // A tile holds sixteen alpha-red pairs, then sixteen green-blue pairs; the tiles' padding
  // texels are read too, which can only say no.
  constexpr u64 kRed = std::endian::native == std::endian::little ? 0xFF00FF00FF00FF00ull : 0x00FF00FF00FF00FFull;
  u64 any = 0;
  for (u64 i = 0; i < tiles; ++i) {
    const u8* tile = m.image + (i << 6);
    for (u32 w = 0; w < 4; ++w) {
      u64 ar, gb;
      std::memcpy(&ar, tile + 8 * w, 8);
      std::memcpy(&gb, tile + 32 + 8 * w, 8);
      any |= (ar & kRed) | gb;
    }
    if (any) return false;
  }
  return true;
}

// True when every texel of a valid RGBA8 map is the same (a copy of a target cleared and left
// black, say): both filters then give that texel at any coordinates. The tiles' padding texels
// are compared too, which can only say no; the first differing word ends the scan.
inline bool rgba8Uniform(const Map& m) {
  if (!m.valid || m.format != GX_TF_RGBA8) return false;
  const u64 tiles = u64((m.width + 3) >> 2) * ((m.height + 3) >> 2);
  u64 ar, gb;
  std::memcpy(&ar, m.image, 2);
  std::memcpy(&gb, m.image + 32, 2);
  ar = (ar & 0xFFFF) * 0x0001000100010001ull, gb = (gb & 0xFFFF) * 0x0001000100010001ull;
  for (u64 i = 0; i < tiles; ++i) {
    const u8* tile = m.image + (i << 6);
    u64 differ = 0;
    for (u32 w = 0; w < 4; ++w) {
      u64 a, g;
      std::memcpy(&a, tile + 8 * w, 8);
      std::memcpy(&g, tile + 32 + 8 * w, 8);
      differ |= (a ^ ar) | (g ^ gb);
    }
    if (differ) return false;
  }
  return true;
}

// What sample() gives for a bilinear-filtered RGBA8 map (the bloom's downsized copies): the
// four texels' addresses worked out directly, each channel weighted as lerpTexel does.
[[gnu::always_inline]] inline u32 sampleLinearRgba8(const Map& m, f32 s, f32 t) {
  const s32 u = fixed8(s * static_cast<f32>(m.width) - 0.5f);
  const s32 v = fixed8(t * static_cast<f32>(m.height) - 0.5f);
  const s32 x = u >> 8, y = v >> 8;
  const u32 fx = static_cast<u32>(u & 255), fy = static_cast<u32>(v & 255);
  const u32 x0 = static_cast<u32>(wrap(x, m.width, m.wrapS)), x1 = static_cast<u32>(wrap(x + 1, m.width, m.wrapS));
  const u32 y0 = static_cast<u32>(wrap(y, m.height, m.wrapT)), y1 = static_cast<u32>(wrap(y + 1, m.height, m.wrapT));
  const u64 tilesAcross = (m.width + 3) >> 2;
  // Byte offsets of the alpha-red pair of each texel; the green-blue pair is 32 bytes on.
  auto at = [&](u32 tx, u32 ty) { return ((u64(ty >> 2) * tilesAcross + (tx >> 2)) << 6) + ((((ty & 3) << 2) + (tx & 3)) << 1); };
  const u8* p[4] = {m.image + at(x0, y0), m.image + at(x1, y0), m.image + at(x0, y1), m.image + at(x1, y1)};
  const u32 wx[2] = {256 - fx, fx}, wy[2] = {256 - fy, fy};
  // Channel order in the result (red, green, blue, alpha) and each one's byte in a texel.
  constexpr u32 kByte[4] = {1, 32, 33, 0};
  u32 out = 0;
  for (u32 c = 0; c < 4; ++c) {
    const u32 b = kByte[c];
    const u32 top = p[0][b] * wx[0] + p[1][b] * wx[1];
    const u32 bottom = p[2][b] * wx[0] + p[3][b] * wx[1];
    out |= ((top * wy[0] + bottom * wy[1] + 32768) >> 16) << (24 - 8 * c);
  }
  return out;
}

// A map's texels decoded into rows of words (red << 24 | ... | alpha, texel(x, y) at
// y * width + x, and one zero texel past the last), for maps that many pixels sample: decoded
// when first asked for, and again whenever the map's image, size or format or any byte of its
// image changed since (a texture uploaded anew, or rewritten in place, is never read stale).
class Decoded {
 public:
  // The texels of a valid map that is not colour-indexed, else null.
  const u32* texels(const Map& m);
  void forget();

 private:
  const u8* m_image = nullptr;
  u32 m_width = 0, m_height = 0, m_format = 0;
  std::vector<u8> m_bytes;  // the image as decoded
  std::vector<u32> m_texels;
};

// Bytes of a map's tiled image; 0 for an unknown format.
u64 imageBytes(const Map& m);
// Whether a map can be decoded whole (valid, not read through a look-up table).
bool decodable(const Map& m);

// What sample() gives, read from the map's decoded texels.
[[gnu::always_inline]] inline u32 sampleDecoded(const Map& m, const u32* texels, f32 s, f32 t) {
  if (m.magFilter == GX_NEAR) {
    const u32 x = static_cast<u32>(wrap(fixed8(s * static_cast<f32>(m.width)) >> 8, m.width, m.wrapS));
    const u32 y = static_cast<u32>(wrap(fixed8(t * static_cast<f32>(m.height)) >> 8, m.height, m.wrapT));
    return texels[y * m.width + x];
  }
  const s32 u = fixed8(s * static_cast<f32>(m.width) - 0.5f);
  const s32 v = fixed8(t * static_cast<f32>(m.height) - 0.5f);
  const s32 x = u >> 8, y = v >> 8;
  const u32 fx = static_cast<u32>(u & 255), fy = static_cast<u32>(v & 255);
  const u32 x0 = static_cast<u32>(wrap(x, m.width, m.wrapS)), x1 = static_cast<u32>(wrap(x + 1, m.width, m.wrapS));
  const u32* row0 = texels + static_cast<u32>(wrap(y, m.height, m.wrapT)) * m.width;
  const u32* row1 = texels + static_cast<u32>(wrap(y + 1, m.height, m.wrapT)) * m.width;
  const u32 c00 = row0[x0], c10 = row0[x1], c01 = row1[x0], c11 = row1[x1];
  u32 out = 0;
  for (u32 shift = 0; shift < 32; shift += 8) {
    const u32 top = ((c00 >> shift) & 255) * (256 - fx) + ((c10 >> shift) & 255) * fx;
    const u32 bottom = ((c01 >> shift) & 255) * (256 - fx) + ((c11 >> shift) & 255) * fx;
    out |= ((top * (256 - fy) + bottom * fy + 32768) >> 16) << shift;
  }
  return out;
}

}  // namespace gxtex
