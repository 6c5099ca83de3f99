#pragma once
// A system that the object manager ticks after the objects and tells about the objects
// whose categories interest it.
#include "engine/framework/WardlowCommon/kObjectMask.h"

class kGameObject;

class kiGameObjectSystem {
 public:
  virtual void tick(float frameTime) = 0;
  virtual void onGameObjectCreate(kGameObject& object) = 0;
  virtual void onGameObjectDestroy(kGameObject& object) = 0;
  virtual kObjectMask getObjectsOfInterest() const = 0;

 protected:
  ~kiGameObjectSystem() = default;
};
