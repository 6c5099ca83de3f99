#pragma once
// The console data of a rendered texture: one RGBA8 image in the GPU-ready block, filled by
// frame-buffer copies when its render target group is resolved.
#include "kit/ngc/NiNGCTextureData.h"

class NiRenderedTexture;

class NiNGCRenderedTextureData : public NiNGCTextureData {
 public:
  // Attached to the texture; null (and nothing attached) when the block cannot be had.
  static NiNGCRenderedTextureData* Create(NiRenderedTexture* texture, NiRenderer* renderer);

  bool IsMipMapped() const override { return false; }
  // Where frame-buffer copies go, and their size in bytes.
  u8* GetImage() const { return m_pkTexPalette ? m_pkTexPalette + IMAGE_OFFSET : nullptr; }
  u32 GetImageSize() const { return m_uiBlockSize > IMAGE_OFFSET ? m_uiBlockSize - IMAGE_OFFSET : 0; }

  static constexpr u32 IMAGE_OFFSET = 96;

 private:
  NiNGCRenderedTextureData(NiRenderedTexture* texture, NiRenderer* renderer);
  bool FinishConstruction();
};
