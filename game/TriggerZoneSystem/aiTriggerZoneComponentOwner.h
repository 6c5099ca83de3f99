#pragma once
// What a trigger zone tells its owner each tick: every object that entered, every object
// inside (entering ones included), then every object that left.
#include "platform/types.h"

class kGameObject;

class aiTriggerZoneComponentOwner {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual void onEnterTriggerZone(kGameObject& object) = 0;
  virtual void onInsideTriggerZone(kGameObject& object) = 0;
  virtual void onExitTriggerZone(kGameObject& object) = 0;

 protected:
  ~aiTriggerZoneComponentOwner() = default;
};
