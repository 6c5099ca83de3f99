#pragma once
// A swinging vine the hero hangs from: pushes to its rope, sliding down and turning round it.
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class kGameObject;

class aiSwingingVine {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  // A push in the vine's local frame.
  virtual void applySwingingForce(const kVectorF3& push) = 0;
  // True while the hanging hero is still sliding down.
  virtual bool slideDownVine(float dt, const float& speed) = 0;
  virtual kTransform getLatestPlayerLocalTransform() = 0;
  virtual void moveAroundVine(float dt, float amount) = 0;
  virtual void finishAttachingPlayerToVine(kGameObject* player) = 0;
  virtual kVectorF3 getLocalVelocityFromPlayerNode() const = 0;
  virtual kVectorF3 getLocalForwardPlayerFacing() const = 0;
  virtual bool isPlayerSwingingForwardOnVine(bool forCamera) = 0;

 protected:
  ~aiSwingingVine() = default;
};
