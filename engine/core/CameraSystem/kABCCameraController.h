#pragma once
// Moves a camera's parameters once a tick.
class kCameraParams;

class kABCCameraController {
 public:
  virtual ~kABCCameraController() = default;
  // dt: seconds since the last tick.
  virtual void tick(float dt, kCameraParams& params) = 0;
};
