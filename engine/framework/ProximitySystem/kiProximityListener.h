#pragma once
// Told of every proximity entry whose active state changed in a pass.
class kProximityObject;

class kiProximityListener {
 public:
  virtual void onProximityChange(const kProximityObject& entry) = 0;

 protected:
  ~kiProximityListener() = default;
};
