#pragma once
// How whoever spawns an object names its creator and hands it a constraint or an activation
// radius (characters firing, traps, level spawners); found through getThunk("aiSpawnedChild").
#include "platform/types.h"

class kiConstraint;

class aiSpawnedChild {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual ~aiSpawnedChild() = default;
  virtual void setCreator(s32 creatorId) = 0;
  virtual void overrideConstraint(kiConstraint* constraint) = 0;
  virtual void overrideActivationRadius(float radius) = 0;
};

// Tells an object just made by another which object made it, when the object is a spawned child.
template <class Object>
void tellSpawnedChildItsCreator(Object* made, s32 creatorId) {
  if (made == nullptr) return;
  if (aiSpawnedChild* child = made->template getInterface<aiSpawnedChild>("aiSpawnedChild")) child->setCreator(creatorId);
}
