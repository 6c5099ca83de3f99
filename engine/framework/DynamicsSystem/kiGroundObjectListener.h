#pragma once
// A character told by its dynamics body when the ground under it changes.
class kABCCollisionListener;

class kiGroundObjectListener {
 public:
  // The collision listener of the new ground object, or null.
  virtual void onGroundObjectChange(kABCCollisionListener* groundObject) = 0;
  virtual void onGroundContactStatusChange(bool contact) = 0;

 protected:
  ~kiGroundObjectListener() = default;
};
