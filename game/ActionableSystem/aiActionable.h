#pragma once
// An object that another object can action with the action button: it decides who may
// action it, hears who comes into and leaves its reach, and gives the actionee its prompt,
// the point to measure the distance to and whether becoming the choice actions it at once.
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class kGameObject;

class aiActionable {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  // The actor used the action on this object.
  virtual void onAction(kGameObject&) {}
  // Asked every frame for every object in reach; true makes the object an actionee.
  virtual bool shouldAllowAction(kGameObject&) const { return false; }
  virtual void onEnteredActionableRadius(kGameObject&) {}
  // Also when a tracked object is destroyed.
  virtual void onExitedActionableRadius(kGameObject&) {}
  virtual void showActionableIndicator(bool show) = 0;
  virtual kVectorF3 getActionablePoint() = 0;
  virtual bool isAutomaticallyActioned() = 0;

 protected:
  ~aiActionable() = default;
};
