#include "kit/ngc/NiNGCBltSourceData.h"

#include "kit/renderer/NiImageConverter.h"

const NiPixelFormat NiNGCBltSourceData::ARGB32 =
    NiPixelFormat::CreateFromRGBAMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);

NiNGCBltSourceData* NiNGCBltSourceData::Create(const NiMemObject* owner, NiBltSource* source) {
  if (!source) return nullptr;
  NiImageConverter* converter = NiImageConverter::GetImageConverter();
  NiPixelDataPtr pixels = source->GetSourcePixelData();
  if (!pixels && converter && source->GetFilename().Exists())
    pixels = converter->ReadImageFile(source->GetFilename(), nullptr);
  if (!pixels) return nullptr;
  if (pixels->GetPixelFormat() != ARGB32) {
    if (!converter || !converter->CanConvertPixelData(pixels->GetPixelFormat(), ARGB32)) return nullptr;
    pixels = converter->ConvertPixelData(*pixels, ARGB32, pixels, false);
    // The blit reads four bytes a pixel: anything else a converter hands back is refused.
    if (!pixels || pixels->GetPixelFormat() != ARGB32) return nullptr;
  }
  auto* data = new (owner, __FILE__, __LINE__) NiNGCBltSourceData(source);
  data->m_spPixelData = pixels;
  source->SetRendererData(data);
  return data;
}
