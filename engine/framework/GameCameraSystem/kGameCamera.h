#pragma once
// A game camera: produces one set of output camera parameters each tick. The game's
// cameras derive from it and move the parameters in their own tick.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/MemorySystem/kObject.h"

class kGameCamera : public kObject {
 public:
  kGameCamera() = default;
  virtual ~kGameCamera() = default;

  virtual void tick(float) {}

  const kCameraParams& getOutputParams() const { return m_output; }
  kCameraParams& getOutputParams() { return m_output; }

 private:
  kCameraParams m_output;
};
