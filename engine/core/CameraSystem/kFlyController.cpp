#include "engine/core/CameraSystem/kFlyController.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/InputSystem/kInputSystem.h"

namespace {

// The device flag of a mouse; the console's controllers never carry it.
constexpr u32 kControllerFlagMouse = 0x2;

struct tFlyInput {
  float strafe = 0.0f, forward = 0.0f, yaw = 0.0f, pitch = 0.0f;
  void boost(float by) {
    strafe *= by;
    forward *= by;
  }
};

void readPads(const kInputController& c, u32 flags, tFlyInput& in) {
  if (flags & eControllerFlag360Pad) {
    in.strafe += c.getAnalogAxisValue(eAxis360LeftX);
    in.forward += c.getAnalogAxisValue(eAxis360LeftY);
    const float trigger = c.getAnalogButtonValue(eAnalogButton360LeftTrigger);
    if (trigger > 0.0f) in.boost(100.0f * trigger);
    in.yaw += c.getAnalogAxisValue(eAxis360RightX);
    in.pitch += c.getAnalogAxisValue(eAxis360RightY);
  }
  if (flags & eControllerFlagPS2Pad) {
    in.strafe += c.getAnalogAxisValue(eAxisPS2LeftX);
    in.forward += c.getAnalogAxisValue(eAxisPS2LeftY);
    if (c.isButtonPressed(eButtonPS2L2)) in.boost(100.0f);
    in.yaw += c.getAnalogAxisValue(eAxisPS2RightX);
    in.pitch += c.getAnalogAxisValue(eAxisPS2RightY);
  }
  if (flags & eControllerFlagNunchuk) {
    if (c.isButtonPressed(eButtonRemotePlus)) in.boost(100.0f);
    in.yaw += c.getAnalogAxisValue(eAxisNunchukX);
    in.pitch += c.getAnalogAxisValue(eAxisNunchukY);
  }
}

void readKeyboard(const kInputController& c, tFlyInput& in) {
  const float step = c.isKeyDown(eKeyLeftShift) ? 1.0f : 0.1f;
  if (c.isKeyDown(eKeyA)) in.strafe -= step;
  if (c.isKeyDown(eKeyD)) in.strafe += step;
  if (c.isKeyDown(eKeyW)) in.forward += step;
  if (c.isKeyDown(eKeyS)) in.forward -= step;
}

}  // namespace

void kFlyController::tick(float dt, kCameraParams& params) {
  kInputSystem* input = kInputSystem::get();
  tick(dt, params, input != nullptr ? input->getController(m_controllerIndex) : nullptr);
}

void kFlyController::tick(float dt, kCameraParams& params, const kInputController* controller) {
  const float move = m_moveSpeed * dt;
  const float turn = m_turnSpeed * dt;
  tFlyInput in;
  if (controller != nullptr) {
    if (m_genericEnabled) {
      if (controller->isGenericInputActive(eGenericLeft)) in.strafe -= 1.0f;
      if (controller->isGenericInputActive(eGenericRight)) in.strafe += 1.0f;
      if (controller->isGenericInputActive(eGenericUp)) in.forward += 1.0f;
      if (controller->isGenericInputActive(eGenericDown)) in.forward -= 1.0f;
    }
    const u32 flags = controller->getControllerFlags();
    if (m_padsEnabled) readPads(*controller, flags, in);
    if (m_mouseEnabled && (flags & kControllerFlagMouse)) {
      in.yaw += controller->getAnalogAxisValue(eAxisMouseX);
      in.pitch += controller->getAnalogAxisValue(eAxisMouseY);
    }
    if (m_keyboardEnabled && (flags & eControllerFlagKeyboard)) readKeyboard(*controller, in);
  }
  m_yaw += in.yaw * turn;
  m_pitch = kMath::clamp(m_pitch + in.pitch * turn, -kMath::K_HALF_PI, kMath::K_HALF_PI);

  float sy, cy, sp, cp;
  kMath::sinCos(m_yaw, sy, cy);
  kMath::sinCos(m_pitch, sp, cp);
  const kVectorF3 right(cy, -sy, 0.0f);
  const kVectorF3 forward(sy * cp, cy * cp, -sp);
  const kVectorF3 up(sy * sp, cy * sp, cp);
  params.getPosition() += right * (in.strafe * move) + forward * (in.forward * move);
  params.setViewDirection(forward, up);
}
