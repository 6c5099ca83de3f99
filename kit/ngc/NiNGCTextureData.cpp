#include "kit/ngc/NiNGCTextureData.h"

#include <bit>
#include <cstring>

#include "kit/ngc/NiNGCRenderer.h"
#include "kit/renderer/NiImageConverter.h"
#include "kit/renderer/NiSourceTexture.h"
#include "platform/os/os.h"

namespace {

void niPutBE16(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 8);
  p[1] = static_cast<u8>(v);
}
void niPutBE32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}
u32 niRoundUp32(u32 v) { return (v + 31) & ~31u; }
u32 niTiles(u32 n, u32 tile) { return (n + tile - 1) / tile; }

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

// Each byte with its four 2-bit fields in reverse order.
struct ReversedPairs {
  u8 m_auc[256];
  constexpr ReversedPairs() : m_auc() {
    for (u32 v = 0; v < 256; ++v)
      m_auc[v] = static_cast<u8>(((v & 0x03) << 6) | ((v & 0x0C) << 2) | ((v & 0x30) >> 2) | ((v & 0xC0) >> 6));
  }
};
constexpr ReversedPairs kReversedPairs;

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

u32 NiNGCTextureData::GetPadSizePalettized(u32 width, u32 height) { return niTiles(width, 8) * niTiles(height, 4) * 32; }
u32 NiNGCTextureData::GetPadSizeHighColor(u32 width, u32 height) { return niTiles(width, 4) * niTiles(height, 4) * 32; }
u32 NiNGCTextureData::GetPadSizeCompressed(u32 width, u32 height) { return niTiles(width, 8) * niTiles(height, 8) * 32; }
u32 NiNGCTextureData::GetPadSizeTrueColor(u32 width, u32 height) { return niTiles(width, 4) * niTiles(height, 4) * 64; }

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
  const u32 blocksAcross = niTiles(width, 4), blocksDown = niTiles(height, 4);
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
        // Colours little- to big-endian; each index byte's four 2-bit texels reversed.
        out[0] = in[1];
        out[1] = in[0];
        out[2] = in[3];
        out[3] = in[2];
        for (u32 i = 0; i < 4; ++i) out[4 + i] = kReversedPairs.m_auc[in[4 + i]];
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

// ---------------------------------------------------------------------------------------------
// NiNGCSourceTextureData

const NiPixelFormat NiNGCSourceTextureData::RGB565 = NiPixelFormat::CreateFromRGBAMasks(16, 0xF800, 0x7E0, 0x1F, 0);
const NiPixelFormat NiNGCSourceTextureData::RGBA4443 =
    NiPixelFormat::CreateFromRGBAMasks(16, 0xF00, 0xF0, 0xF, 0x7000);
NiTPrimitiveArray<NiNGCSourceTextureData*>* NiNGCSourceTextureData::ms_pkDynamicTextures = nullptr;

namespace {
constexpr u32 kMaxSide = 1024;
// Replacement kinds: no convertible match, not convertible, conversion failed, no or
// oversized data.
constexpr u32 kNoMatch = 1, kCannotConvert = 3, kConversionFailed = 4, kNoData = 5;
}  // namespace

NiNGCSourceTextureData::NiNGCSourceTextureData(NiSourceTexture* texture, NiRenderer* renderer)
    : NiNGCTextureData(texture, renderer) {}

NiNGCSourceTextureData::~NiNGCSourceTextureData() {
  if (!ms_pkDynamicTextures) return;
  const BOOL level = OSDisableInterrupts();
  for (u32 i = 0; i < ms_pkDynamicTextures->GetSize(); ++i)
    if (ms_pkDynamicTextures->GetAt(i) == this) ms_pkDynamicTextures->SetAt(i, nullptr);
  OSRestoreInterrupts(level);
}

NiNGCSourceTextureData* NiNGCSourceTextureData::Create(NiSourceTexture* texture, NiRenderer* renderer) {
  if (!texture) return nullptr;
  auto* data = new (texture, __FILE__, __LINE__) NiNGCSourceTextureData(texture, renderer);
  if (!data) return nullptr;
  data->m_bMipMapped = false;
  data->m_uiTexPaletteSize = 0;
  return data->FinishConstruction() ? data : nullptr;
}

bool NiNGCSourceTextureData::FinishConstruction() {
  auto* texture = static_cast<NiSourceTexture*>(m_pkTexture);
  NiPixelDataPtr data = texture->GetSourcePixelData();
  if (!data) {
    NiImageConverter* converter = NiImageConverter::GetImageConverter();
    const char* name = texture->GetPlatformSpecificFilename();
    if (converter && name && name[0]) data = converter->ReadImageFile(name, nullptr);
  }
  if (m_pkTexPalette) return true;
  if (!data || data->GetWidth() > kMaxSide || data->GetHeight() > kMaxSide) return FormatReplacement(kNoData, 0);
  return FormatPixelData(data, 0);
}

bool NiNGCSourceTextureData::FormatPixelData(NiPixelData* data) { return FormatPixelData(data, 0); }

bool NiNGCSourceTextureData::FormatReplacement(u32 kind, u32 replacementDepth) {
  if (replacementDepth > 0) return false;
  NiPixelData* replacement = GetReplacementData(m_pkTexture, FAILURE_BIT | kind, true);
  return FormatPixelData(replacement, replacementDepth + 1);
}

bool NiNGCSourceTextureData::FormatPixelData(NiPixelData* data, u32 replacementDepth) {
  if (!data) return false;
  // New pixel data of a rebuild can be larger than the first.
  if (data->GetWidth() > kMaxSide || data->GetHeight() > kMaxSide) return FormatReplacement(kNoData, replacementDepth);
  m_uiPixelRevID = data->GetRevisionID();
  const NiPalette* palette = data->GetPalette();
  m_pkFormattedPalette = palette;
  m_uiPaletteRevID = palette ? palette->GetRevisionID() : 0;
  if (!FindMatchingPixelFormat(data, m_kPixelFormat)) return FormatReplacement(kNoMatch, replacementDepth);
  NiImageConverter* converter = NiImageConverter::GetImageConverter();
  if (!converter || !converter->CanConvertPixelData(data->GetPixelFormat(), m_kPixelFormat))
    return FormatReplacement(kCannotConvert, replacementDepth);
  const bool mipmaps = m_pkTexture->GetFormatPrefs().m_eMipMapped == NiTexture::FormatPrefs::MIP_YES;
  NiPixelDataPtr converted = converter->ConvertPixelData(*data, m_kPixelFormat, data, mipmaps);
  if (!converted) return FormatReplacement(kConversionFailed, replacementDepth);
  m_uiWidth = converted->GetWidth();
  m_uiHeight = converted->GetHeight();
  m_bMipMapped = converted->GetNumMipmapLevels() >= 2;
  if (converted->GetPixelFormat() == NiPixelFormat::BUMPLUMA32) InvertBumpLumaData(converted);
  ConvertToTEXPal(converted);
  return true;
}

bool NiNGCSourceTextureData::FindMatchingPixelFormat(const NiPixelData* data, NiPixelFormat& format) const {
  const NiPixelFormat& source = data->GetPixelFormat();
  if (source.GetExtraFlags() != 0) return false;
  const bool bump = m_pkTexture->GetFormatPrefs().m_ePixelLayout == NiTexture::FormatPrefs::BUMPMAP;
  if (!bump && (source == NiPixelFormat::RGBA32 || source == NiPixelFormat::RGB24 || source == NiPixelFormat::PAL8 ||
                source == NiPixelFormat::PALA8 || source == RGBA4443 || source == RGB565 ||
                source.GetFormat() == NiPixelFormat::FORMAT_DXT1)) {
    format = source;
    return true;
  }
  if (source.GetBitsPerPixel() == 4) return false;
  if (source.GetCompressed())
    format = NiPixelFormat::RGBA32;
  else if (bump)
    format = NiPixelFormat::BUMPLUMA32;
  else if (source.GetBits(NiPixelFormat::COMP_ALPHA) != 0 || source.GetFormat() == NiPixelFormat::FORMAT_PALALPHA)
    format = NiPixelFormat::RGBA32;
  else
    format = NiPixelFormat::RGB24;
  return true;
}

void NiNGCSourceTextureData::InvertBumpLumaData(NiPixelData* data) {
  if (!data || data->GetPixelStride() != 4) return;
  for (u32 level = 0; level < data->GetNumMipmapLevels(); ++level) {
    u8* p = data->GetPixels(level);
    const u32 texels = data->GetSizeInBytes(level) / 4;
    for (u32 i = 0; i < texels; ++i, p += 4) {
      const u8 b0 = p[0], b1 = p[1], b3 = p[3];
      p[0] = b3;
      p[1] = 0xFF;
      p[2] = static_cast<u8>(b1 + 0x80);
      p[3] = static_cast<u8>(b0 + 0x80);
    }
  }
}

bool NiNGCSourceTextureData::ConvertToTEXPal(NiPixelData* data) {
  const NiPixelFormat& format = m_kPixelFormat;
  const NiPixelFormat::Format kind = format.GetFormat();
  const bool alphaBits = format.GetBits(NiPixelFormat::COMP_ALPHA) != 0;
  typedef u32 (*Writer)(const u8*, u8*, u32, u32);
  typedef u32 (*PadSize)(u32, u32);
  Writer writer;
  PadSize pad;
  u32 gxFormat, texelBytes = 0;
  const NiPalette* palette = nullptr;
  if (kind == NiPixelFormat::FORMAT_PAL || kind == NiPixelFormat::FORMAT_PALALPHA) {
    palette = data->GetPalette();
    if (!palette || palette->GetNumEntries() == 0 || palette->GetNumEntries() > 256) return false;
    writer = WriteNGCCI8, pad = GetPadSizePalettized, gxFormat = GX_CI8, texelBytes = 1;
  } else if (format.GetBitsPerPixel() == 16) {
    writer = WriteNGC16Bit, pad = GetPadSizeHighColor, gxFormat = alphaBits ? GX_RGB5A3 : GX_RGB565, texelBytes = 2;
  } else if (kind == NiPixelFormat::FORMAT_DXT1) {
    writer = WriteNGCCmpr, pad = GetPadSizeCompressed, gxFormat = GX_CMPR;
  } else if (alphaBits || kind == NiPixelFormat::FORMAT_BUMPLUMA) {
    // Bump-luminance texels are four bytes once inverted: only the 4-byte writer reads them whole.
    writer = WriteNGCRGBA8, pad = GetPadSizeTrueColor, gxFormat = GX_RGBA8, texelBytes = 4;
  } else {
    writer = WriteNGCRGB8, pad = GetPadSizeTrueColor, gxFormat = GX_RGBA8, texelBytes = 3;
  }
  // Every level must hold what its writer reads.
  const u32 levels = data->GetNumMipmapLevels();
  if (levels == 0 || levels > 256 || (texelBytes && data->GetPixelStride() != texelBytes)) return false;
  u64 imageBytes = 0;
  for (u32 level = 0; level < levels; ++level) {
    const u32 w = data->GetWidth(level), h = data->GetHeight(level);
    const u64 needed = texelBytes ? u64(w) * h * texelBytes : u64(niTiles(w, 4)) * niTiles(h, 4) * 8;
    if (w == 0 || h == 0 || data->GetSizeInBytes(level) < needed) return false;
    imageBytes += pad(w, h);
  }
  const u32 entries = palette ? palette->GetNumEntries() : 0;
  const u32 headerAt = BLOCK_PALETTE + 2 * entries;
  const u32 imageAt = niRoundUp32(headerAt + TEXTURE_HEADER_SIZE);
  const u64 total = (u64(imageAt) + imageBytes + 31) & ~u64(31);
  if (total > 0x7FFFFFFFu) return false;
  const u32 size = static_cast<u32>(total);

  if (m_uiTexPaletteSize < size) {
    if (!ReplaceBlock(size)) return false;
    m_uiTexPaletteSize = size;
  }
  u8* block = m_pkTexPalette;
  m_uiBlockSize = size;
  m_bDecoded = false;

  std::memset(block, 0, imageAt);
  niPutBE32(block + 0, ms_uiTEXPalVersion);
  niPutBE32(block + 4, 1);
  niPutBE32(block + 8, BLOCK_DESCRIPTOR);
  niPutBE32(block + BLOCK_DESCRIPTOR, headerAt);
  niPutBE32(block + BLOCK_DESCRIPTOR + 4, palette ? BLOCK_PALETTE_HEADER : 0);
  if (palette) {
    u8* clut = block + BLOCK_PALETTE_HEADER;
    niPutBE16(clut, entries);
    niPutBE32(clut + 4, 1);  // RGB565
    niPutBE32(clut + 8, BLOCK_PALETTE);
    const NiPalette::PaletteEntry* e = palette->GetEntries();
    for (u32 i = 0; i < entries; ++i)
      niPutBE16(block + BLOCK_PALETTE + 2 * i,
                ((e[i].m_ucRed & 0xF8) << 8) | ((e[i].m_ucGreen & 0xFC) << 3) | (e[i].m_ucBlue >> 3));
    DCStoreRangeNoSync(block + BLOCK_PALETTE, 2 * entries);
  }
  u8* header = block + headerAt;
  niPutBE16(header, m_uiHeight);
  niPutBE16(header + 2, m_uiWidth);
  niPutBE32(header + 4, gxFormat);
  niPutBE32(header + 8, imageAt);
  niPutBE32(header + 12, 1);
  niPutBE32(header + 16, 1);
  header[34] = static_cast<u8>(levels - 1);

  u8* out = block + imageAt;
  for (u32 level = 0; level < levels; ++level) {
    const u32 w = data->GetWidth(level), h = data->GetHeight(level);
    const u32 written = writer(data->GetPixels(level), out, w, h);
    const u32 padded = pad(w, h);
    if (written < padded) std::memset(out + written, 0, padded - written);
    out += padded;
  }
  std::memset(out, 0, size - static_cast<u32>(out - block));
  PPCSync();
  return true;
}

bool NiNGCSourceTextureData::UpdateAndUseTexture() {
  const NiPixelData* data = static_cast<NiSourceTexture*>(m_pkTexture)->GetSourcePixelData();
  if (!data) return true;
  const NiPalette* palette = data->GetPalette();
  if (data->GetRevisionID() == m_uiPixelRevID &&
      (!palette || (palette == m_pkFormattedPalette && palette->GetRevisionID() == m_uiPaletteRevID)))
    return true;
  const BOOL level = OSDisableInterrupts();
  if (!ms_pkDynamicTextures) ms_pkDynamicTextures = new (nullptr, __FILE__, __LINE__) NiTPrimitiveArray<NiNGCSourceTextureData*>(8, 8);
  bool placed = false;
  for (u32 i = 0; ms_pkDynamicTextures && i < ms_pkDynamicTextures->GetSize() && !placed; ++i) {
    NiNGCSourceTextureData* slot = ms_pkDynamicTextures->GetAt(i);
    if (slot == this) placed = true;
    if (!slot) {
      ms_pkDynamicTextures->SetAt(i, this);
      placed = true;
    }
  }
  if (!placed && ms_pkDynamicTextures) ms_pkDynamicTextures->Add(this);
  OSRestoreInterrupts(level);
  return true;
}

void NiNGCSourceTextureData::RebuildTEXPal() {
  NiPixelData* data = static_cast<NiSourceTexture*>(m_pkTexture)->GetSourcePixelData();
  if (data) FormatPixelData(data, 0);
}

void NiNGCSourceTextureData::RebuildDynamicTextures() {
  if (!ms_pkDynamicTextures) return;
  for (u32 i = 0; i < ms_pkDynamicTextures->GetSize(); ++i) {
    NiNGCSourceTextureData* data = ms_pkDynamicTextures->GetAt(i);
    if (!data) continue;
    ms_pkDynamicTextures->SetAt(i, nullptr);
    data->RebuildTEXPal();
  }
}

u32 NiNGCSourceTextureData::GetScheduledCount() {
  u32 count = 0;
  for (u32 i = 0; ms_pkDynamicTextures && i < ms_pkDynamicTextures->GetSize(); ++i)
    if (ms_pkDynamicTextures->GetAt(i)) ++count;
  return count;
}

void NiNGCSourceTextureData::ReleaseSchedule() {
  delete ms_pkDynamicTextures;
  ms_pkDynamicTextures = nullptr;
}
