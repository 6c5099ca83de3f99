#pragma once
// A vertical pole the hero climbs, slides down and turns round.
#include "engine/core/Math/kTransform.h"
#include "platform/types.h"

class aiClimbablePole {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual const kTransform& getPlayerWorldTransform() const = 0;
  // Positive distances climb; true when the hero moved.
  virtual bool movePlayerAlongPole(float distance) = 0;
  // True once the hero has reached the top.
  virtual bool inHandStandPosition() = 0;
  virtual void rotatePlayerAroundPole(float radians) = 0;
  virtual void onGrabbedPole() = 0;
  virtual void onStopGrabbingPole() = 0;

 protected:
  ~aiClimbablePole() = default;
};
