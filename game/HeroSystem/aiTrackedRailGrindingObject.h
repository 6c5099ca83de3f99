#pragma once
// What the grind-rail camera asks of the hero it frames, found through
// getThunk("aiTrackedRailGrindingObject").
#include "engine/core/Math/kQuatF4.h"
#include "platform/types.h"

class aiTrackedRailGrindingObject {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  // While riding a grind rail: writes the rotation that turns -Y onto the hero's flat facing
  // along the current segment and returns true; otherwise false, leaving rotation alone.
  virtual bool getCurrentSegmentRotation(kQuatF4& rotation) const = 0;

 protected:
  ~aiTrackedRailGrindingObject() = default;
};
