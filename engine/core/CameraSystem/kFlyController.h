#pragma once
// The free-flying debug controller: strafes and moves along the view from the d-pad, the
// pads' sticks, the nunchuk or the keyboard, and turns from the other stick or the mouse.
// It keeps its own yaw and pitch and rewrites the orientation every tick; yaw 0, pitch 0
// looks along +Y with +Z up, positive yaw turns towards +X, positive pitch looks down.
#include "engine/core/CameraSystem/kABCCameraController.h"
#include "platform/types.h"

class kInputController;

class kFlyController : public kABCCameraController {
 public:
  explicit kFlyController(s32 controllerIndex = 0, float moveSpeed = 100.0f, float turnSpeed = 1.0f)
      : m_controllerIndex(controllerIndex), m_moveSpeed(moveSpeed), m_turnSpeed(turnSpeed) {}

  // Reads the input system's controller of the index.
  void tick(float dt, kCameraParams& params) override;
  // The same from the given controller; null counts as no input.
  void tick(float dt, kCameraParams& params, const kInputController* controller);

  void enableInputs(bool generic, bool pads, bool mouse, bool keyboard) {
    m_genericEnabled = generic;
    m_padsEnabled = pads;
    m_mouseEnabled = mouse;
    m_keyboardEnabled = keyboard;
  }
  float getYaw() const { return m_yaw; }
  float getPitch() const { return m_pitch; }

 private:
  s32 m_controllerIndex;
  float m_moveSpeed;
  float m_turnSpeed;
  float m_yaw = 0.0f;
  float m_pitch = 0.0f;
  bool m_genericEnabled = true;
  bool m_padsEnabled = true;
  bool m_mouseEnabled = true;
  bool m_keyboardEnabled = true;
};
