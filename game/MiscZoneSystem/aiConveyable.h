#pragma once
// The conveyed side of conveyor zones: the object decides whether and how it is moved.
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class aiConveyable {
 public:
  // The offset of the named interface within the owning object, -1 when it has none.
  virtual s32 getThunk(const char* name) const = 0;
  // Whether a zone that needs ground contact may move the object now.
  virtual bool canBeGroundConveyed() const = 0;
  // Moves the object by this frame's displacement.
  virtual void convey(const kVectorF3& displacement) = 0;

 protected:
  ~aiConveyable() = default;
};
