#pragma once
// Objects that take back the projectiles deflected at them; found through
// getThunk("aiDeflectileOwner").
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class aiDeflectileOwner {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual ~aiDeflectileOwner() = default;
  virtual bool isValidDeflectileHomingTarget() const = 0;
  // The world point returning projectiles fly to.
  virtual kVectorF3 getDeflectileHomingTarget() const = 0;
};
