#pragma once
// A tracked object that stands still on the ground and asks nothing of the camera: camera tests
// and benchmarks derive their stand-ins from it and override only what their case varies.
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/PlayerSystem/aiTrackedObject.h"

namespace qvtest {

class tQuietTrackedObject : public aiTrackedObject {
 public:
  const kVectorF3& getLastMovementImpulse() const override { return m_noMovement; }
  bool trackGroundNotObject() const override { return false; }
  bool freezeCameraTrack() const override { return false; }
  bool shouldResetCamera() const override { return false; }
  float getHeightFallen() const override { return 0.0f; }
  bool hasGroundContact() const override { return true; }
  float getDistanceToLand() const override { return 0.0f; }
  bool getAllowManualControl() const override { return true; }
  kVectorF3 getAccumulatedAttachmentMovement() override { return kVectorF3(); }
  bool getDoAutoAimCamera(kVectorF3&) override { return false; }
  bool getLockCameraBehindObject() override { return false; }
  kQuatF4 get2DRotation() const override { return kQuatF4(); }

 protected:
  ~tQuietTrackedObject() = default;

 private:
  kVectorF3 m_noMovement;
};

}  // namespace qvtest
