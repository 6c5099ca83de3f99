#pragma once
// What a state machine's transition action asks of the running engine.
#include "engine/core/Foundation/kToken.h"

class kiStateEngine {
 public:
  virtual void changeState(const kToken& name) = 0;

 protected:
  ~kiStateEngine() {}
};
