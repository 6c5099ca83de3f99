// The embedded frame buffer and the copies out of it.
#include <algorithm>

#include "platform/gx/gxInternal.h"

namespace {
using namespace gxhost;

struct Efb {
  std::vector<u32> color;  // red << 24 | green << 16 | blue << 8 | alpha
  std::vector<u32> depth;
};
Efb g_efb;

void ensureEfb() {
  if (g_efb.color.empty()) {
    g_efb.color.assign(GX_HOST_EFB_WIDTH * GX_HOST_EFB_HEIGHT, 0x000000FF);
    g_efb.depth.assign(GX_HOST_EFB_WIDTH * GX_HOST_EFB_HEIGHT, 0xFFFFFF);
  }
}

// The rectangle limited to the embedded frame buffer.
Rect clipped(const Rect& r) {
  Rect c;
  c.left = std::min(r.left, GX_HOST_EFB_WIDTH);
  c.top = std::min(r.top, GX_HOST_EFB_HEIGHT);
  c.width = std::min(r.width, GX_HOST_EFB_WIDTH - c.left);
  c.height = std::min(r.height, GX_HOST_EFB_HEIGHT - c.top);
  return c;
}

void clearRect(const Rect& r) {
  const GpuRegisters& regs = registers();
  for (u32 y = r.top; y < r.top + r.height; ++y) {
    for (u32 x = r.left; x < r.left + r.width; ++x) {
      const u32 at = y * GX_HOST_EFB_WIDTH + x;
      if (regs.colorUpdate || regs.alphaUpdate) {
        const u32 keep = (regs.colorUpdate ? 0u : 0xFFFFFF00u) | (regs.alphaUpdate ? 0u : 0xFFu);
        g_efb.color[at] = (g_efb.color[at] & keep) | (regs.clearColor & ~keep);
      }
      if (regs.zUpdate) g_efb.depth[at] = regs.clearDepth;
    }
  }
}

u8 clamp8(s32 v) { return static_cast<u8>(std::clamp(v, 0, 255)); }

// Studio-range luma and colour differences of the video output.
u8 luma(u32 c) {
  const s32 r = c >> 24, g = (c >> 16) & 255, b = (c >> 8) & 255;
  return clamp8(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
}
u8 blueDifference(u32 c) {
  const s32 r = c >> 24, g = (c >> 16) & 255, b = (c >> 8) & 255;
  return clamp8(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
}
u8 redDifference(u32 c) {
  const s32 r = c >> 24, g = (c >> 16) & 255, b = (c >> 8) & 255;
  return clamp8(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
}

u32 tiledSize(u32 width, u32 height, u32 format) {
  u32 tileW = 4, tileH = 4, bytes = 32;
  switch (format) {
    case GX_TF_I4: case GX_TF_C4: case GX_TF_CMPR: tileW = 8, tileH = 8; break;
    case GX_TF_I8: case GX_TF_IA4: case GX_TF_C8: tileW = 8, tileH = 4; break;
    case GX_TF_IA8: case GX_TF_RGB565: case GX_TF_RGB5A3: case GX_TF_C14X2: break;
    case GX_TF_RGBA8: bytes = 64; break;
    default: return 0;
  }
  return ((width + tileW - 1) / tileW) * ((height + tileH - 1) / tileH) * bytes;
}
}  // namespace

namespace gxhost {

void resetEfb() { g_efb = Efb{}; }

void copyDisplay(u8* dest, bool clear) {
  ensureEfb();
  const GpuRegisters& regs = registers();
  const Rect src = clipped(regs.dispSrc);
  const u32 width = std::min(regs.dispDstWidth, src.width) & ~1u;  // pixels go in pairs
  if (dest && width && src.height && regs.dispDstLines) {
    for (u32 line = 0; line < regs.dispDstLines; ++line) {
      // Lines scale to the destination by nearest source row.
      const u32 row = src.top + static_cast<u32>(u64(line) * src.height / regs.dispDstLines);
      const u32* in = &g_efb.color[row * GX_HOST_EFB_WIDTH + src.left];
      u8* out = dest + u64(line) * regs.dispDstWidth * 2;
      for (u32 x = 0; x < width; x += 2) {
        const u32 a = in[x], b = in[x + 1];
        out[2 * x] = luma(a);
        out[2 * x + 1] = static_cast<u8>((blueDifference(a) + blueDifference(b) + 1) / 2);
        out[2 * x + 2] = luma(b);
        out[2 * x + 3] = static_cast<u8>((redDifference(a) + redDifference(b) + 1) / 2);
      }
    }
  }
  if (clear) clearRect(src);
}

void copyTexture(u8* dest, bool clear) {
  ensureEfb();
  const GpuRegisters& regs = registers();
  const Rect src = clipped(regs.texSrc);
  if (regs.texDstFormat != GX_TF_RGBA8) {
    refuse("texture copy to format %u is not written on the host", regs.texDstFormat);
  } else if (dest) {
    // RGBA8 tiles of 4 x 4 texels: 32 bytes of alpha-red pairs, then 32 of green-blue pairs.
    const u32 width = std::min(regs.texDstWidth, src.width);
    const u32 height = std::min(regs.texDstHeight, src.height);
    const u32 tilesAcross = (regs.texDstWidth + 3) / 4;
    for (u32 y = 0; y < height; ++y) {
      for (u32 x = 0; x < width; ++x) {
        const u32 c = g_efb.color[(src.top + y) * GX_HOST_EFB_WIDTH + src.left + x];
        u8* tile = dest + (u64(y / 4) * tilesAcross + x / 4) * 64;
        const u32 texel = (y % 4) * 4 + x % 4;
        tile[2 * texel] = static_cast<u8>(c);
        tile[2 * texel + 1] = static_cast<u8>(c >> 24);
        tile[32 + 2 * texel] = static_cast<u8>(c >> 16);
        tile[32 + 2 * texel + 1] = static_cast<u8>(c >> 8);
      }
    }
  }
  if (clear) clearRect(src);
}

}  // namespace gxhost

void GXPokeARGB(u16 x, u16 y, u32 argb) {
  if (x >= GX_HOST_EFB_WIDTH || y >= GX_HOST_EFB_HEIGHT) return;
  ensureEfb();
  g_efb.color[y * GX_HOST_EFB_WIDTH + x] = argb << 8 | argb >> 24;
}

u32 GXHostGetEfbPixel(u32 x, u32 y) {
  if (x >= GX_HOST_EFB_WIDTH || y >= GX_HOST_EFB_HEIGHT) return 0;
  ensureEfb();
  return g_efb.color[y * GX_HOST_EFB_WIDTH + x];
}

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod) {
  if (!mipmap) return tiledSize(width, height, format);
  u32 total = 0;
  u32 w = width, h = height;
  for (u32 level = 0; level < std::max<u32>(maxLod, 1); ++level) {
    total += tiledSize(w, h, format);
    if (w == 1 && h == 1) break;
    w = std::max(w / 2, 1u);
    h = std::max(h / 2, 1u);
  }
  return total;
}
