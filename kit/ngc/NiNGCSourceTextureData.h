#pragma once
// The console data of source textures. This first version holds the two 16-bit formats the
// renderer offers for high-colour images; the texture data itself arrives with the texture
// pipeline.
#include "kit/ngc/NiNGCTextureData.h"
#include "kit/renderer/NiPixelFormat.h"

class NiNGCSourceTextureData : public NiNGCTextureData {
 public:
  static const NiPixelFormat RGB565;
  static const NiPixelFormat RGBA4443;
};
