#include "kit/ngc/NiNGCSourceTextureData.h"

const NiPixelFormat NiNGCSourceTextureData::RGB565 = NiPixelFormat::CreateFromRGBAMasks(16, 0xF800, 0x7E0, 0x1F, 0);
const NiPixelFormat NiNGCSourceTextureData::RGBA4443 =
    NiPixelFormat::CreateFromRGBAMasks(16, 0xF00, 0xF0, 0xF, 0x7000);
