#pragma once
// The owner of collision instances (a game object, in the framework). It is told of the
// contacts of its instances in the world's collision pass, and it is the identity by which a
// query skips its owner's own shapes.
#include "platform/types.h"

class kCollisionInstance;
class kContactData;

class kABCCollisionListener {
 public:
  // The offset of the named interface within the object that owns this listener, -1 when it
  // has none.
  virtual s32 getThunk(const char* name) const = 0;
  virtual ~kABCCollisionListener() = default;
  // own: the instance carrying this listener; other: the one it touched, whose listener is
  // otherListener (may be null). The contact normal points from other toward own.
  virtual void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) {}
};
