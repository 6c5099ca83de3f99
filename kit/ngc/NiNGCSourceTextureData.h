#pragma once
// The console data of a source texture: its pixel data formatted into the GPU-ready block
// (or a replacement image when it cannot be), rebuilt from the graphics break point when the
// pixel data or its palette changes.
#include "kit/main/NiTArray.h"
#include "kit/ngc/NiNGCTextureData.h"
#include "kit/renderer/NiPixelFormat.h"

class NiSourceTexture;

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
