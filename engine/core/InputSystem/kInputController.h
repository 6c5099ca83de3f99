#pragma once
// One controller slot as engine code sees it, whatever the platform: keys, digital and
// analogue buttons, axes, accelerometer samples, recognised motions, orientation, the
// pointer, the battery and rumble. "Pressed" is down this frame and up the frame before,
// "down" is held now, "released" is up now and down the frame before. Values outside the
// tables of kInputEnums.h are never down and read 0.
#include "engine/core/InputSystem/kInputAcceleration.h"
#include "engine/core/InputSystem/kInputEnums.h"
#include "engine/core/InputSystem/kKeyCode.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kInputController : public kObject {
 public:
  virtual ~kInputController() = default;

  virtual u32 getControllerFlags() const = 0;

  virtual bool isKeyPressed(kKeyCode) const { return false; }
  virtual bool isKeyDown(kKeyCode) const { return false; }
  virtual bool isKeyReleased(kKeyCode) const { return false; }
  virtual u32 getKeyModifiers() const { return 0; }

  virtual bool isButtonPressed(keDigitalButton button) const = 0;
  virtual bool isButtonPressed(keAnalogButton) const { return false; }
  virtual bool isButtonDown(keDigitalButton button) const = 0;
  virtual bool isButtonDown(keAnalogButton) const { return false; }
  virtual bool isButtonReleased(keDigitalButton button) const = 0;
  virtual bool isButtonReleased(keAnalogButton) const { return false; }
  virtual float getAnalogButtonValue(keDigitalButton button) const = 0;
  virtual float getAnalogButtonValue(keAnalogButton) const { return 0.0f; }
  virtual float getAnalogAxisValue(keAnalogAxis axis) const = 0;

  virtual void enableRumble() = 0;
  virtual void disableRumble() = 0;
  // A rumble of duration seconds at strength 0 to 1.
  virtual void rumble(float duration, float strength) = 0;
  virtual void stopRumble() = 0;

  // 0.0 (empty) to 1.0 (full), and the level below which the game warns.
  virtual float getBatteryLevel() const { return 1.0f; }
  virtual float getBatteryMinThresholdLevel() const { return 0.0f; }

  // Seconds between two accelerometer samples.
  virtual float getAccelerationSampleSpacing() const { return 0.0f; }
  // Append this frame's samples, or recognised motions, of one accelerometer.
  virtual void getRawAcceleration(keAccelerometer, ktArray<kInputAcceleration>&) const {}
  virtual void getMotions(keAccelerometer, ktArray<keInputMotion>&) const {}
  // The direction of gravity while the device is held still; false when unknown.
  virtual bool getDeviceOrientation(keAccelerometer, kVectorF3&) const { return false; }

  virtual void enablePointer() {}
  virtual void disablePointer() {}
  virtual bool isPointerEnabled() const { return false; }

  // function: eInputFunctionPressed, Down or Released; any other value gives false. The
  // first family of the controller's flags that maps the generic button answers, in the
  // order PS2 pad, 360 pad, remote, nunchuk, keyboard.
  bool testGenericInputFunction(keGenericButton button, keGenericInputFunction function) const;
  bool isGenericInputActive(keGenericButton button) const {
    return testGenericInputFunction(button, eInputFunctionDown);
  }
};
