#include "kit/ngc/NiNGCTextureData.h"

#include <bit>
#include <cstring>

#include "kit/ngc/NiNGCRenderer.h"
#include "kit/ngc/NiNGCSourceTextureData.h"
#include "kit/renderer/NiImageConverter.h"
#include "kit/renderer/NiSourceTexture.h"
#include "platform/os/os.h"

namespace {


// Writes whole tiles of tileW x tileH texels, texel by texel through put(out, x, y) for the
// texels inside the level and zeros for those outside; texelBytes per texel.
template <class Put>
u32 niWriteTiles(u8* destination, u32 width, u32 height, u32 tileW, u32 tileH, u32 texelBytes, Put put) {
  u8* out = destination;
  for (u32 band = 0; band < height; band += tileH) {
    for (u32 column = 0; column < width; column += tileW) {
      for (u32 r = 0; r < tileH; ++r) {
        for (u32 c = 0; c < tileW; ++c, out += texelBytes) {
          const u32 x = column + c, y = band + r;
          if (x < width && y < height)
            put(out, x, y);
          else
            std::memset(out, 0, texelBytes);
        }
      }
    }
  }
  const u32 bytes = static_cast<u32>(out - destination);
  DCStoreRangeNoSync(destination, bytes);
  return bytes;
}

// The 32-bit writers: per 4 x 4 tile, 16 alpha-red pairs then 16 green-blue pairs, from
// source texels of Bytes bytes (red, green, blue and, with 4 bytes, alpha; else alpha 0xFF).
template <u32 Bytes>
u32 niWriteRGBA8Tiles(const u8* source, u8* destination, u32 width, u32 height) {
  u8* out = destination;
  for (u32 band = 0; band < height; band += 4) {
    const u32 rows = height - band < 4 ? height - band : 4;
    for (u32 column = 0; column < width; column += 4, out += 64) {
      const u32 cols = width - column < 4 ? width - column : 4;
      if (Bytes == 4 && rows == 4 && cols == 4 && std::endian::native == std::endian::little) {
        // A whole tile, a row of four texels at a time: (A, R) and (G, B) byte pairs.
        for (u32 r = 0; r < 4; ++r) {
          const u8* in = source + (u64(band + r) * width + column) * 4;
          u64 lo, hi;  // texels 0-1 and 2-3, each R G B A in memory order
          std::memcpy(&lo, in, 8);
          std::memcpy(&hi, in + 8, 8);
          // Each texel word rotated to A R G B: its low half-word is the A R pair, its high one
          // the G B pair.
          auto rotate = [](u64 v) { return ((v << 8) & 0xFFFFFF00FFFFFF00ull) | ((v >> 24) & 0x000000FF000000FFull); };
          const u64 a = rotate(lo), b = rotate(hi);
          const u64 ar = (a & 0xFFFFull) | ((a >> 16) & 0xFFFF0000ull) | ((b & 0xFFFFull) << 32) |
                         ((b << 16) & 0xFFFF000000000000ull);
          const u64 gb = ((a >> 16) & 0xFFFFull) | ((a >> 32) & 0xFFFF0000ull) | ((b << 16) & 0xFFFF00000000ull) |
                         (b & 0xFFFF000000000000ull);
          std::memcpy(out + 8 * r, &ar, 8);
          std::memcpy(out + 32 + 8 * r, &gb, 8);
        }
        continue;
      }
      if (rows < 4 || cols < 4) std::memset(out, 0, 64);
      for (u32 r = 0; r < rows; ++r) {
        const u8* in = source + (u64(band + r) * width + column) * Bytes;
        u8* ar = out + 8 * r;
        u8* gb = out + 32 + 8 * r;
        for (u32 c = 0; c < cols; ++c, in += Bytes) {
          ar[2 * c] = Bytes == 4 ? in[3] : 0xFF;
          ar[2 * c + 1] = in[0];
          gb[2 * c] = in[1];
          gb[2 * c + 1] = in[2];
        }
      }
    }
  }
  const u32 bytes = static_cast<u32>(out - destination);
  DCStoreRangeNoSync(destination, bytes);
  return bytes;
}

u32 niLoadLE32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return std::endian::native == std::endian::little ? v : __builtin_bswap32(v);
}
void niStoreLE32(u8* p, u32 v) {
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}

// The released blocks, chained through their own first bytes: no allocation is needed to
// release one from the break-point callback.
struct DeferredBlock {
  DeferredBlock* m_pkNext;
  u32 m_uiFrame;
};
DeferredBlock* g_pkDeferredBlocks = nullptr;

bool niConsoleRendererActive() { return NiDynamicCast(NiNGCRenderer, NiRenderer::GetRenderer()) != nullptr; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// NiNGCTextureData

NiNGCTextureData::NiNGCTextureData(NiTexture* texture, NiRenderer*) : NiTexture::RendererData(texture) {
  if (texture) texture->SetRendererData(this);
}

NiNGCTextureData::~NiNGCTextureData() {
  ReleaseBlock(m_pkTexPalette);
  delete m_pkDecoded;
}

void NiNGCTextureData::ReleaseBlock(void* block) {
  if (!block) return;
  if (!niConsoleRendererActive()) {
    _NiPhysicalFree(block);
    return;
  }
  auto* deferred = static_cast<DeferredBlock*>(block);
  deferred->m_uiFrame = NiNGCRenderer::ms_uiFrameID;
  const BOOL level = OSDisableInterrupts();
  deferred->m_pkNext = g_pkDeferredBlocks;
  g_pkDeferredBlocks = deferred;
  OSRestoreInterrupts(level);
}

void NiNGCTextureData::FreeDeferredBlocks(bool force) {
  const BOOL level = OSDisableInterrupts();
  DeferredBlock** link = &g_pkDeferredBlocks;
  while (DeferredBlock* block = *link) {
    if (force || NiNGCRenderer::ms_uiFrameID - block->m_uiFrame > 2) {
      *link = block->m_pkNext;
      _NiPhysicalFree(block);
    } else {
      link = &block->m_pkNext;
    }
  }
  OSRestoreInterrupts(level);
  if (force) NiNGCSourceTextureData::ReleaseSchedule();
}

bool NiNGCTextureData::ReplaceBlock(u32 size) {
  void* block = _NiPhysicalAlloc(size, 0, 32, 0, this, __FILE__, __LINE__);
  if (!block) return false;
  ReleaseBlock(m_pkTexPalette);
  m_pkTexPalette = static_cast<u8*>(block);
  return true;
}

const TPLDescriptor* NiNGCTextureData::GetTexDescriptor(u32 index) {
  if (!m_pkTexPalette) return nullptr;
  if (!m_bDecoded) {
    if (!m_pkDecoded) m_pkDecoded = new (this, __FILE__, __LINE__) TPLPaletteHolder;
    if (!m_pkDecoded || !TPLBind(&m_pkDecoded->m_kPalette, m_pkTexPalette, m_uiBlockSize)) return nullptr;
    m_bDecoded = true;
  }
  return TPLGet(&m_pkDecoded->m_kPalette, index);
}

u32 NiNGCTextureData::GetPadSizePalettized(u32 width, u32 height) { return Tiles(width, 8) * Tiles(height, 4) * 32; }
u32 NiNGCTextureData::GetPadSizeHighColor(u32 width, u32 height) { return Tiles(width, 4) * Tiles(height, 4) * 32; }
u32 NiNGCTextureData::GetPadSizeCompressed(u32 width, u32 height) { return Tiles(width, 8) * Tiles(height, 8) * 32; }
u32 NiNGCTextureData::GetPadSizeTrueColor(u32 width, u32 height) { return Tiles(width, 4) * Tiles(height, 4) * 64; }

u32 NiNGCTextureData::WriteNGCCI8(const u8* source, u8* destination, u32 width, u32 height) {
  return niWriteTiles(destination, width, height, 8, 4, 1,
                      [&](u8* out, u32 x, u32 y) { *out = source[u64(y) * width + x]; });
}

u32 NiNGCTextureData::WriteNGC16Bit(const u8* source, u8* destination, u32 width, u32 height) {
  return niWriteTiles(destination, width, height, 4, 4, 2,
                      [&](u8* out, u32 x, u32 y) { std::memcpy(out, source + (u64(y) * width + x) * 2, 2); });
}

u32 NiNGCTextureData::WriteNGCRGB8(const u8* source, u8* destination, u32 width, u32 height) {
  return niWriteRGBA8Tiles<3>(source, destination, width, height);
}

u32 NiNGCTextureData::WriteNGCRGBA8(const u8* source, u8* destination, u32 width, u32 height) {
  return niWriteRGBA8Tiles<4>(source, destination, width, height);
}

u32 NiNGCTextureData::WriteNGCCmpr(const u8* source, u8* destination, u32 width, u32 height) {
  const u32 blocksAcross = Tiles(width, 4), blocksDown = Tiles(height, 4);
  u8* out = destination;
  for (u32 ty = 0; ty < blocksDown; ty += 2) {
    for (u32 tx = 0; tx < blocksAcross; tx += 2) {
      for (u32 b = 0; b < 4; ++b, out += 8) {
        const u32 bx = tx + (b & 1), by = ty + (b >> 1);
        if (bx >= blocksAcross || by >= blocksDown) {
          std::memset(out, 0, 8);
          continue;
        }
        const u8* in = source + (u64(by) * blocksAcross + bx) * 8;
        // Colours little- to big-endian (bytes swapped in each half-word); each index byte's
        // four 2-bit texels reversed (pairs swapped in each nibble, then the nibbles).
        u32 colours = niLoadLE32(in), indices = niLoadLE32(in + 4);
        colours = ((colours & 0x00FF00FFu) << 8) | ((colours >> 8) & 0x00FF00FFu);
        indices = ((indices & 0x33333333u) << 2) | ((indices >> 2) & 0x33333333u);
        indices = ((indices & 0x0F0F0F0Fu) << 4) | ((indices >> 4) & 0x0F0F0F0Fu);
        niStoreLE32(out, colours);
        niStoreLE32(out + 4, indices);
      }
    }
  }
  const u32 bytes = static_cast<u32>(out - destination);
  DCStoreRangeNoSync(destination, bytes);
  return bytes;
}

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
