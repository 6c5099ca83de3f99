#pragma once
// A character that hears aural notifications; registered with the level's manager while it
// is active.
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class kAuralNotification;

class kiAuralNotificationListener {
 public:
  // The offset of the named interface within the object that implements this one, -1 when
  // it has none.
  virtual s32 getThunk(const char* name) const = 0;
  // The listener is within the notification's radius, distanceSq away from its source.
  virtual void handleAuralNotification(const kAuralNotification& notification, float distanceSq) = 0;
  virtual kVectorF3 getListenerPosition() const = 0;

 protected:
  ~kiAuralNotificationListener() {}
};
