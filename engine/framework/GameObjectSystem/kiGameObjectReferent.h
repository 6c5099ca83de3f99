#pragma once
// A holder of game-object pointers, told when a referenced object goes away.
class kGameObject;

class kiGameObjectReferent {
 public:
  virtual void detachReference(kGameObject& object) = 0;

 protected:
  ~kiGameObjectReferent() = default;
};
