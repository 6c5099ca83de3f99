#pragma once
// Console texture data: a texture's image as one GPU-ready block (texture palette header,
// descriptor, optional RGB565 colour table, every level in the GPU's tiled layouts), and the
// conversions between the kit's linear pixels and those tiles.
//
// The block keeps its offsets as offsets in its 32-bit fields: host addresses do not fit in
// them. The texture pipeline reads it through the texture palette decoder, which checks every
// offset and level against the block. A replaced block is freed only once no queued frame can
// read it any more.
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiTexture.h"
#include "platform/tpl/tpl.h"

class NiRenderer;

class NiNGCTextureData : public NiTexture::RendererData {
 public:
  struct TPLPaletteHolder : public NiMemObject {
    TPLPalette m_kPalette;
  };
  // GPU texel formats the block uses.
  enum GXFormat : u32 { GX_RGB565 = 4, GX_RGB5A3 = 5, GX_RGBA8 = 6, GX_CI8 = 9, GX_CMPR = 14 };
  static constexpr u32 ms_uiTEXPalVersion = 0x0020AF30u;
  // Offsets inside the block.
  static constexpr u32 BLOCK_DESCRIPTOR = 12;
  static constexpr u32 BLOCK_PALETTE_HEADER = 20;
  static constexpr u32 BLOCK_PALETTE = 32;
  static constexpr u32 TEXTURE_HEADER_SIZE = 36;

  // Attaches itself to the texture. The renderer is not used.
  NiNGCTextureData(NiTexture* texture, NiRenderer* renderer);
  // The block goes to the deferred list: queued frames may still read it.
  ~NiNGCTextureData() override;

  virtual bool IsLoaded() const { return m_pkTexPalette != nullptr; }
  virtual bool IsMipMapped() const = 0;
  // The decoded descriptor of the block's texture index; null without a block or when the
  // block does not decode.
  const TPLDescriptor* GetTexDescriptor(u32 index);
  const u8* GetTexPalette() const { return m_pkTexPalette; }

  // Tiled sizes of one level.
  static u32 GetPadSizePalettized(u32 width, u32 height);
  static u32 GetPadSizeHighColor(u32 width, u32 height);
  static u32 GetPadSizeCompressed(u32 width, u32 height);
  static u32 GetPadSizeTrueColor(u32 width, u32 height);

  // Tile writers: linear rows (width x bytes per texel, or DXT1 blocks) into whole tiles;
  // texels of a tile outside the level are written as zeros and never read. Each returns the
  // bytes written.
  static u32 WriteNGCCI8(const u8* source, u8* destination, u32 width, u32 height);
  static u32 WriteNGC16Bit(const u8* source, u8* destination, u32 width, u32 height);
  static u32 WriteNGCRGB8(const u8* source, u8* destination, u32 width, u32 height);
  static u32 WriteNGCRGBA8(const u8* source, u8* destination, u32 width, u32 height);
  static u32 WriteNGCCmpr(const u8* source, u8* destination, u32 width, u32 height);
  // GX RGBA8 tiles (per 4 x 4 tile: 16 alpha-red pairs, then 16 green-blue pairs) back to
  // linear RGBA32 rows. Returns the tiled bytes consumed.
  static u32 WriteRGBA32FromNGCRGBA8(const u8* source, u8* destination, u32 width, u32 height);

  // Releases a block when no queued frame can read it: at once without a console renderer,
  // otherwise once the frame counter has moved more than two frames on.
  static void ReleaseBlock(void* block);
  // Frees the released blocks old enough (every one when forced).
  static void FreeDeferredBlocks(bool force);

 protected:
  // Big-endian fields of the block, and whole tiles and 32-byte rounding of sizes.
  static void PutBE16(u8* p, u32 v) {
    p[0] = static_cast<u8>(v >> 8);
    p[1] = static_cast<u8>(v);
  }
  static void PutBE32(u8* p, u32 v) {
    PutBE16(p, v >> 16);
    PutBE16(p + 2, v);
  }
  static u32 Tiles(u32 n, u32 tile) { return (n + tile - 1) / tile; }
  static u32 RoundUp32(u32 v) { return (v + 31) & ~31u; }

  // Takes a new block of the size (the old one is released only when the new one exists);
  // false leaves the old block in place.
  bool ReplaceBlock(u32 size);

  u8* m_pkTexPalette = nullptr;
  // Bytes of the block the decoder may look at.
  u32 m_uiBlockSize = 0;
  TPLPaletteHolder* m_pkDecoded = nullptr;
  bool m_bDecoded = false;
};
