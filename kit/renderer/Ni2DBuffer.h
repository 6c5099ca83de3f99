#pragma once
// A 2-D buffer of pixels a renderer draws into or copies from. This first version carries the
// preferences the renderer interface passes on; the buffers themselves arrive with the render
// targets.
#include "kit/main/NiObject.h"

class Ni2DBuffer : public NiObject {
 public:
  enum CopyFilterPreference : u32 { COPY_FILTER_NONE = 0, COPY_FILTER_POINT = 1, COPY_FILTER_LINEAR = 2 };
  enum MultiSamplePreference : u32 { MULTISAMPLE_NONE = 0 };
};
