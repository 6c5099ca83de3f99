#pragma once
// The owner of collision instances (a game object, in the framework): handed to collision
// queries so that a query does not meet its own owner's shapes, and found again from an
// instance to learn what was touched.
#include "platform/types.h"

class kABCCollisionListener {
 public:
  virtual ~kABCCollisionListener() = default;
  // The offset of the named interface within the object that owns this listener, -1 when it
  // has none.
  virtual s32 getThunk(const char* name) const = 0;
};
