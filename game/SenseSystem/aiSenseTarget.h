#pragma once
// What the senses of computer characters can see of an object: the points they test.
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"

class aiSenseTarget {
 public:
  // Appends the points at which the object can be seen.
  virtual void getSenseTargetPoints(ktArray<kVectorF3>& points) const = 0;

 protected:
  ~aiSenseTarget() = default;
};
