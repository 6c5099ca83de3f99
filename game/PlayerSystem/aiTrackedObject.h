#pragma once
// What the game cameras ask of the object they follow, found through getThunk("aiTrackedObject").
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "platform/types.h"

class aiTrackedObject {
 public:
  virtual s32 getThunk(const char* name) const = 0;
  // The step by which the object last moved (units per tick).
  virtual const kVectorF3& getLastMovementImpulse() const = 0;
  // True while the camera holds its height instead of following the object's.
  virtual bool trackGroundNotObject() const = 0;
  virtual bool freezeCameraTrack() const = 0;
  // Whether the camera should snap back behind the object; reading marks the request as read.
  virtual bool shouldResetCamera() const = 0;
  virtual float getHeightFallen() const = 0;
  virtual bool hasGroundContact() const = 0;
  virtual float getDistanceToLand() const = 0;
  virtual bool getAllowManualControl() const = 0;
  // The moves of whatever the object stands on since the last call; reading clears them.
  virtual kVectorF3 getAccumulatedAttachmentMovement() = 0;
  virtual bool getDoAutoAimCamera(kVectorF3& target) = 0;
  virtual bool getLockCameraBehindObject() = 0;
  // The object's facing turned flat: a rotation about +Z only.
  virtual kQuatF4 get2DRotation() const = 0;

 protected:
  ~aiTrackedObject() = default;
};
