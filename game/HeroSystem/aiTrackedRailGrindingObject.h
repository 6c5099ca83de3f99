#pragma once
// What the grind-rail camera asks of a hero riding a grind rail.
#include "engine/core/Math/kQuatF4.h"
#include "platform/types.h"

class aiTrackedRailGrindingObject {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  // While riding a rail: the rotation that turns -y (the facing axis of game objects) onto
  // the hero's horizontal facing along the current segment, and true. Otherwise false, and
  // the rotation is left as it was.
  virtual bool getCurrentSegmentRotation(kQuatF4& rotation) const = 0;

 protected:
  ~aiTrackedRailGrindingObject() = default;
};
