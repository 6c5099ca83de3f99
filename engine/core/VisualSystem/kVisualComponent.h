#pragma once
// A world's visual, geometry and water instances. Until the visual subsystem fills it in,
// the component is empty; the level caches it for the play state's rendering.
#include "engine/core/MemorySystem/kObject.h"

class kVisualComponent : public kObject {
 public:
  kVisualComponent() = default;
  virtual ~kVisualComponent() = default;
};
