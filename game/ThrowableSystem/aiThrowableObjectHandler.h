#pragma once
// A holder of throwables; the object asks it to let go when it must be.
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class kABCCollisionListener;
class aiThrowableObject;

class aiThrowableObjectHandler {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  virtual void beginThrowableObjectPickUp(aiThrowableObject& object) = 0;
  virtual void throwableHasForcedDrop(aiThrowableObject& object, bool flag) = 0;
  virtual void setThrowableIgnoreListener(kABCCollisionListener* listener) = 0;
  virtual bool canPickUpThrowableObject(const aiThrowableObject& object) const = 0;
  virtual kVectorF3 getWorldSpaceAttachmentPoint() const = 0;
  virtual aiThrowableObject* getCurrentHeldThrowableObject() const = 0;

 protected:
  ~aiThrowableObjectHandler() = default;
};
