#include "kit/renderer/NiTextureCodec.h"

#include <cstring>

#include "kit/renderer/NiPixelData.h"

namespace {

// expand(n) = n * 255 / 15 in single precision, truncated: n * 17.
u8 niExpandNibble(u32 n) { return static_cast<u8>(static_cast<float>(n) / 15.0f * 255.0f); }

// The two 5-6-5 end-point colours of a colour block, widened by shifting alone.
void niEndPoints(const u8* block, u8 (&colours)[4][4], u32& c0, u32& c1) {
  c0 = block[0] | (u32(block[1]) << 8);
  c1 = block[2] | (u32(block[3]) << 8);
  for (u32 i = 0; i < 2; ++i) {
    const u32 c = i ? c1 : c0;
    colours[i][0] = static_cast<u8>((c >> 8) & 0xF8);
    colours[i][1] = static_cast<u8>(((c >> 5) & 63) << 2);
    colours[i][2] = static_cast<u8>((c & 31) << 3);
    colours[i][3] = 0xFF;
  }
}

}  // namespace

NiTextureCodec::NiTextureCodec() : m_pfnDecodeColorBlock(&NiTextureCodec::DecodeColorBlock) {
  for (u32 v = 0; v < 256; ++v) {
    m_aucNibbleExpand[v][0] = niExpandNibble(v & 0xF);
    m_aucNibbleExpand[v][1] = niExpandNibble(v >> 4);
  }
}

void NiTextureCodec::DecodeColorBlock(u8* destination) {
  const u8* block = m_pucSource;
  u8 colours[4][4];
  u32 c0, c1;
  niEndPoints(block, colours, c0, c1);
  for (u32 ch = 0; ch < 3; ++ch) {
    colours[2][ch] = static_cast<u8>((2 * colours[0][ch] + colours[1][ch]) / 3);
    colours[3][ch] = static_cast<u8>((colours[0][ch] + 2 * colours[1][ch]) / 3);
  }
  for (u32 row = 0; row < 4; ++row) {
    const u32 indices = block[4 + row];
    u8* out = destination + 16 * row;
    for (u32 i = 0; i < 4; ++i, out += 4) std::memcpy(out, colours[(indices >> (2 * i)) & 3], 3);
  }
  m_pucSource += 8;
}

void NiTextureCodec::DecodeColorAlphaBlock(u8* destination) {
  const u8* block = m_pucSource;
  u8 colours[4][4];
  u32 c0, c1;
  niEndPoints(block, colours, c0, c1);
  if (c0 > c1) {
    for (u32 ch = 0; ch < 3; ++ch) {
      colours[2][ch] = static_cast<u8>((2 * colours[0][ch] + colours[1][ch]) / 3);
      colours[3][ch] = static_cast<u8>((colours[0][ch] + 2 * colours[1][ch]) / 3);
    }
    colours[2][3] = colours[3][3] = 0xFF;
  } else {
    // Three colours: the last index is the average again, transparent.
    for (u32 ch = 0; ch < 3; ++ch)
      colours[2][ch] = colours[3][ch] = static_cast<u8>((colours[0][ch] + colours[1][ch]) / 2);
    colours[2][3] = 0xFF;
    colours[3][3] = 0;
  }
  for (u32 row = 0; row < 4; ++row) {
    const u32 indices = block[4 + row];
    u8* out = destination + 16 * row;
    for (u32 i = 0; i < 4; ++i, out += 4) std::memcpy(out, colours[(indices >> (2 * i)) & 3], 4);
  }
  m_pucSource += 8;
}

void NiTextureCodec::DecodeT3AlphaBlock(u8* destination) {
  for (u32 k = 0; k < 8; ++k) {
    const u8* pair = m_aucNibbleExpand[m_pucSource[k]];
    destination[8 * k] = pair[0];
    destination[8 * k + 4] = pair[1];
  }
  m_pucSource += 8;
}

void NiTextureCodec::DecodeT5AlphaBlock(u8* destination) {
  const u8* block = m_pucSource;
  const u32 a0 = block[0], a1 = block[1];
  u8 values[8] = {static_cast<u8>(a0), static_cast<u8>(a1)};
  if (a0 > a1) {
    for (u32 i = 1; i < 7; ++i) values[i + 1] = static_cast<u8>(((7 - i) * a0 + i * a1) / 7);
  } else {
    for (u32 i = 1; i < 5; ++i) values[i + 1] = static_cast<u8>(((5 - i) * a0 + i * a1) / 5);
    values[6] = 0;
    values[7] = 255;
  }
  for (u32 group = 0; group < 2; ++group) {
    const u8* bits = block + 2 + 3 * group;
    const u32 indices = bits[0] | (u32(bits[1]) << 8) | (u32(bits[2]) << 16);
    for (u32 k = 0; k < 8; ++k) destination[4 * (8 * group + k)] = values[(indices >> (3 * k)) & 7];
  }
  m_pucSource += 8;
}

NiPixelData* NiTextureCodec::ExpandCompressedData(const NiPixelData& source) {
  const NiPixelFormat& format = source.GetPixelFormat();
  u32 blockBytes = 8;
  switch (format.GetFormat()) {
    case NiPixelFormat::FORMAT_DXT1:
      m_pfnDecodeAlphaBlock = nullptr;
      m_pfnDecodeColorBlock = &NiTextureCodec::DecodeColorAlphaBlock;
      break;
    case NiPixelFormat::FORMAT_DXT3:
      m_pfnDecodeAlphaBlock = &NiTextureCodec::DecodeT3AlphaBlock;
      m_pfnDecodeColorBlock = &NiTextureCodec::DecodeColorBlock;
      blockBytes = 16;
      break;
    case NiPixelFormat::FORMAT_DXT5:
      m_pfnDecodeAlphaBlock = &NiTextureCodec::DecodeT5AlphaBlock;
      m_pfnDecodeColorBlock = &NiTextureCodec::DecodeColorBlock;
      blockBytes = 16;
      break;
    default: return nullptr;
  }
  const u32 levels = source.GetNumMipmapLevels(), faces = source.GetNumFaces();
  if (levels == 0 || faces == 0) return nullptr;
  // The result's levels halve from level 0: a source whose own table says otherwise does not
  // describe one image, and is refused before a result is sized from its level 0.
  if (!source.IsLevelChain(levels)) return nullptr;
  // Every level must hold a block for each started 4 x 4 area before any is decoded.
  for (u32 l = 0; l < levels; ++l) {
    const u64 blocks = (u64(source.GetWidth(l)) + 3) / 4 * ((u64(source.GetHeight(l)) + 3) / 4);
    if (!source.GetPixels(l) || source.GetSizeInBytes(l) < blocks * blockBytes) return nullptr;
  }
  NiPixelData* result = new (this, nullptr, 0)
      NiPixelData(source.GetWidth(0), source.GetHeight(0), NiPixelFormat::RGBA32, levels, faces);
  if (!result) return nullptr;
  if (result->GetNumMipmapLevels() != levels || result->GetNumFaces() != faces) {
    delete result;
    return nullptr;
  }
  alignas(16) u8 block[64];
  for (u32 f = 0; f < faces; ++f) {
    for (u32 l = 0; l < levels; ++l) {
      m_pucSource = source.GetPixels(l, f);
      u8* destination = result->GetPixels(l, f);
      const u32 w = source.GetWidth(l), h = source.GetHeight(l);
      m_uiDestPitch = 4 * w;
      const u32 full = w / 4, restW = w % 4, rows = h / 4, restH = h % 4;
      auto blockRow = [&](u32 copyRows) {
        u8* out = destination;
        for (u32 b = 0; b < full + (restW ? 1 : 0); ++b, out += 16) {
          if (m_pfnDecodeAlphaBlock) (this->*m_pfnDecodeAlphaBlock)(block + 3);
          (this->*m_pfnDecodeColorBlock)(block);
          const u32 bytes = b < full ? 16 : restW * 4;
          for (u32 r = 0; r < copyRows; ++r) std::memcpy(out + r * m_uiDestPitch, block + 16 * r, bytes);
        }
        destination += 4 * m_uiDestPitch;
      };
      for (u32 r = 0; r < rows; ++r) blockRow(4);
      if (restH) blockRow(restH);
    }
  }
  return result;
}
