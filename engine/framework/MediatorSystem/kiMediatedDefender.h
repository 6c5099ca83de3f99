#pragma once
// The one character the attack mediator shares attack tickets out against.
#include "platform/types.h"

class kiMediatedDefender {
 public:
  // The offset of the named interface within the object that implements this one, -1 when
  // it has none.
  virtual s32 getThunk(const char* name) const = 0;

 protected:
  ~kiMediatedDefender() {}
};
