// Texel decoding from the GPU's tiled layouts and filtering.
#include "platform/gx/gxTexture.h"

#include <cmath>

#include "platform/gx/gx.h"
#include "platform/gx/gxInternal.h"

namespace gxtex {
namespace {

constexpr u32 kMaxSize = 1024;

u32 rgba(u32 r, u32 g, u32 b, u32 a) { return r << 24 | g << 16 | b << 8 | a; }
u32 expand5(u32 v) { return v << 3 | v >> 2; }
u32 expand6(u32 v) { return v << 2 | v >> 4; }
u32 expand4(u32 v) { return v * 17; }
u32 expand3(u32 v) { return v << 5 | v << 2 | v >> 1; }

u32 fromRgb5a3(u32 v) {
  if (v & 0x8000) return rgba(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31), 255);
  return rgba(expand4((v >> 8) & 15), expand4((v >> 4) & 15), expand4(v & 15), expand3((v >> 12) & 7));
}
u32 fromIa8(u32 v) {
  const u32 i = v & 255;
  return rgba(i, i, i, v >> 8);
}

bool indexed(u32 format) { return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2; }

u32 lookup(const Tlut& tlut, u32 index) {
  if (!tlut.data || index >= tlut.entries) return 0;
  const u32 v = u32(tlut.data[2 * index]) << 8 | tlut.data[2 * index + 1];
  switch (tlut.format) {
    case GX_TL_IA8: return fromIa8(v);
    case GX_TL_RGB565: return fromRgb565(v);
    default: return fromRgb5a3(v);
  }
}

// Colour of a CMPR texel: 2-bit index into two stored colours and two made from them.
u32 cmprTexel(const u8* block, u32 x, u32 y) {
  const u32 c0 = u32(block[0]) << 8 | block[1];
  const u32 c1 = u32(block[2]) << 8 | block[3];
  const u32 index = (block[4 + y] >> (6 - 2 * x)) & 3;
  const u32 a = fromRgb565(c0), b = fromRgb565(c1);
  if (index == 0) return a;
  if (index == 1) return b;
  auto channel = [](u32 c, u32 shift) { return (c >> shift) & 255; };
  u32 out = 255;
  for (u32 shift = 24; shift >= 8; shift -= 8) {
    const u32 ca = channel(a, shift), cb = channel(b, shift);
    u32 v;
    if (c0 > c1) v = index == 2 ? (2 * ca + cb) / 3 : (ca + 2 * cb) / 3;
    else v = index == 2 ? (ca + cb) / 2 : 0;
    out |= v << shift;
  }
  if (c0 <= c1 && index == 3) out &= 0xFFFFFF00u;  // the transparent entry
  return out;
}

u32 lerpTexel(u32 c00, u32 c10, u32 c01, u32 c11, u32 fx, u32 fy) {
  u32 out = 0;
  for (u32 shift = 0; shift < 32; shift += 8) {
    const u32 a = (c00 >> shift) & 255, b = (c10 >> shift) & 255, c = (c01 >> shift) & 255, d = (c11 >> shift) & 255;
    const u32 top = a * (256 - fx) + b * fx;
    const u32 bottom = c * (256 - fx) + d * fx;
    out |= ((top * (256 - fy) + bottom * fy + 32768) >> 16) << shift;
  }
  return out;
}

}  // namespace

u32 fromRgb565(u32 v) { return rgba(expand5(v >> 11), expand6((v >> 5) & 63), expand5(v & 31), 255); }

bool tileOf(u32 format, Tile* t) {
  switch (format) {
    case GX_TF_I4: case GX_TF_C4: case GX_TF_CMPR: *t = {8, 8, 32}; return true;
    case GX_TF_I8: case GX_TF_IA4: case GX_TF_C8: *t = {8, 4, 32}; return true;
    case GX_TF_IA8: case GX_TF_RGB565: case GX_TF_RGB5A3: case GX_TF_C14X2: *t = {4, 4, 32}; return true;
    case GX_TF_RGBA8: *t = {4, 4, 64}; return true;
    default: return false;
  }
}

const char* check(const Map& m) {
  Tile tile;
  if (!m.image) return "no image";
  if (!tileOf(m.format, &tile)) return "unknown texture format";
  if (m.width == 0 || m.height == 0 || m.width > kMaxSize || m.height > kMaxSize) return "size outside 1 to 1024 texels";
  if (m.wrapS > GX_MIRROR || m.wrapT > GX_MIRROR) return "unknown wrap mode";
  if (indexed(m.format) && m.tlut >= kTlutCount) return "colour-indexed texture names a look-up table that does not exist";
  return nullptr;
}

u32 texel(const Map& m, const Tlut* tluts, s32 xs, s32 ys) {
  const u32 x = static_cast<u32>(wrap(xs, m.width, m.wrapS));
  const u32 y = static_cast<u32>(wrap(ys, m.height, m.wrapT));
  // Tiles are 8 or 4 texels a side and 32 or 64 bytes: shifts, not divisions, on every texel.
  const bool eightWide = m.format == GX_TF_I4 || m.format == GX_TF_C4 || m.format == GX_TF_CMPR || m.format == GX_TF_I8 ||
                         m.format == GX_TF_IA4 || m.format == GX_TF_C8;
  const bool eightHigh = m.format == GX_TF_I4 || m.format == GX_TF_C4 || m.format == GX_TF_CMPR;
  const u32 wShift = eightWide ? 3 : 2, hShift = eightHigh ? 3 : 2;
  const u32 bytesShift = m.format == GX_TF_RGBA8 ? 6 : 5;
  const u32 tilesAcross = (m.width + (1u << wShift) - 1) >> wShift;
  const u8* tile = m.image + ((u64(y >> hShift) * tilesAcross + (x >> wShift)) << bytesShift);
  const u32 tx = x & ((1u << wShift) - 1), ty = y & ((1u << hShift) - 1);
  const u32 n = (ty << wShift) + tx;  // texel within the tile
  switch (m.format) {
    case GX_TF_I4: {
      const u32 i = expand4((tile[n / 2] >> (n & 1 ? 0 : 4)) & 15);
      return rgba(i, i, i, i);
    }
    case GX_TF_I8: return rgba(tile[n], tile[n], tile[n], tile[n]);
    case GX_TF_IA4: {
      const u32 i = expand4(tile[n] & 15);
      return rgba(i, i, i, expand4(tile[n] >> 4));
    }
    case GX_TF_IA8: return fromIa8(u32(tile[2 * n]) << 8 | tile[2 * n + 1]);
    case GX_TF_RGB565: return fromRgb565(u32(tile[2 * n]) << 8 | tile[2 * n + 1]);
    case GX_TF_RGB5A3: return fromRgb5a3(u32(tile[2 * n]) << 8 | tile[2 * n + 1]);
    case GX_TF_RGBA8: return rgba(tile[2 * n + 1], tile[32 + 2 * n], tile[32 + 2 * n + 1], tile[2 * n]);
    case GX_TF_C4: return lookup(tluts[m.tlut], (tile[n / 2] >> (n & 1 ? 0 : 4)) & 15);
    case GX_TF_C8: return lookup(tluts[m.tlut], tile[n]);
    case GX_TF_C14X2: return lookup(tluts[m.tlut], (u32(tile[2 * n]) << 8 | tile[2 * n + 1]) & 0x3FFF);
    case GX_TF_CMPR: {
      // Four 4 x 4 blocks of 8 bytes: top left, top right, bottom left, bottom right.
      const u8* block = tile + ((ty / 4) * 2 + tx / 4) * 8;
      return cmprTexel(block, tx % 4, ty % 4);
    }
    default: return 0;
  }
}

u32 sample(const Map& m, const Tlut* tluts, f32 s, f32 t) {
  if (!m.valid) return 0;
  // Without level-of-detail selection the magnification filter applies throughout.
  if (m.magFilter == GX_NEAR) {
    const s32 u = fixed8(s * static_cast<f32>(m.width)) >> 8;
    const s32 v = fixed8(t * static_cast<f32>(m.height)) >> 8;
    return texel(m, tluts, u, v);
  }
  const s32 u = fixed8(s * static_cast<f32>(m.width) - 0.5f);
  const s32 v = fixed8(t * static_cast<f32>(m.height) - 0.5f);
  const s32 x = u >> 8, y = v >> 8;
  const u32 fx = static_cast<u32>(u & 255), fy = static_cast<u32>(v & 255);
  return lerpTexel(texel(m, tluts, x, y), texel(m, tluts, x + 1, y), texel(m, tluts, x, y + 1), texel(m, tluts, x + 1, y + 1),
                   fx, fy);
}

u64 imageBytes(const Map& m) {
  Tile tile;
  if (!tileOf(m.format, &tile)) return 0;
  return u64((m.width + tile.width - 1) / tile.width) * ((m.height + tile.height - 1) / tile.height) * tile.bytes;
}

bool decodable(const Map& m) { return m.valid && !indexed(m.format) && imageBytes(m) != 0; }

const u32* Decoded::texels(const Map& m) {
  if (!decodable(m)) return nullptr;
  const u64 bytes = imageBytes(m);
  if (m.image == m_image && m.width == m_width && m.height == m_height && m.format == m_format && bytes == m_bytes.size() &&
      std::memcmp(m.image, m_bytes.data(), bytes) == 0)
    return m_texels.data();
  m_image = m.image, m_width = m.width, m_height = m.height, m_format = m.format;
  m_bytes.assign(m.image, m.image + bytes);
  // One texel past the last, so that the lanes may read the last texel as the first of a pair.
  m_texels.assign(u64(m.width) * m.height + 1, 0);
  if (m.format == GX_TF_RGBA8) {
    // The texture copies' format, made anew each frame: a tile's rows read straight, each
    // texel's alpha-red pair and its green-blue pair 32 bytes on, whole groups of four in SIMD
    // lanes.
    const u32 tilesAcross = (m.width + 3) >> 2;
    for (u32 y = 0; y < m.height; ++y) {
      u32* row = m_texels.data() + u64(y) * m.width;
      const u8* tiles = m.image + ((u64(y >> 2) * tilesAcross) << 6) + ((y & 3) << 3);
      for (u32 x = 4 * gxhost::joinRgba8Groups(tiles, m.width / 4, row); x < m.width; ++x) {
        const u8* p = tiles + (u64(x >> 2) << 6) + ((x & 3) << 1);
        row[x] = rgba(p[1], p[32], p[33], p[0]);
      }
    }
    return m_texels.data();
  }
  for (u32 y = 0; y < m.height; ++y)
    for (u32 x = 0; x < m.width; ++x) m_texels[u64(y) * m.width + x] = texel(m, nullptr, static_cast<s32>(x), static_cast<s32>(y));
  return m_texels.data();
}

void Decoded::forget() { *this = Decoded{}; }

}  // namespace gxtex
