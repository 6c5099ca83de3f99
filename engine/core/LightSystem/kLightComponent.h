#pragma once
// A world's lights, light maps and projected shadows. Until the light subsystem fills it
// in, the component is empty; the level caches it for the play state's rendering.
#include "engine/core/MemorySystem/kObject.h"

class kLightComponent : public kObject {
 public:
  kLightComponent() = default;
  virtual ~kLightComponent() = default;
};
