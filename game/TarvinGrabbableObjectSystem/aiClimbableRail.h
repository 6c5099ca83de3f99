#pragma once
// A rail the hero hangs from and shuffles along.
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class aiClimbableRail {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual kVectorF3 getPlayerWorldFacingVector() const = 0;
  virtual const kTransform& getPlayerWorldTransform() const = 0;
  // False when the rail cannot take the hero further.
  virtual bool movePlayerAlongFacing(float distance) = 0;
  virtual void changePlayerDirectionOfFacing(const kVectorF3& facing) = 0;
  virtual void setPlayerSwingingState(bool swinging) = 0;

 protected:
  ~aiClimbableRail() = default;
};
