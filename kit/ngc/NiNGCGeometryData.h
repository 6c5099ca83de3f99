#pragma once
// The console renderer's data for one geometry data object: the frame it was last drawn in,
// which decides when it may be deleted (the GPU may still read it for two frames). The copy
// buffers and display lists arrive with geometry drawing.
#include "kit/system/NiMemObject.h"

class NiNGCGeometryData : public NiMemObject {
 public:
  virtual ~NiNGCGeometryData() = default;

  u32 m_uiLastFrameID = 0;
};
