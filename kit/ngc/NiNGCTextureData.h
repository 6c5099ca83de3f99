#pragma once
// Console texture data: a texture's image as one GPU-ready block (texture palette header,
// descriptor, optional RGB565 colour table, every level in the GPU's tiled layouts), and the
// conversions between the kit's linear pixels and those tiles.
//
// The block keeps its offsets as offsets in its 32-bit fields: host addresses do not fit in
// them. The texture pipeline reads it through the texture palette decoder, which checks every
// offset and level against the block. A replaced block is freed only once no queued frame can
// read it any more.
#include "kit/main/NiTArray.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiTexture.h"
#include "platform/tpl/tpl.h"

class NiRenderer;
class NiSourceTexture;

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
  // Takes a new block of the size (the old one is released only when the new one exists);
  // false leaves the old block in place.
  bool ReplaceBlock(u32 size);

  u8* m_pkTexPalette = nullptr;
  // Bytes of the block the decoder may look at.
  u32 m_uiBlockSize = 0;
  TPLPaletteHolder* m_pkDecoded = nullptr;
  bool m_bDecoded = false;
};

class NiNGCSourceTextureData : public NiNGCTextureData {
 public:
  // Null when even a replacement image cannot be formatted (the data stays attached).
  static NiNGCSourceTextureData* Create(NiSourceTexture* texture, NiRenderer* renderer);
  NiNGCSourceTextureData(NiSourceTexture* texture, NiRenderer* renderer);
  ~NiNGCSourceTextureData() override;

  bool IsMipMapped() const override { return m_bMipMapped; }
  bool FinishConstruction();
  // Formats the data, or a replacement image when it cannot be formatted.
  bool FormatPixelData(NiPixelData* data);
  bool FindMatchingPixelFormat(const NiPixelData* data, NiPixelFormat& format) const;
  // Writes the block from data already in the object's own pixel format.
  bool ConvertToTEXPal(NiPixelData* data);
  static void InvertBumpLumaData(NiPixelData* data);
  // Schedules a rebuild when the texture's pixel data or palette changed; true.
  bool UpdateAndUseTexture();
  void RebuildTEXPal();
  // Rebuilds every scheduled texture; run from the graphics break-point callback.
  static void RebuildDynamicTextures();
  static u32 GetScheduledCount();
  // Frees the schedule list (renderer shutdown).
  static void ReleaseSchedule();

  u32 GetTexPaletteSize() const { return m_uiTexPaletteSize; }
  u32 GetPixelRevID() const { return m_uiPixelRevID; }

  static const NiPixelFormat RGB565;
  static const NiPixelFormat RGBA4443;

 protected:
  // replacementDepth stops a replacement that cannot be formatted from recursing.
  bool FormatPixelData(NiPixelData* data, u32 replacementDepth);
  bool FormatReplacement(u32 kind, u32 replacementDepth);

  u32 m_uiPixelRevID = 0;
  bool m_bMipMapped = false;
  u32 m_uiTexPaletteSize = 0;
  u32 m_uiPaletteRevID = 0;
  const NiPalette* m_pkFormattedPalette = nullptr;

  static NiTPrimitiveArray<NiNGCSourceTextureData*>* ms_pkDynamicTextures;
};
