#pragma once
// Alters the parameters a camera derives for output, after its controller has moved it.
class kCameraParams;

class kABCCameraEffect {
 public:
  virtual ~kABCCameraEffect() = default;
  virtual void tick(float dt, kCameraParams& params) = 0;
};
