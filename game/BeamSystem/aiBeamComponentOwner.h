#pragma once
// The owner of a beam component: told when its beam hits something.
#include "platform/types.h"

class kCollisionInstance;

class aiBeamComponentOwner {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual void targetHit(const kCollisionInstance& instance) = 0;

 protected:
  ~aiBeamComponentOwner() = default;
};
