#pragma once
// How a state machine calls back into the object that runs it.
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"

class kiStateEngineOwner {
 public:
  // loopValue is 1.0 for a looping animation and 0.0 otherwise; restart asks that the
  // animation start over when it is already playing.
  virtual void playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) = 0;
  // The answer is not used by the state machine.
  virtual bool processMessage(const kToken& name, const kMessageVariantArray& arguments) = 0;

 protected:
  ~kiStateEngineOwner() {}
};
