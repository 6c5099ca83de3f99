#pragma once
// The glow-bloom settings. This console reads only the strength: the glow blur runs at 3.5
// times it, and each glowing geometry glows in its own colour.
#include "engine/core/Math/kColour.h"

class kBloomParams {
 public:
  kColour colour = kColour(1.0f, 1.0f, 1.0f, 1.0f);
  kColour glowColour = kColour(1.0f, 1.0f, 1.0f, 1.0f);
  float strength = 4.0f;
  float shaderBloomValue = 1.5f;
};
