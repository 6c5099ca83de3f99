#pragma once
// The image converter the display layer installs right after the kit has started, so that
// every image read and pixel conversion goes through it. This first version is the base
// converter under its own class; its readers, format conversions, mipmap and bump-map
// generation arrive with the pixel-data classes.
#include "kit/renderer/NiImageConverter.h"

class NiDevImageConverter : public NiImageConverter {
 public:
  enum Platform : s32 {
    PLATFORM_GENERIC = 0,
    PLATFORM_PS2 = 1,
    PLATFORM_NGC = 2,
    PLATFORM_XENON = 3,
    PLATFORM_PS3 = 4,
    PLATFORM_DX9 = 5,
  };

  NiDevImageConverter() = default;
  ~NiDevImageConverter() override = default;
};
