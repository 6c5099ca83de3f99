#pragma once
// The property kind of the renderer-specific slot. It carries nothing beyond a property's
// name, extra data and controllers; the console renderer reads nothing from it.
#include "kit/main/NiProperty.h"

class NiRendererSpecificProperty : public NiProperty {
  NiDeclarePropertyKind(NiRendererSpecificProperty, 4)
};
NiSmartPointer(NiRendererSpecificProperty);
