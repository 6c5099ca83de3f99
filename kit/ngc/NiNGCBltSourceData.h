#pragma once
// A blit source as the console writes it into the EFB: its image in 32-bit ARGB.
#include "kit/renderer/NiBltSource.h"
#include "kit/renderer/NiPixelFormat.h"

class NiNGCBltSourceData : public NiBltSource::RendererData {
 public:
  // The source's pixel data, or its image file read through the image converter, in ARGB32;
  // null (and the source left without data) when there is no image or it cannot be converted.
  static NiNGCBltSourceData* Create(const NiMemObject* owner, NiBltSource* source);

  u32 GetWidth() const override { return m_spPixelData ? m_spPixelData->GetWidth() : 0; }
  u32 GetHeight() const override { return m_spPixelData ? m_spPixelData->GetHeight() : 0; }
  NiPixelData* GetPixelData() const { return m_spPixelData; }

  static const NiPixelFormat ARGB32;

 private:
  explicit NiNGCBltSourceData(NiBltSource* source) : NiBltSource::RendererData(source) {}

  NiPixelDataPtr m_spPixelData;
};
