#pragma once
// Base of the display objects that own kit objects: the object itself is the owner hint
// for every kit object made on its behalf, so the kit's allocation places it in the same
// engine heap.
#include "kit/system/NiMemObject.h"

class kNDLBaseObject : public NiMemObject {
 public:
  const NiMemObject* getNiMemObject() const { return this; }
};
