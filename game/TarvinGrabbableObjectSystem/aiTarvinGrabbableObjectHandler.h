#pragma once
// The hero's side of vines, climbable rails and poles: they ask it when the hero touches them.
#include "platform/types.h"

class kABCCollisionListener;
class kGameObject;

class aiTarvinGrabbableObjectHandler {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual void tryGrabbingTarvinGrabbableObject(kGameObject* object) = 0;
  virtual bool canGrabTarvinGrabbableObject(kGameObject* object) = 0;
  // What the hero must not collide with while it holds it (null: nothing).
  virtual void setTarvinGrabbableIgnoreListener(kABCCollisionListener* listener) = 0;
  virtual kABCCollisionListener* getTarvinGrabbableIgnoreListener() = 0;

 protected:
  ~aiTarvinGrabbableObjectHandler() = default;
};
