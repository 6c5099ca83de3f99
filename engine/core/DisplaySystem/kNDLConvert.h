#pragma once
// Geometry flags to the kit's property settings: depth-test function, faces drawn, lighting
// and vertex-colour source.
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "kit/main/NiProperty.h"

class kNDLConvert {
 public:
  // The first depth-test bit of 0x100..0x4000 chooses always .. greater-or-equal; none, never.
  static NiProperty::TestFunction toNiTestFunction(ktPrimitiveMask<u32> flags) {
    for (u16 i = 0; i < 7; ++i)
      if (flags.testFlag(0x100u << i)) return static_cast<NiProperty::TestFunction>(i);
    return NiProperty::TEST_NEVER;
  }
  // Stencil draw mode: 3 both faces, 1 counter-clockwise only (0x40 alone), else 2.
  static u16 toNiDrawMode(ktPrimitiveMask<u32> flags) {
    const bool ccw = flags.testFlag(0x40u);
    const bool cw = flags.testFlag(0x80u);
    if (ccw && cw) return 3;
    return ccw ? 1 : 2;
  }
  static NiVertexColorProperty::LightingMode toNiLightingMode(ktPrimitiveMask<u32> flags) {
    return flags.testFlag(0x8u) ? NiVertexColorProperty::LIGHTING_E : NiVertexColorProperty::LIGHTING_E_A_D;
  }
  static NiVertexColorProperty::SourceVertexMode toNiSourceVertexMode(ktPrimitiveMask<u32> flags) {
    if (flags.testFlag(0x10000u)) return NiVertexColorProperty::SOURCE_IGNORE;
    if (flags.testFlag(0x20000u)) return NiVertexColorProperty::SOURCE_EMISSIVE;
    return NiVertexColorProperty::SOURCE_AMB_DIFF;
  }
};
