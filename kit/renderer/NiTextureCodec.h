#pragma once
// Decodes block-compressed images (DXT1, DXT3, DXT5) into RGBA32 pixel data. One codec decodes
// one image at a time: the block decoders read from, and advance, its source pointer.
#include "kit/system/NiMemObject.h"

class NiPixelData;

class NiTextureCodec : public NiMemObject {
 public:
  typedef void (NiTextureCodec::*DecodeFunction)(u8* destination);

  NiTextureCodec();

  // New RGBA32 pixel data of the same size, levels and faces; null for an uncompressed source
  // or one whose levels hold fewer blocks than their size needs.
  NiPixelData* ExpandCompressedData(const NiPixelData& source);

  // One 4 x 4 block part from the source pointer into 64 bytes of RGBA32 (rows of 16 bytes).
  // The colour decoders are given the block's first byte, the alpha decoders its first alpha
  // byte (block + 3); they write every fourth byte.
  void DecodeColorBlock(u8* destination);
  void DecodeColorAlphaBlock(u8* destination);
  void DecodeT3AlphaBlock(u8* destination);
  void DecodeT5AlphaBlock(u8* destination);

  // The two expanded alpha values of a byte's nibbles, low nibble first.
  const u8* GetNibbleExpand(u8 value) const { return m_aucNibbleExpand[value]; }

 private:
  DecodeFunction m_pfnDecodeAlphaBlock = nullptr;
  DecodeFunction m_pfnDecodeColorBlock = nullptr;
  const u8* m_pucSource = nullptr;
  u32 m_uiDestPitch = 0;
  u8 m_aucNibbleExpand[256][2];
};
