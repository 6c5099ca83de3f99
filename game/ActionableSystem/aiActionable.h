#pragma once
// An object the player can action: where it stands for the distance to the hero, its action
// prompt, and whether becoming the nearest actions it at once.
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class aiActionable {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual kVectorF3 getActionablePoint() = 0;
  virtual void showActionableIndicator(bool show) = 0;
  virtual bool isAutomaticallyActioned() = 0;

 protected:
  ~aiActionable() = default;
};
