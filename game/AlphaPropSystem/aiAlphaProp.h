#pragma once
// An object that fades while it blocks a camera's view. Requests nest: every alphaOut is
// matched by one alphaIn, and the object is opaque again when the count is back at zero.
// Found on a game object through its getThunk with "aiAlphaProp".
#include "platform/types.h"

class aiAlphaProp {
 public:
  // The offset of the named interface within the object that implements this one.
  virtual s32 getThunk(const char* name) const = 0;
  virtual void alphaOut() = 0;
  virtual void alphaIn() = 0;

 protected:
  ~aiAlphaProp() = default;
};
