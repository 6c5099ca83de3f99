// The pixel-by-pixel core of the development converter: which pairs of formats convert, the
// conversion of one pixel-data object into another of the same size, and the per-pair
// converters. 16- and 32-bit pixels are read and written in the format's own byte order
// (little-endian for every format that converts); 24-bit pixels follow the format's component
// order.
#include <bit>
#include <cstring>

#include "kit/renderer/NiDevImageConverter.h"

namespace {

using PF = NiPixelFormat;
using Bits = NiDevImageConverter::PixelBits;

enum Channel : u32 { CH_R = 0, CH_G = 1, CH_B = 2, CH_A = 3 };

u32 niLoad16(const u8* p) { return p[0] | (u32(p[1]) << 8); }
u32 niLoad32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return std::endian::native == std::endian::little ? v : __builtin_bswap32(v);
}
void niStore16(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
void niStore32(u8* p, u32 v) {
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}

// How a channel value read from a pixel widens to 8 bits: by shifting, except that a one-bit
// alpha that is set means opaque (255, not 128).
u32 niWidenFactor(u32 channel, u32 loss) { return channel == CH_A && loss == 7 ? 255u : 1u << loss; }

// A channel description copied out of the caller's bits (no pixel store can alias it), with
// channels that place nothing given zero masks: the per-pixel work needs no branches.
struct NiChannels {
  explicit NiChannels(const Bits& bits) {
    for (u32 c = 0; c < 4; ++c) {
      const bool places = bits.m_aucLoss[c] < 32 && bits.m_aucShift[c] < 32;
      m_auiMask[c] = places ? bits.m_auiMask[c] : 0;
      m_auiShift[c] = places ? bits.m_aucShift[c] : 0;
      m_auiLoss[c] = places ? bits.m_aucLoss[c] : 0;
      m_auiWiden[c] = niWidenFactor(c, m_auiLoss[c]);
    }
  }
  u32 Put(u32 value, u32 c) const { return ((value >> m_auiLoss[c]) << m_auiShift[c]) & m_auiMask[c]; }
  u32 Get(u32 pixel, u32 c) const { return (((pixel & m_auiMask[c]) >> m_auiShift[c]) * m_auiWiden[c]) & 0xFF; }

  u32 m_auiMask[4], m_auiShift[4], m_auiLoss[4], m_auiWiden[4];
};

// The destination holds width x height pixels of the given bytes.
bool niFits(u32 width, u32 height, u32 destSize, u32 bytes) { return u64(width) * height * bytes <= destSize; }

// Pixel by pixel: read(source pixel) gives the value written as Out bytes.
template <u32 In, u32 Out, class Read>
void niConvertPixels(u32 width, u32 height, u32 destSize, u8* dest, const u8* source, Read read) {
  if (!niFits(width, height, destSize, Out)) return;
  const u64 pixels = u64(width) * height;
  for (u64 i = 0; i < pixels; ++i, source += In, dest += Out) {
    const u32 v = read(source);
    if constexpr (Out == 2)
      niStore16(dest, v);
    else
      niStore32(dest, v);
  }
}

// The destination is RGBA32's own layout: red, green, blue and alpha bytes in that order.
bool niIsRGBA32Layout(const NiChannels& d) {
  for (u32 c = 0; c < 4; ++c)
    if (d.m_auiMask[c] != 0xFFu << (8 * c) || d.m_auiShift[c] != 8 * c || d.m_auiLoss[c] != 0) return false;
  return true;
}

// Three bytes a pixel (red at byte red, blue at 2 - red) into RGBA32 bytes, opaque: the most
// common conversion, a straight byte loop.
void niRGBToRGBA32(u32 width, u32 height, u32 destSize, u8* dest, const u8* source, u32 red) {
  if (u64(width) * height * 4 > destSize) return;
  const u32 blue = 2 - red;
  for (u64 i = 0, n = u64(width) * height; i < n; ++i, source += 3, dest += 4) {
    dest[0] = source[red];
    dest[1] = source[1];
    dest[2] = source[blue];
    dest[3] = 255;
  }
}

// A 24-bit format is byte-ordered RGB (red mask 0xFF) or BGR (red mask 0xFF0000).
template <class B>
bool niIsByteRGB(const B& bits) {
  return bits.m_auiMask[CH_G] == 0xFF00 && bits.m_auiMask[CH_R] == 0xFF;
}
template <class B>
bool niIsByteBGR(const B& bits) {
  return bits.m_auiMask[CH_G] == 0xFF00 && bits.m_auiMask[CH_R] == 0xFF0000;
}
template <class B>
bool niIsByteOrdered(const B& bits) {
  return niIsByteRGB(bits) || niIsByteBGR(bits);
}

// Red, green and blue as 24-bit bytes in the destination's component order.
void niPut24(u8* out, const NiChannels& dest, u8 r, u8 g, u8 b) {
  const bool bgr = dest.m_auiMask[CH_R] == 0xFF0000;
  out[0] = bgr ? b : r;
  out[1] = g;
  out[2] = bgr ? r : b;
}

// Pixel by pixel into 24-bit bytes: read(source pixel, r, g, b).
template <u32 In, class Read>
void niConvertTo24(u32 width, u32 height, u32 destSize, u8* dest, const NiChannels& destBits, const u8* source,
                   Read read) {
  if (!niIsByteOrdered(destBits) || !niFits(width, height, destSize, 3)) return;
  const u64 pixels = u64(width) * height;
  for (u64 i = 0; i < pixels; ++i, source += In, dest += 3) {
    u8 r, g, b;
    read(source, r, g, b);
    niPut24(dest, destBits, r, g, b);
  }
}

// The palette's first entries (up to count); the rest black.
void niPaletteEntries(const NiPalette* palette, u32 count, NiPalette::PaletteEntry* entries) {
  const u32 have = palette ? (palette->GetNumEntries() < count ? palette->GetNumEntries() : count) : 0;
  if (have) std::memcpy(entries, palette->GetEntries(), have * sizeof(NiPalette::PaletteEntry));
  for (u32 i = have; i < count; ++i) entries[i] = {0, 0, 0, 255};
}

// Index pixels through a table of finished pixel values built once from the palette.
template <u32 Count>
void niConvertIndexed(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette, const Bits& bits,
                      const u8* indices, u32 destBytes, bool alpha) {
  const NiChannels destBits(bits);
  NiPalette::PaletteEntry entries[Count];
  niPaletteEntries(palette, Count, entries);
  if (destBytes == 3) {
    if (!niIsByteOrdered(destBits) || !niFits(width, height, destSize, 3)) return;
    u8 table[Count][3];
    for (u32 i = 0; i < Count; ++i) niPut24(table[i], destBits, entries[i].m_ucRed, entries[i].m_ucGreen, entries[i].m_ucBlue);
    const u64 pixels = u64(width) * height;
    for (u64 i = 0; i < pixels; ++i, dest += 3) std::memcpy(dest, table[indices[i] % Count], 3);
    return;
  }
  if (!niFits(width, height, destSize, destBytes)) return;
  u32 table[Count];
  for (u32 i = 0; i < Count; ++i)
    table[i] = destBits.Put(entries[i].m_ucRed, CH_R) | destBits.Put(entries[i].m_ucGreen, CH_G) |
               destBits.Put(entries[i].m_ucBlue, CH_B) | destBits.Put(alpha ? entries[i].m_ucAlpha : 255, CH_A);
  const u64 pixels = u64(width) * height;
  if (destBytes == 2) {
    for (u64 i = 0; i < pixels; ++i, dest += 2) niStore16(dest, table[indices[i] % Count]);
  } else {
    for (u64 i = 0; i < pixels; ++i, dest += 4) niStore32(dest, table[indices[i] % Count]);
  }
}

// 4-bit indices: the level is one run of width x height nibbles, high nibble first, taken
// from its width x height / 2 bytes; a last nibble without a byte is index 0.
void niConvert4Bit(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette, const Bits& destBits,
                   const u8* source, u32 destBytes, bool alpha) {
  const u64 pixels = u64(width) * height;
  if (pixels == 0 || pixels > 0xFFFFFFFFu) return;
  u8* indices = static_cast<u8*>(_NiMalloc(static_cast<u32>(pixels), NI_MEM_ALIGNMENT, nullptr, __FILE__, __LINE__));
  if (!indices) return;
  const u64 bytes = pixels / 2;
  for (u64 i = 0; i < bytes; ++i) {
    indices[2 * i] = static_cast<u8>(source[i] >> 4);
    indices[2 * i + 1] = static_cast<u8>(source[i] & 0xF);
  }
  if (pixels & 1) indices[pixels - 1] = 0;
  niConvertIndexed<16>(width, height, destSize, dest, palette, destBits, indices, destBytes, alpha);
  _NiFree(indices);
}

// The four channels of a value in one format placed into another.
u32 niRepack(u32 v, const NiChannels& to, const NiChannels& from) {
  return to.Put(from.Get(v, CH_R), CH_R) | to.Put(from.Get(v, CH_G), CH_G) | to.Put(from.Get(v, CH_B), CH_B) |
         to.Put(from.Get(v, CH_A), CH_A);
}
u32 niRepackOpaque(u32 v, const NiChannels& to, const NiChannels& from) {
  return to.Put(from.Get(v, CH_R), CH_R) | to.Put(from.Get(v, CH_G), CH_G) | to.Put(from.Get(v, CH_B), CH_B) | to.Put(255, CH_A);
}

bool niIsRGBKind(const PF& f) { return f.GetFormat() == PF::FORMAT_RGB || f.GetFormat() == PF::FORMAT_RGBA; }
bool niIsBumpKind(const PF& f) { return f.GetFormat() == PF::FORMAT_BUMP || f.GetFormat() == PF::FORMAT_BUMPLUMA; }
bool niIs16To32(const PF& f) { return f.GetBitsPerPixel() == 16 || f.GetBitsPerPixel() == 24 || f.GetBitsPerPixel() == 32; }

// Channel slot of a component: red, green, blue and alpha, with the offsets u, v, w and the
// luminance of bump formats in their places.
s32 niChannelOf(PF::Component component) {
  switch (component) {
    case PF::COMP_RED:
    case PF::COMP_OFFSET_U: return CH_R;
    case PF::COMP_GREEN:
    case PF::COMP_OFFSET_V: return CH_G;
    case PF::COMP_BLUE:
    case PF::COMP_OFFSET_W: return CH_B;
    case PF::COMP_ALPHA:
    case PF::COMP_LUMA: return CH_A;
    default: return -1;
  }
}

}  // namespace

s32 NiMemcpy(void* destination, u32 destinationSize, const void* source, u32 count) {
  if (count > destinationSize) return -1;
  if (count) std::memmove(destination, source, count);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// PixelBits

NiDevImageConverter::PixelBits::PixelBits(const NiPixelFormat& format) {
  bool found[4] = {};
  u32 offset = 0;
  for (u32 slot = 0; slot < NiPixelFormat::NUM_COMPS; ++slot) {
    const NiPixelFormat::ComponentSlot& c = format.GetComponent(slot);
    const s32 channel = niChannelOf(c.m_eComponent);
    if (channel >= 0 && !found[channel]) {
      found[channel] = true;
      const u32 bits = c.m_ucBPC;
      // Channels past the 32-bit pixel value hold nothing of it.
      const u64 mask = bits && offset < 32 ? NiPixelFormat::GetMask(bits) << offset : 0;
      m_auiMask[channel] = static_cast<u32>(mask);
      m_aucShift[channel] = static_cast<u8>(offset < 255 ? offset : 255);
      m_aucLoss[channel] = static_cast<u8>(8 - bits);
    }
    offset += c.m_ucBPC;
  }
}

u32 NiDevImageConverter::PixelBits::Put(u32 value, u32 channel) const {
  const u32 loss = m_aucLoss[channel], shift = m_aucShift[channel];
  if (loss >= 32 || shift >= 32) return 0;
  return ((value >> loss) << shift) & m_auiMask[channel];
}

u32 NiDevImageConverter::PixelBits::Get(u32 pixel, u32 channel) const {
  const u32 loss = m_aucLoss[channel], shift = m_aucShift[channel];
  if (loss >= 32 || shift >= 32) return 0;
  return (((pixel & m_auiMask[channel]) >> shift) * niWidenFactor(channel, loss)) & 0xFF;
}

// ---------------------------------------------------------------------------------------------
// Which pairs convert

bool NiDevImageConverter::CanConvertPixelData(const NiPixelFormat& source, const NiPixelFormat& destination) const {
  if (source == destination) return true;
  if (!source.GetLittleEndian() || !destination.GetLittleEndian() || destination.GetCompressed()) return false;
  const PixelBits destBits(destination);
  if (destination.GetBitsPerPixel() == 24 && !niIsByteOrdered(destBits)) return false;
  const u32 destBpp = destination.GetBitsPerPixel();
  if (source == PF::PAL4 || source == PF::PALA4) {
    if (niIsRGBKind(destination)) return destBpp == 24 || destBpp == 32;
    return destination == PF::PAL4 || destination == PF::PALA4;
  }
  if (source == PF::PAL8 || source == PF::PALA8) {
    if (niIsRGBKind(destination)) return niIs16To32(destination);
    return destination == PF::PAL8 || destination == PF::PALA8;
  }
  if (source == PF::RGB24 || source == PF::RGBA32 || source.GetCompressed()) {
    if (source == PF::RGBA32 && destination == PF::BGRA4443) return true;
    return (niIsRGBKind(destination) || niIsBumpKind(destination)) && niIs16To32(destination);
  }
  if (source == PF::BGRA8888 || source == PF::BGRX8888 || source == PF::BGR888)
    return niIsRGBKind(destination) && niIs16To32(destination);
  if (source == PF::BUMP16 || source == PF::BUMPLUMA32) return niIsBumpKind(destination) && niIs16To32(destination);
  if (source == PF::RGBA16 || source == PF::BGRA16) {
    if (source == PF::RGBA16 && destination == PF::RGBA32) return true;
    const u32 r = destBits.m_auiMask[CH_R], b = destBits.m_auiMask[CH_B];
    return destBpp == 16 && destBits.m_auiMask[CH_A] == 0x8000 && destBits.m_auiMask[CH_G] == 0x03E0 &&
           ((r == 0x001F && b == 0x7C00) || (r == 0x7C00 && b == 0x001F));
  }
  if (source == PF::BGR565) {
    if (!niIsRGBKind(destination) || destination.GetBits(PF::COMP_RED) != 8 ||
        destination.GetBits(PF::COMP_GREEN) != 8 || destination.GetBits(PF::COMP_BLUE) != 8)
      return false;
    return destination.GetFormat() == PF::FORMAT_RGB || destination.GetBits(PF::COMP_ALPHA) == 8;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Converting pixel data

void NiDevImageConverter::CopyLevels(NiPixelData& destination, const NiPixelData& source, u32 first, u32 end) {
  for (u32 f = 0; f < destination.GetNumFaces(); ++f)
    for (u32 l = first; l < end; ++l)
      NiMemcpy(destination.GetPixels(l, f), destination.GetSizeInBytes(l), source.GetPixels(l, f),
               source.GetSizeInBytes(l));
}

void NiDevImageConverter::CopyPalette(NiPixelData& destination, const NiPalette& source, u32 entries) {
  if (entries == 0) {
    if (NiPalette* own = destination.GetPalette())
      *own = source;
    else
      destination.SetPalette(new (this, nullptr, 0) NiPalette(source));
    return;
  }
  NiPalette::PaletteEntry table[256];
  niPaletteEntries(&source, entries, table);
  destination.SetPalette(new (this, nullptr, 0) NiPalette(false, entries, table));
}

bool NiDevImageConverter::ConvertPixelDataFormat(NiPixelData& destination, const NiPixelData& source, s32 level) {
  if (destination.GetWidth(0) != source.GetWidth(0) || destination.GetHeight(0) != source.GetHeight(0) ||
      destination.GetNumFaces() != source.GetNumFaces())
    return false;
  const u32 destLevels = destination.GetNumMipmapLevels(), sourceLevels = source.GetNumMipmapLevels();
  u32 first, end;
  if (level == -1) {
    if (sourceLevels < destLevels) return false;
    first = 0, end = destLevels;
  } else if (level >= 0 && static_cast<u32>(level) < destLevels && static_cast<u32>(level) < sourceLevels) {
    first = static_cast<u32>(level), end = first + 1;
  } else {
    return false;
  }
  const PF& from = source.GetPixelFormat();
  const PF& to = destination.GetPixelFormat();
  // Each chosen level must be the same image in both, and hold its pixels.
  if (end == first) return false;
  for (u32 l = first; l < end; ++l) {
    const u32 w = destination.GetWidth(l), h = destination.GetHeight(l);
    if (source.GetWidth(l) != w || source.GetHeight(l) != h) return false;
    for (u32 f = 0; f < destination.GetNumFaces(); ++f)
      if (!destination.GetPixels(l, f) || !source.GetPixels(l, f)) return false;
    if (destination.GetSizeInBytes(l) < NiPixelData::ComputeLevelSize(to, w, h) ||
        source.GetSizeInBytes(l) < NiPixelData::ComputeLevelSize(from, w, h))
      return false;
  }

  if (from == to) {
    CopyLevels(destination, source, first, end);
    if (const NiPalette* palette = source.GetPalette()) CopyPalette(destination, *palette, 0);
    return true;
  }
  if (to.GetCompressed()) return false;
  const PixelBits destBits(to), sourceBits(from);
  if (to.GetBitsPerPixel() == 24 && !niIsByteOrdered(destBits)) return false;
  const u32 bpp = to.GetBitsPerPixel();
  const bool rgb = niIsRGBKind(to), bump = niIsBumpKind(to);
  const NiPalette* palette = source.GetPalette();

  // The palette-index copies between sizes with and without alpha.
  auto copyIndices = [&](const PF& alike, bool toAlpha, u32 entries) {
    if (to != alike) return false;
    CopyLevels(destination, source, first, end);
    if (toAlpha) {
      // A palette without alpha is opaque in every entry.
      const u32 count = palette->GetNumEntries();
      auto* opaque = static_cast<NiPalette::PaletteEntry*>(
          _NiMalloc(count * sizeof(NiPalette::PaletteEntry), NI_MEM_ALIGNMENT, this, __FILE__, __LINE__));
      if (!opaque && count) return false;
      for (u32 i = 0; i < count; ++i) {
        opaque[i] = palette->GetEntries()[i];
        opaque[i].m_ucAlpha = 255;
      }
      destination.SetPalette(new (this, nullptr, 0) NiPalette(true, count, opaque));
      _NiFree(opaque);
    } else {
      CopyPalette(destination, *palette, entries);
    }
    return true;
  };

  Converter convert = nullptr;
  if (from == PF::PAL4) {
    if (!palette) return false;
    if (!rgb) return copyIndices(PF::PALA4, true, 0);
    convert = bpp == 32 ? ConvertPAL4To32 : bpp == 24 ? ConvertPAL4To24 : nullptr;
  } else if (from == PF::PALA4) {
    if (!palette) return false;
    if (!rgb) return copyIndices(PF::PAL4, false, 16);
    convert = bpp == 32 ? ConvertPALA4To32 : bpp == 24 ? ConvertPALA4To24 : nullptr;
  } else if (from == PF::PAL8) {
    if (!palette) return false;
    if (!rgb) return copyIndices(PF::PALA8, true, 0);
    convert = bpp == 16 ? ConvertPAL8To16 : bpp == 32 ? ConvertPAL8To32 : bpp == 24 ? ConvertPAL8To24 : nullptr;
  } else if (from == PF::PALA8) {
    if (!palette) return false;
    if (!rgb) return copyIndices(PF::PAL8, false, 256);
    convert = bpp == 16 ? ConvertPALA8To16 : bpp == 32 ? ConvertPALA8To32 : bpp == 24 ? ConvertPALA8To24 : nullptr;
  } else if (from == PF::RGBA32 && to == PF::BGRA4443) {
    convert = ConvertRGBA32ToBGRA4443;
  } else if (from == PF::BGRA8888 && to == PF::BGRA4443) {
    convert = ConvertBGRA8888ToBGRA4443;
  } else if (from == PF::RGB24) {
    if (rgb) convert = bpp == 16 ? ConvertRGB24To16 : bpp == 32 ? ConvertRGB24To32 : bpp == 24 ? ConvertRGB24To24 : nullptr;
  } else if (from == PF::RGBA32) {
    if (rgb)
      convert = bpp == 16 ? ConvertRGBA32To16 : bpp == 32 ? ConvertRGBA32To32 : bpp == 24 ? ConvertRGBA32To24 : nullptr;
  } else if (from == PF::BGRA8888) {
    if (to.GetFormat() == PF::FORMAT_RGBA && bpp == 32) convert = ConvertBGRA8888To32;
  } else if (from == PF::BUMP16) {
    if (bump) convert = bpp == 16 ? ConvertBUMP16To16 : bpp == 32 ? ConvertBUMP16To32 : nullptr;
  } else if (from == PF::BUMPLUMA32) {
    if (bump) convert = bpp == 16 ? ConvertBUMPLUMA32To16 : bpp == 32 ? ConvertBUMPLUMA32To32 : nullptr;
  } else if (from == PF::RGBA16 && to == PF::BGRA16) {
    convert = ConvertRGBA16ToBGRA16;
  } else if (from == PF::BGRA16 && to == PF::RGBA16) {
    convert = ConvertBGRA16ToRGBA16;
  } else if (from == PF::BGR565) {
    const bool bytes = to.GetBits(PF::COMP_RED) == 8 && to.GetBits(PF::COMP_GREEN) == 8 && to.GetBits(PF::COMP_BLUE) == 8;
    if (bytes && to.GetFormat() == PF::FORMAT_RGB && bpp == 24)
      convert = Convert16ToRGB24;
    else if (bytes && to.GetFormat() == PF::FORMAT_RGBA && to.GetBits(PF::COMP_ALPHA) == 8 && bpp == 32)
      convert = Convert16NoAlphaToRGBA32;
  } else if (from == PF::RGBA5551 && to == PF::RGBA32) {
    convert = ConvertRGBA5551ToRGBA32;
  } else if (niIsRGBKind(from) && rgb) {
    // Any other direct-colour source into 32- or 24-bit direct colour.
    const u32 sourceBpp = from.GetBitsPerPixel();
    const bool alpha = sourceBits.m_auiMask[CH_A] != 0;
    if (bpp == 32) {
      if (sourceBpp == 16) convert = alpha ? Convert16AlphaToRGBA32 : Convert16NoAlphaToRGBA32;
      if (sourceBpp == 24) convert = Convert24ToRGBA32;
      if (sourceBpp == 32) convert = alpha ? Convert32AlphaToRGBA32 : Convert32NoAlphaToRGBA32;
    } else if (bpp == 24) {
      if (sourceBpp == 16) convert = Convert16ToRGB24;
      if (sourceBpp == 24) convert = Convert24ToRGB24;
      if (sourceBpp == 32) convert = Convert32ToRGB24;
    }
  }
  if (!convert) return false;
  for (u32 f = 0; f < destination.GetNumFaces(); ++f)
    for (u32 l = first; l < end; ++l)
      convert(destination.GetWidth(l), destination.GetHeight(l), destination.GetSizeInBytes(l),
              destination.GetPixels(l, f), palette, destBits, source.GetPixels(l, f), sourceBits);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The converters

void NiDevImageConverter::ConvertRGB24To16(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                           const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  niConvertPixels<3, 2>(width, height, destSize, dest, source,
                        [&](const u8* s) { return d.Put(s[0], CH_R) | d.Put(s[1], CH_G) | d.Put(s[2], CH_B) | d.Put(255, CH_A); });
}

void NiDevImageConverter::ConvertRGB24To32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                           const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  if (niIsRGBA32Layout(d)) {
    niRGBToRGBA32(width, height, destSize, dest, source, 0);
    return;
  }
  niConvertPixels<3, 4>(width, height, destSize, dest, source,
                        [&](const u8* s) { return d.Put(s[0], CH_R) | d.Put(s[1], CH_G) | d.Put(s[2], CH_B) | d.Put(255, CH_A); });
}

void NiDevImageConverter::ConvertRGB24To24(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                           const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  if (niIsByteRGB(d)) {
    if (niFits(width, height, destSize, 3)) std::memcpy(dest, source, u64(width) * height * 3);
    return;
  }
  niConvertTo24<3>(width, height, destSize, dest, d, source, [](const u8* s, u8& r, u8& g, u8& b) {
    r = s[0], g = s[1], b = s[2];
  });
}

void NiDevImageConverter::ConvertRGBA32To16(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                            const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  niConvertPixels<4, 2>(width, height, destSize, dest, source,
                        [&](const u8* s) { return d.Put(s[0], CH_R) | d.Put(s[1], CH_G) | d.Put(s[2], CH_B) | d.Put(s[3], CH_A); });
}

void NiDevImageConverter::ConvertRGBA32To32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                            const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  niConvertPixels<4, 4>(width, height, destSize, dest, source,
                        [&](const u8* s) { return d.Put(s[0], CH_R) | d.Put(s[1], CH_G) | d.Put(s[2], CH_B) | d.Put(s[3], CH_A); });
}

void NiDevImageConverter::ConvertRGBA32To24(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                            const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  niConvertTo24<4>(width, height, destSize, dest, d, source, [](const u8* s, u8& r, u8& g, u8& b) {
    r = s[0], g = s[1], b = s[2];
  });
}

void NiDevImageConverter::ConvertBGRA8888To32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                              const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  niConvertPixels<4, 4>(width, height, destSize, dest, source,
                        [&](const u8* s) { return d.Put(s[2], CH_R) | d.Put(s[1], CH_G) | d.Put(s[0], CH_B) | d.Put(s[3], CH_A); });
}

void NiDevImageConverter::ConvertRGBA32ToBGRA4443(u32 width, u32 height, u32 destSize, u8* dest,
                                                  const NiPalette* palette, const PixelBits& dBits, const u8* source,
                                                  const PixelBits& sBits) {
  ConvertRGBA32To16(width, height, destSize, dest, palette, dBits, source, sBits);
}

void NiDevImageConverter::ConvertBGRA8888ToBGRA4443(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                                    const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  niConvertPixels<4, 2>(width, height, destSize, dest, source,
                        [&](const u8* s) { return d.Put(s[2], CH_R) | d.Put(s[1], CH_G) | d.Put(s[0], CH_B) | d.Put(s[3], CH_A); });
}

void NiDevImageConverter::ConvertRGBA16ToBGRA16(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                                const PixelBits& dBits, const u8* source, const PixelBits& sBits) {
  const NiChannels d(dBits), s(sBits);
  niConvertPixels<2, 2>(width, height, destSize, dest, source, [&](const u8* p) { return niRepack(niLoad16(p), d, s); });
}

void NiDevImageConverter::ConvertBGRA16ToRGBA16(u32 width, u32 height, u32 destSize, u8* dest,
                                                const NiPalette* palette, const PixelBits& dBits, const u8* source,
                                                const PixelBits& sBits) {
  ConvertRGBA16ToBGRA16(width, height, destSize, dest, palette, dBits, source, sBits);
}

void NiDevImageConverter::ConvertRGBA5551ToRGBA32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                                  const PixelBits& dBits, const u8* source, const PixelBits& sBits) {
  const NiChannels d(dBits), s(sBits);
  niConvertPixels<2, 4>(width, height, destSize, dest, source, [&](const u8* p) { return niRepack(niLoad16(p), d, s); });
}

void NiDevImageConverter::Convert16AlphaToRGBA32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                                 const PixelBits& dBits, const u8* source, const PixelBits& sBits) {
  const NiChannels d(dBits), s(sBits);
  niConvertPixels<2, 4>(width, height, destSize, dest, source, [&](const u8* p) { return niRepack(niLoad16(p), d, s); });
}

void NiDevImageConverter::Convert32AlphaToRGBA32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                                 const PixelBits& dBits, const u8* source, const PixelBits& sBits) {
  const NiChannels d(dBits), s(sBits);
  niConvertPixels<4, 4>(width, height, destSize, dest, source, [&](const u8* p) { return niRepack(niLoad32(p), d, s); });
}

void NiDevImageConverter::Convert16NoAlphaToRGBA32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                                   const PixelBits& dBits, const u8* source, const PixelBits& sBits) {
  const NiChannels d(dBits), s(sBits);
  niConvertPixels<2, 4>(width, height, destSize, dest, source,
                        [&](const u8* p) { return niRepackOpaque(niLoad16(p), d, s); });
}

void NiDevImageConverter::Convert32NoAlphaToRGBA32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                                   const PixelBits& dBits, const u8* source, const PixelBits& sBits) {
  const NiChannels d(dBits), s(sBits);
  niConvertPixels<4, 4>(width, height, destSize, dest, source,
                        [&](const u8* p) { return niRepackOpaque(niLoad32(p), d, s); });
}

void NiDevImageConverter::Convert16ToRGB24(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                           const PixelBits& dBits, const u8* source, const PixelBits& sBits) {
  const NiChannels d(dBits), s(sBits);
  niConvertTo24<2>(width, height, destSize, dest, d, source, [&](const u8* p, u8& r, u8& g, u8& b) {
    const u32 v = niLoad16(p);
    r = static_cast<u8>(s.Get(v, CH_R)), g = static_cast<u8>(s.Get(v, CH_G)), b = static_cast<u8>(s.Get(v, CH_B));
  });
}

void NiDevImageConverter::Convert32ToRGB24(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                           const PixelBits& dBits, const u8* source, const PixelBits& sBits) {
  const NiChannels d(dBits), s(sBits);
  niConvertTo24<4>(width, height, destSize, dest, d, source, [&](const u8* p, u8& r, u8& g, u8& b) {
    const u32 v = niLoad32(p);
    r = static_cast<u8>(s.Get(v, CH_R)), g = static_cast<u8>(s.Get(v, CH_G)), b = static_cast<u8>(s.Get(v, CH_B));
  });
}

void NiDevImageConverter::Convert24ToRGB24(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                           const PixelBits& dBits, const u8* source, const PixelBits& sBits) {
  const NiChannels d(dBits), s(sBits);
  if (!niIsByteOrdered(s)) return;
  const bool bgr = niIsByteBGR(s);
  niConvertTo24<3>(width, height, destSize, dest, d, source, [&](const u8* p, u8& r, u8& g, u8& b) {
    r = bgr ? p[2] : p[0], g = p[1], b = bgr ? p[0] : p[2];
  });
}

void NiDevImageConverter::Convert24ToRGBA32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                            const PixelBits& dBits, const u8* source, const PixelBits& sBits) {
  const NiChannels d(dBits), s(sBits);
  if (!niIsByteOrdered(s)) return;
  const u32 r = niIsByteBGR(s) ? 2 : 0, b = 2 - r;
  if (niIsRGBA32Layout(d)) {
    niRGBToRGBA32(width, height, destSize, dest, source, r);
    return;
  }
  niConvertPixels<3, 4>(width, height, destSize, dest, source,
                        [&](const u8* p) { return d.Put(p[r], CH_R) | d.Put(p[1], CH_G) | d.Put(p[b], CH_B) | d.Put(255, CH_A); });
}

void NiDevImageConverter::ConvertPAL8To16(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                                          const PixelBits& dBits, const u8* source, const PixelBits&) {
  niConvertIndexed<256>(width, height, destSize, dest, palette, dBits, source, 2, false);
}

void NiDevImageConverter::ConvertPAL8To32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                                          const PixelBits& dBits, const u8* source, const PixelBits&) {
  niConvertIndexed<256>(width, height, destSize, dest, palette, dBits, source, 4, false);
}

void NiDevImageConverter::ConvertPAL8To24(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                                          const PixelBits& dBits, const u8* source, const PixelBits&) {
  niConvertIndexed<256>(width, height, destSize, dest, palette, dBits, source, 3, false);
}

void NiDevImageConverter::ConvertPALA8To16(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                                           const PixelBits& dBits, const u8* source, const PixelBits&) {
  niConvertIndexed<256>(width, height, destSize, dest, palette, dBits, source, 2, true);
}

void NiDevImageConverter::ConvertPALA8To32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                                           const PixelBits& dBits, const u8* source, const PixelBits&) {
  niConvertIndexed<256>(width, height, destSize, dest, palette, dBits, source, 4, true);
}

void NiDevImageConverter::ConvertPALA8To24(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                                           const PixelBits& dBits, const u8* source, const PixelBits&) {
  niConvertIndexed<256>(width, height, destSize, dest, palette, dBits, source, 3, true);
}

void NiDevImageConverter::ConvertPAL4To32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                                          const PixelBits& dBits, const u8* source, const PixelBits&) {
  niConvert4Bit(width, height, destSize, dest, palette, dBits, source, 4, false);
}

void NiDevImageConverter::ConvertPAL4To24(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                                          const PixelBits& dBits, const u8* source, const PixelBits&) {
  niConvert4Bit(width, height, destSize, dest, palette, dBits, source, 3, false);
}

void NiDevImageConverter::ConvertPALA4To32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                                           const PixelBits& dBits, const u8* source, const PixelBits&) {
  niConvert4Bit(width, height, destSize, dest, palette, dBits, source, 4, true);
}

void NiDevImageConverter::ConvertPALA4To24(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette* palette,
                                           const PixelBits& dBits, const u8* source, const PixelBits&) {
  niConvert4Bit(width, height, destSize, dest, palette, dBits, source, 3, true);
}

void NiDevImageConverter::ConvertBUMP16To16(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                            const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  niConvertPixels<2, 2>(width, height, destSize, dest, source,
                        [&](const u8* s) { return d.Put(s[0], CH_R) | d.Put(s[1], CH_G) | d.Put(255, CH_A); });
}

void NiDevImageConverter::ConvertBUMP16To32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                            const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  niConvertPixels<2, 4>(width, height, destSize, dest, source,
                        [&](const u8* s) { return d.Put(s[0], CH_R) | d.Put(s[1], CH_G) | d.Put(255, CH_A); });
}

void NiDevImageConverter::ConvertBUMPLUMA32To16(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                                const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  niConvertPixels<4, 2>(width, height, destSize, dest, source,
                        [&](const u8* s) { return d.Put(s[0], CH_R) | d.Put(s[1], CH_G) | d.Put(s[2], CH_A); });
}

void NiDevImageConverter::ConvertBUMPLUMA32To32(u32 width, u32 height, u32 destSize, u8* dest, const NiPalette*,
                                                const PixelBits& dBits, const u8* source, const PixelBits&) {
  const NiChannels d(dBits);
  niConvertPixels<4, 4>(width, height, destSize, dest, source,
                        [&](const u8* s) { return d.Put(s[0], CH_R) | d.Put(s[1], CH_G) | d.Put(s[2], CH_A); });
}
