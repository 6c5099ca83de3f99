#include "kit/ngc/NiNGCSourceTextureData.h"

#include <cstring>

#include "kit/renderer/NiImageConverter.h"
#include "kit/renderer/NiSourceTexture.h"
#include "platform/os/os.h"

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
    const u64 needed = texelBytes ? u64(w) * h * texelBytes : u64(Tiles(w, 4)) * Tiles(h, 4) * 8;
    if (w == 0 || h == 0 || data->GetSizeInBytes(level) < needed) return false;
    imageBytes += pad(w, h);
  }
  const u32 entries = palette ? palette->GetNumEntries() : 0;
  const u32 headerAt = BLOCK_PALETTE + 2 * entries;
  const u32 imageAt = RoundUp32(headerAt + TEXTURE_HEADER_SIZE);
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
  PutBE32(block + 0, ms_uiTEXPalVersion);
  PutBE32(block + 4, 1);
  PutBE32(block + 8, BLOCK_DESCRIPTOR);
  PutBE32(block + BLOCK_DESCRIPTOR, headerAt);
  PutBE32(block + BLOCK_DESCRIPTOR + 4, palette ? BLOCK_PALETTE_HEADER : 0);
  if (palette) {
    u8* clut = block + BLOCK_PALETTE_HEADER;
    PutBE16(clut, entries);
    PutBE32(clut + 4, 1);  // RGB565
    PutBE32(clut + 8, BLOCK_PALETTE);
    const NiPalette::PaletteEntry* e = palette->GetEntries();
    for (u32 i = 0; i < entries; ++i)
      PutBE16(block + BLOCK_PALETTE + 2 * i,
                ((e[i].m_ucRed & 0xF8) << 8) | ((e[i].m_ucGreen & 0xFC) << 3) | (e[i].m_ucBlue >> 3));
    DCStoreRangeNoSync(block + BLOCK_PALETTE, 2 * entries);
  }
  u8* header = block + headerAt;
  PutBE16(header, m_uiHeight);
  PutBE16(header + 2, m_uiWidth);
  PutBE32(header + 4, gxFormat);
  PutBE32(header + 8, imageAt);
  PutBE32(header + 12, 1);
  PutBE32(header + 16, 1);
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
