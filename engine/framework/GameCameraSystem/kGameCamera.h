#pragma once
// A game camera: it embeds one engine camera, ticks it every frame and hands the effects it
// is given (the manager's shakes among them) to it. The game's cameras derive from it, move
// the engine camera's actual parameters and call this tick after their own.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/MemorySystem/kObject.h"

class kGameCamera : public kObject {
 public:
  kGameCamera() = default;
  virtual ~kGameCamera() = default;

  // Ticks the engine camera: its controller, then its effects into the output parameters.
  virtual void tick(float dt) { m_camera.tick(dt); }

  // Effects are not owned; remove them before they are deleted.
  void addCameraEffect(kABCCameraEffect* effect, s32 priority) { m_camera.addCameraEffect(effect, priority); }
  void removeCameraEffect(kABCCameraEffect* effect) { m_camera.removeCameraEffect(effect); }

  kCamera& getTessericCamera() { return m_camera; }
  const kCamera& getTessericCamera() const { return m_camera; }
  // The parameters to draw with: the engine camera's output.
  const kCameraParams& getOutputParams() const { return m_camera.getOutputParams(); }

 private:
  kCamera m_camera;
};
