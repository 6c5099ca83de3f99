#include "kit/renderer/NiDevImageConverter.h"

#include <bit>
#include <cstring>

#include "kit/system/NiFile.h"
#include "kit/system/NiPath.h"

namespace {

using PF = NiPixelFormat;

// Pixel data this converter made along the way: deleted when it goes out of scope unless it
// was handed out. Nothing else references such data while it is held here.
class NiTempPixelData {
 public:
  NiTempPixelData() = default;
  ~NiTempPixelData() { delete m_pkData; }
  NiTempPixelData(const NiTempPixelData&) = delete;
  NiTempPixelData& operator=(const NiTempPixelData&) = delete;
  void Reset(NiPixelData* data) {
    if (data == m_pkData) return;
    delete m_pkData;
    m_pkData = data;
  }
  NiPixelData* Get() const { return m_pkData; }
  NiPixelData* Release() {
    NiPixelData* data = m_pkData;
    m_pkData = nullptr;
    return data;
  }

 private:
  NiPixelData* m_pkData = nullptr;
};

bool niIsDirectOrBump(PF::Format kind) {
  return kind == PF::FORMAT_RGB || kind == PF::FORMAT_RGBA || kind == PF::FORMAT_BUMP || kind == PF::FORMAT_BUMPLUMA;
}

// The levels of the two objects describe the same pixels, level by level.
bool niSameLevels(const NiPixelData& a, const NiPixelData& b) {
  if (a.GetNumMipmapLevels() != b.GetNumMipmapLevels()) return false;
  for (u32 l = 0; l < a.GetNumMipmapLevels(); ++l)
    if (a.GetWidth(l) != b.GetWidth(l) || a.GetHeight(l) != b.GetHeight(l)) return false;
  return true;
}

// Every level holds the pixels its size needs.
bool niLevelsFilled(const NiPixelData& data, u32 faces) {
  if (data.GetNumMipmapLevels() == 0 || data.GetNumFaces() < faces) return false;
  for (u32 l = 0; l < data.GetNumMipmapLevels(); ++l)
    if (!data.GetPixels(l) ||
        data.GetSizeInBytes(l) < NiPixelData::ComputeLevelSize(data.GetPixelFormat(), data.GetWidth(l), data.GetHeight(l)))
      return false;
  return true;
}

// trunc(scale / 255 * value) in single precision, held to a byte.
u8 niScale(float factor, u8 value) {
  const float scaled = factor * static_cast<float>(value);
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<u8>(scaled);
}

// One mipmap level from the level above it (pw x ph, its halves w x h), channel byte by byte:
// pairs down a 1-wide level or across a 1-high one, otherwise 2 x 2 blocks; sums truncate.
template <u32 Channels>
void niHalveLevel(const u8* above, u32 pw, u32 ph, u8* out, u32 w, u32 h) {
  const u64 pitch = u64(pw) * Channels;
  if (pw == 1 || ph == 1) {
    // The pair's second pixel: the next row down a column, the next pixel along a row.
    const u64 step = pw == 1 ? pitch : Channels;
    for (u64 i = 0, n = u64(w) * h; i < n; ++i, out += Channels) {
      const u8* a = above + 2 * i * step;
      for (u32 c = 0; c < Channels; ++c) out[c] = static_cast<u8>((a[c] + a[step + c]) >> 1);
    }
    return;
  }
  for (u32 y = 0; y < h; ++y) {
    const u8* a = above + 2 * y * pitch;
    const u8* b = a + pitch;
    for (u32 x = 0; x < w; ++x, a += 2 * Channels, b += 2 * Channels, out += Channels)
      for (u32 c = 0; c < Channels; ++c)
        out[c] = static_cast<u8>((a[c] + a[Channels + c] + b[c] + b[Channels + c]) >> 2);
  }
}

bool niHasAlpha(const PF& format) {
  const PF::Format kind = format.GetFormat();
  if (kind == PF::FORMAT_PAL || kind == PF::FORMAT_PALALPHA) return kind == PF::FORMAT_PALALPHA;
  if (format.GetCompressed()) return true;
  return format.GetBits(PF::COMP_ALPHA) != 0;
}

bool niIsPalettised(const PF& format) {
  return format.GetFormat() == PF::FORMAT_PAL || format.GetFormat() == PF::FORMAT_PALALPHA;
}

// The DXT format of a compressed fallback, or null.
const PF* niCompressedFallback(const PF& fallback) {
  switch (fallback.GetFormat()) {
    case PF::FORMAT_DXT1: return &PF::DXT1;
    case PF::FORMAT_DXT3: return &PF::DXT3;
    case PF::FORMAT_DXT5: return &PF::DXT5;
    default: return nullptr;
  }
}

}  // namespace

NiDevImageConverter::NiDevImageConverter() { AddReader(new (this, nullptr, 0) NiNIFImageReader); }

NiDevImageConverter::~NiDevImageConverter() {
  while (!m_kReaders.IsEmpty()) delete m_kReaders.RemoveHead();
}

void NiDevImageConverter::AddReader(NiImageReader* reader) {
  if (reader && !m_kReaders.AddHead(reader)) delete reader;
}

// ---------------------------------------------------------------------------------------------
// Reading through the reader list

template <class Ask>
bool NiDevImageConverter::AskReaders(const char* path, Ask ask) const {
  // A longer path would be cut and could name another file.
  if (!path) return false;
  const size_t length = std::strlen(path);
  if (length > MAX_PATH_LENGTH) return false;
  char standard[MAX_PATH_LENGTH + 1];
  std::memcpy(standard, path, length + 1);
  NiPath::Standardize(standard);
  const NiFilename name(standard);
  for (NiTListIterator pos = m_kReaders.GetHeadPos(); pos;) {
    NiImageReader* reader = m_kReaders.GetNext(pos);
    if (!reader->CanReadFile(name.GetExt())) continue;
    NiFile* file = OpenImageFile(standard);
    if (!file) return false;
    const bool done = ask(reader, *file);
    delete file;
    if (done) return true;
  }
  return false;
}

bool NiDevImageConverter::CanReadImageFile(const char* path) const {
  return AskReaders(path, [](NiImageReader*, NiFile&) { return true; });
}

bool NiDevImageConverter::ReadImageFileInfo(const char* path, NiPixelFormat& format, bool& mipmapped, u32& width,
                                            u32& height, u32& faces) {
  return AskReaders(path, [&](NiImageReader* reader, NiFile& file) {
    return reader->ReadHeader(file, width, height, format, mipmapped, faces);
  });
}

NiPixelData* NiDevImageConverter::ReadImageFile(const char* path, NiPixelData* hint) {
  NiPixelData* data = nullptr;
  AskReaders(path, [&](NiImageReader* reader, NiFile& file) {
    data = reader->ReadFile(file, hint);
    return data != nullptr;
  });
  return data;
}

// ---------------------------------------------------------------------------------------------
// Converting

NiPixelData* NiDevImageConverter::ConvertPixelData(const NiPixelData& original, const NiPixelFormat& destination,
                                                   NiPixelData* hint, bool mipmap) {
  if (!original.GetPixelFormat().GetLittleEndian() || !destination.GetLittleEndian()) return nullptr;
  const NiPixelData* source = &original;
  NiTempPixelData decoded, mipmapped, bumped;
  if (source->GetPixelFormat().GetCompressed() && destination.GetFormat() != source->GetPixelFormat().GetFormat()) {
    decoded.Reset(m_kCodec.ExpandCompressedData(*source));
    if (!decoded.Get()) return nullptr;
    source = decoded.Get();
  }
  if (mipmap && source->GetNumMipmapLevels() <= 1 && std::has_single_bit(source->GetWidth(0)) &&
      std::has_single_bit(source->GetHeight(0)) && niIsDirectOrBump(destination.GetFormat())) {
    if (NiPixelData* levels = GenerateMipmapLevels(source, hint)) {
      if (levels != hint) mipmapped.Reset(levels);
      source = levels;
    }
  }
  if (hint && hint->GetPixelFormat() == destination && (!mipmap || hint->GetNumMipmapLevels() > 1)) {
    if (hint == source) return hint;
    if (ConvertPixelDataFormat(*hint, *source, -1)) return hint;
  }
  if (destination.GetFormat() == PF::FORMAT_BUMP || destination.GetFormat() == PF::FORMAT_BUMPLUMA) {
    if (NiPixelData* bump = GenerateBumpMap(*source, destination)) {
      bumped.Reset(bump);
      source = bump;
    }
  }
  // The result is sized from level 0: a source whose levels are not that chain fails the
  // conversion anyway, and is refused before the allocation.
  const u32 levels = mipmap ? source->GetNumMipmapLevels() : 1;
  if (!source->IsLevelChain(levels)) return nullptr;
  NiTempPixelData result;
  result.Reset(new (this, nullptr, 0)
                   NiPixelData(source->GetWidth(0), source->GetHeight(0), destination, levels, source->GetNumFaces()));
  if (!result.Get() || !ConvertPixelDataFormat(*result.Get(), *source, -1)) return nullptr;
  return result.Release();
}

// ---------------------------------------------------------------------------------------------
// Mipmaps

bool NiDevImageConverter::IsASupportedMipmapGenerationFormat(const NiPixelFormat& format) const {
  return IsAnAlphaSupportedMipmapGenerationFormat(format) || IsANonAlphaSupportedMipmapGenerationFormat(format);
}

bool NiDevImageConverter::IsAnAlphaSupportedMipmapGenerationFormat(const NiPixelFormat& format) const {
  return format == PF::PALA4 || format == PF::PALA8 || format == PF::RGBA32;
}

bool NiDevImageConverter::IsANonAlphaSupportedMipmapGenerationFormat(const NiPixelFormat& format) const {
  return format == PF::PAL4 || format == PF::PAL8 || format == PF::RGB24;
}

NiPixelData* NiDevImageConverter::GenerateMipmapLevels(const NiPixelData* source, NiPixelData* hint) {
  if (!source) return nullptr;
  const PF* working = nullptr;
  if (IsANonAlphaSupportedMipmapGenerationFormat(source->GetPixelFormat()))
    working = &PF::RGB24;
  else if (IsAnAlphaSupportedMipmapGenerationFormat(source->GetPixelFormat()))
    working = &PF::RGBA32;
  else
    return nullptr;
  NiTempPixelData created;
  NiPixelData* destination = hint;
  if (!hint || hint->GetPixelFormat() != *working || hint->GetNumMipmapLevels() <= 1 ||
      hint->GetNumFaces() != source->GetNumFaces()) {
    if (!source->IsLevelChain(1)) return nullptr;
    created.Reset(new (this, nullptr, 0)
                      NiPixelData(source->GetWidth(0), source->GetHeight(0), *working, 0, source->GetNumFaces()));
    destination = created.Get();
    if (!destination) return nullptr;
  }
  if (destination != source && !ConvertPixelDataFormat(*destination, *source, 0)) return nullptr;
  const u32 channels = *working == PF::RGB24 ? 3 : 4;
  const u32 levels = destination->GetNumMipmapLevels();
  // Each level must halve the one above it and hold its pixels: a hint's own tables may not.
  if (!niLevelsFilled(*destination, destination->GetNumFaces())) return nullptr;
  for (u32 k = 1; k < levels; ++k) {
    const u32 pw = destination->GetWidth(k - 1), ph = destination->GetHeight(k - 1);
    if (destination->GetWidth(k) != (pw > 1 ? pw / 2 : 1) || destination->GetHeight(k) != (ph > 1 ? ph / 2 : 1) ||
        (pw == 1 && ph == 1))
      return nullptr;
  }
  for (u32 f = 0; f < destination->GetNumFaces(); ++f)
    for (u32 k = 1; k < levels; ++k) {
      const u8* above = destination->GetPixels(k - 1, f);
      u8* out = destination->GetPixels(k, f);
      const u32 pw = destination->GetWidth(k - 1), ph = destination->GetHeight(k - 1);
      if (channels == 3)
        niHalveLevel<3>(above, pw, ph, out, destination->GetWidth(k), destination->GetHeight(k));
      else
        niHalveLevel<4>(above, pw, ph, out, destination->GetWidth(k), destination->GetHeight(k));
    }
  created.Release();
  return destination;
}

NiPixelData* NiDevImageConverter::GenerateMipmapPyramidFromFiles(const char** names, u32 levels,
                                                                 const NiPixelData* level0) {
  if (!names || !names[0] || levels == 0) return nullptr;
  NiPixelFormat format;
  bool mipmapped = false;
  u32 width = 0, height = 0, faces = 0;
  if (!ReadImageFileInfo(names[0], format, mipmapped, width, height, faces) || faces != 1) return nullptr;
  if (levels > NiPixelData::MAX_MIPMAP_LEVELS || width == 0 || height == 0) return nullptr;
  NiTempPixelData result;
  result.Reset(new (this, nullptr, 0) NiPixelData(width, height, format, levels, 1));
  NiPixelData* pyramid = result.Get();
  if (!pyramid || pyramid->GetNumMipmapLevels() != levels) return nullptr;
  for (u32 i = 0; i < levels; ++i) {
    if (!names[i]) return nullptr;
    // Read images stay referenced by their reader until its next read.
    NiPixelDataPtr read;
    const NiPixelData* image = level0;
    if (i != 0 || !level0) image = read = ReadImageFile(names[i], nullptr);
    if (!image || image->GetSizeInBytes(0) != pyramid->GetSizeInBytes(i) || !image->GetPixels(0)) return nullptr;
    std::memcpy(pyramid->GetPixels(i), image->GetPixels(0), image->GetSizeInBytes(0));
    if (i == 0 && niIsPalettised(format)) pyramid->SetPalette(const_cast<NiPalette*>(image->GetPalette()));
  }
  return result.Release();
}

// ---------------------------------------------------------------------------------------------
// Bump maps, alpha scaling and planes

NiPixelData* NiDevImageConverter::GenerateBumpMap(const NiPixelData& heights, const NiPixelFormat& format) {
  const PF& source = heights.GetPixelFormat();
  const PF* bumpFormat;
  u32 sourceBytes;
  bool alphaLuma = false;
  if (source == PF::RGBA32) {
    bumpFormat = &PF::BUMPLUMA32, sourceBytes = 4, alphaLuma = true;
  } else if (source == PF::RGB24) {
    bumpFormat = format == PF::BUMPLUMA32 ? &PF::BUMPLUMA32 : &PF::BUMP16, sourceBytes = 3;
  } else {
    return nullptr;
  }
  if (!niLevelsFilled(heights, 1) || !heights.IsLevelChain(heights.GetNumMipmapLevels())) return nullptr;
  NiTempPixelData result;
  result.Reset(new (this, nullptr, 0)
                   NiPixelData(heights.GetWidth(0), heights.GetHeight(0), *bumpFormat, heights.GetNumMipmapLevels(), 1));
  NiPixelData* bump = result.Get();
  if (!bump || !niSameLevels(*bump, heights) || !niLevelsFilled(*bump, 1)) return nullptr;
  const u32 bumpBytes = bumpFormat->GetBitsPerPixel() / 8;
  for (u32 l = 0; l < heights.GetNumMipmapLevels(); ++l) {
    const u32 w = heights.GetWidth(l), h = heights.GetHeight(l);
    const u8* in = heights.GetPixels(l);
    u8* out = bump->GetPixels(l);
    auto height = [&](u32 x, u32 y) { return static_cast<int>(in[(u64(y) * w + x) * sourceBytes]); };
    for (u32 y = 0; y < h; ++y) {
      for (u32 x = 0; x < w; ++x) {
        int du = 0, dv = 0;
        if (w > 1) du = x + 1 < w ? height(x + 1, y) - height(x, y) : height(x, y) - height(x - 1, y);
        if (h > 1) dv = y + 1 < h ? height(x, y + 1) - height(x, y) : height(x, y) - height(x, y - 1);
        u8* o = out + (u64(y) * w + x) * bumpBytes;
        o[0] = static_cast<u8>(du);
        o[1] = static_cast<u8>(dv);
        if (bumpBytes == 4) {
          const u8* p = in + (u64(y) * w + x) * sourceBytes;
          o[2] = alphaLuma ? p[3] : 255;
          o[3] = p[0];
        }
      }
    }
  }
  return result.Release();
}

bool NiDevImageConverter::ScalePixelDataAlpha(NiPixelData* data, float scale) {
  if (!data) return false;
  if (scale == 255.0f) return true;
  const float factor = scale / 255.0f;
  const PF& format = data->GetPixelFormat();
  if (format == PF::RGBA32) {
    for (u32 l = 0; l < data->GetNumMipmapLevels(); ++l) {
      u8* p = data->GetPixels(l);
      if (!p) continue;
      const u32 pixels = data->GetSizeInBytes(l) / 4;
      for (u32 i = 0; i < pixels; ++i) p[4 * i + 3] = niScale(factor, p[4 * i + 3]);
    }
    return true;
  }
  if (format == PF::PALA8 || format == PF::PALA4) {
    if (NiPalette* palette = data->GetPalette()) {
      NiPalette::PaletteEntry* entries = palette->GetEntries();
      for (u32 i = 0; i < palette->GetNumEntries(); ++i) entries[i].m_ucAlpha = niScale(factor, entries[i].m_ucAlpha);
    }
    return true;
  }
  return false;
}

NiPixelData* NiDevImageConverter::ConvertForPS2ThreePass(NiPixelData* data, float scale) {
  if (!data) return nullptr;
  NiTempPixelData converted;
  const NiPixelData* source = data;
  if (data->GetPixelFormat() != PF::RGB24) {
    if (!CanConvertPixelData(data->GetPixelFormat(), PF::RGB24)) return nullptr;
    NiPixelData* rgb = ConvertPixelData(*data, PF::RGB24, nullptr, false);
    if (!rgb) return nullptr;
    if (rgb != data) converted.Reset(rgb);
    source = rgb;
  }
  if (!niLevelsFilled(*source, 1) || !source->IsLevelChain(source->GetNumMipmapLevels())) return nullptr;
  const PF planes(static_cast<PF::Format>(7), PF::COMP_RED, PF::REP_NORM_INT, 8, PF::COMP_GREEN, PF::REP_NORM_INT, 8,
                  PF::COMP_BLUE, PF::REP_NORM_INT, 8);
  NiTempPixelData result;
  result.Reset(new (this, nullptr, 0)
                   NiPixelData(source->GetWidth(0), source->GetHeight(0), planes, source->GetNumMipmapLevels(), 1));
  NiPixelData* split = result.Get();
  if (!split || !niSameLevels(*split, *source) || !niLevelsFilled(*split, 1)) return nullptr;
  const float factor = scale / 255.0f;
  for (u32 l = 0; l < source->GetNumMipmapLevels(); ++l) {
    const u64 pixels = u64(source->GetWidth(l)) * source->GetHeight(l);
    const u8* in = source->GetPixels(l);
    u8* out = split->GetPixels(l);
    for (u32 c = 0; c < 3; ++c)
      for (u64 i = 0; i < pixels; ++i) out[c * pixels + i] = niScale(factor, in[3 * i + c]);
  }
  return result.Release();
}

// ---------------------------------------------------------------------------------------------
// Closest formats per platform

const NiPixelFormat* NiDevImageConverter::FindClosestPixelFormat(Platform platform, const NiTexture::FormatPrefs& prefs,
                                                                 const NiPixelFormat& source,
                                                                 const NiPixelFormat& fallback) const {
  switch (platform) {
    case PLATFORM_GENERIC:
      if (prefs.m_ePixelLayout == NiTexture::FormatPrefs::BUMPMAP &&
          (niIsPalettised(fallback) || fallback.GetBitsPerPixel() == 16))
        return &PF::RGBA32;
      return &fallback;
    case PLATFORM_PS2: return FindClosestPixelFormatPS2(prefs, source, fallback);
    case PLATFORM_NGC: return FindClosestPixelFormatNGC(prefs, source, fallback);
    case PLATFORM_XENON: return FindClosestPixelFormatXenon(prefs, source, fallback);
    case PLATFORM_PS3: return FindClosestPixelFormatPS3(prefs, source, fallback);
    case PLATFORM_DX9: return FindClosestPixelFormatDX9(prefs, source, fallback);
  }
  return nullptr;
}

const NiPixelFormat* NiDevImageConverter::FindClosestPixelFormatNGC(const NiTexture::FormatPrefs& prefs,
                                                                    const NiPixelFormat& source,
                                                                    const NiPixelFormat&) const {
  switch (prefs.m_ePixelLayout) {
    case NiTexture::FormatPrefs::TRUE_COLOR_32: return &PF::RGBA32;
    case NiTexture::FormatPrefs::HIGH_COLOR_16: return niHasAlpha(source) ? &PF::BGRA4443 : &PF::DXT1;
    case NiTexture::FormatPrefs::COMPRESSED: return &PF::DXT1;
    default: return &PF::RGBA32;
  }
}

const NiPixelFormat* NiDevImageConverter::FindClosestPixelFormatPS2(const NiTexture::FormatPrefs& prefs,
                                                                    const NiPixelFormat& source,
                                                                    const NiPixelFormat& fallback) const {
  using FP = NiTexture::FormatPrefs;
  switch (prefs.m_ePixelLayout) {
    case FP::HIGH_COLOR_16: return &PF::RGBA5551;
    case FP::PALETTIZED_4: return &PF::PALA4;
    case FP::PALETTIZED_8: return &PF::PALA8;
    case FP::PIX_DEFAULT:
      switch (fallback.GetBitsPerPixel()) {
        case 4: return &PF::PALA4;
        case 8: return &PF::PALA8;
        case 16: return &PF::RGBA5551;
        default: break;
      }
      break;
    default: break;
  }
  return niHasAlpha(source) ? &PF::RGBA32 : &PF::RGB24;
}

const NiPixelFormat* NiDevImageConverter::FindClosestPixelFormatXenon(const NiTexture::FormatPrefs& prefs,
                                                                      const NiPixelFormat& source,
                                                                      const NiPixelFormat& fallback) const {
  using FP = NiTexture::FormatPrefs;
  const bool alpha = niHasAlpha(source);
  auto highColour = [&] { return alpha ? &PF::BGRA4444 : &PF::BGR565; };
  auto palettised = [&] { return alpha ? &PF::DXT5 : &PF::DXT1; };
  auto compressed = [&] {
    const PF* dxt = niCompressedFallback(fallback);
    return dxt ? dxt : palettised();
  };
  switch (prefs.m_ePixelLayout) {
    case FP::FLOAT_COLOR_128: return &PF::RGBA128;
    case FP::FLOAT_COLOR_64_B: return &PF::RGBA64;
    case FP::TRUE_COLOR_32: return &PF::BGRA8888;
    case FP::HIGH_COLOR_16: return highColour();
    case FP::PALETTIZED_8:
    case FP::PALETTIZED_4: return palettised();
    case FP::COMPRESSED: return compressed();
    case FP::BUMPMAP: return &PF::BUMPLUMA32;
    case FP::PIX_DEFAULT:
      if (niIsPalettised(fallback) || fallback.GetCompressed()) return compressed();
      switch (fallback.GetBitsPerPixel()) {
        case 16: return highColour();
        case 64: return &PF::RGBA64;
        case 128: return &PF::RGBA128;
        default: return &PF::BGRA8888;
      }
    default: return &PF::BGRA8888;
  }
}

const NiPixelFormat* NiDevImageConverter::FindClosestPixelFormatPS3(const NiTexture::FormatPrefs& prefs,
                                                                    const NiPixelFormat& source,
                                                                    const NiPixelFormat& fallback) const {
  using FP = NiTexture::FormatPrefs;
  const u32 alphaFormat = prefs.m_eAlphaFormat;
  auto palettised = [&] { return alphaFormat == FP::ALPHA_SMOOTH ? &PF::DXT5 : &PF::DXT1; };
  auto compressed = [&] {
    const PF* dxt = niCompressedFallback(fallback);
    return dxt ? dxt : palettised();
  };
  switch (prefs.m_ePixelLayout) {
    case FP::FLOAT_COLOR_128: return &PF::RGBA128;
    case FP::FLOAT_COLOR_64_B:
    case FP::FLOAT_COLOR_64: return &PF::RGBA64;
    case FP::HIGH_COLOR_16: return niHasAlpha(source) ? &PF::BGRA4444 : &PF::BGR565;
    case FP::PALETTIZED_8:
    case FP::PALETTIZED_4: return palettised();
    case FP::COMPRESSED: return compressed();
    case FP::PIX_DEFAULT:
      if (niIsPalettised(fallback) || fallback.GetCompressed()) return compressed();
      if (fallback.GetBitsPerPixel() == 16) {
        if (alphaFormat == FP::ALPHA_BINARY || alphaFormat == FP::ALPHA_SMOOTH) return &PF::BGRA4444;
        if (alphaFormat == FP::ALPHA_NONE) return &PF::BGR565;
        return niHasAlpha(fallback) ? &PF::BGRA4444 : &PF::BGR565;
      }
      return &PF::ARGB8888;
    default: return &PF::ARGB8888;
  }
}

const NiPixelFormat* NiDevImageConverter::FindClosestPixelFormatDX9(const NiTexture::FormatPrefs& prefs,
                                                                    const NiPixelFormat&,
                                                                    const NiPixelFormat& fallback) const {
  using FP = NiTexture::FormatPrefs;
  const u32 alphaFormat = prefs.m_eAlphaFormat;
  auto highColour = [&](bool fallbackAlpha) -> const PF* {
    if (alphaFormat == FP::ALPHA_BINARY) return &PF::BGRA5551;
    if (alphaFormat == FP::ALPHA_SMOOTH) return &PF::BGRA4444;
    if (alphaFormat == FP::ALPHA_NONE) return &PF::BGR565;
    return fallbackAlpha ? &PF::BGRA4444 : &PF::BGR565;
  };
  auto palettised = [&] { return alphaFormat == FP::ALPHA_SMOOTH ? &PF::DXT5 : &PF::DXT1; };
  auto compressed = [&] {
    const PF* dxt = niCompressedFallback(fallback);
    return dxt ? dxt : palettised();
  };
  switch (prefs.m_ePixelLayout) {
    case FP::SINGLE_COLOR_8: return alphaFormat != FP::ALPHA_NONE ? &PF::A8 : &PF::L8;
    case FP::SINGLE_COLOR_16: return &PF::R16;
    case FP::SINGLE_COLOR_32: return &PF::R32;
    case FP::DOUBLE_COLOR_32: return &PF::RG32;
    case FP::DOUBLE_COLOR_64: return &PF::RG64;
    case FP::FLOAT_COLOR_128: return &PF::RGBA128;
    case FP::FLOAT_COLOR_64_B:
    case FP::FLOAT_COLOR_64: return &PF::RGBA64;
    case FP::TRUE_COLOR_32: return alphaFormat != FP::ALPHA_NONE ? &PF::BGRA8888 : &PF::BGRX8888;
    case FP::HIGH_COLOR_16:
      if (alphaFormat == FP::ALPHA_BINARY) return &PF::BGRA5551;
      if (alphaFormat == FP::ALPHA_SMOOTH) return &PF::BGRA4444;
      return &PF::BGR565;
    case FP::PALETTIZED_8:
    case FP::PALETTIZED_4: return palettised();
    case FP::COMPRESSED: return compressed();
    case FP::BUMPMAP: return &PF::BUMPLUMA32;
    case FP::PIX_DEFAULT:
      if (niIsPalettised(fallback) || fallback.GetCompressed()) return compressed();
      if (fallback.GetBitsPerPixel() == 16) return highColour(niHasAlpha(fallback));
      if (fallback.GetBitsPerPixel() == 32) {
        if (alphaFormat == FP::ALPHA_NONE) return &PF::BGRX8888;
        if (alphaFormat == FP::ALPHA_BINARY || alphaFormat == FP::ALPHA_SMOOTH) return &PF::BGRA8888;
        if (fallback.GetFormat() == PF::FORMAT_RGB) return &PF::BGRX8888;
        if (fallback.GetFormat() == PF::FORMAT_RGBA) return &PF::BGRA8888;
      }
      return &fallback;
    default: return &fallback;
  }
}

NiPixelData* NiDevImageConverter::ConvertForPlatform(Platform platform, const NiTexture::FormatPrefs& prefs,
                                                     const NiPixelData* data, const NiPixelFormat& fallback) {
  if (!data) return nullptr;
  const PF* closest = FindClosestPixelFormat(platform, prefs, data->GetPixelFormat(), fallback);
  if (closest && (closest == &data->GetPixelFormat() || *closest == data->GetPixelFormat()))
    return const_cast<NiPixelData*>(data);
  if (!closest || !CanConvertPixelData(data->GetPixelFormat(), *closest)) return nullptr;
  if (!data->IsLevelChain(data->GetNumMipmapLevels())) return nullptr;
  NiTempPixelData result;
  result.Reset(new (this, nullptr, 0) NiPixelData(data->GetWidth(0), data->GetHeight(0), *closest,
                                                  data->GetNumMipmapLevels(), data->GetNumFaces()));
  if (!result.Get() || !ConvertPixelDataFormat(*result.Get(), *data, -1)) return nullptr;
  return result.Release();
}
