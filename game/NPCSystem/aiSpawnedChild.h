#pragma once
#include "platform/types.h"
// An object made by another object (a spawner), found through getThunk("aiSpawnedChild").
class kiConstraint;

class aiSpawnedChild {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual void setCreator(s32 creatorId) = 0;
  virtual void overrideConstraint(kiConstraint* constraint) = 0;
  virtual void overrideActivationRadius(float radius) = 0;

 protected:
  ~aiSpawnedChild() = default;
};
