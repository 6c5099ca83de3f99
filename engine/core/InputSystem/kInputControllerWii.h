#pragma once
// The console's remote, with or without its nunchuk, as a kInputController. Once a frame
// the console input system hands it the status records that arrived since the last frame:
// the newest gives the buttons, the pointer and the stick, every record gives an
// accelerometer sample for the motion recognisers. Rumble is a timed run of the remote's
// motor; the battery is asked for every two seconds.
#include <atomic>

#include "engine/core/Foundation/kTimer.h"
#include "engine/core/InputSystem/kInputController.h"
#include "engine/core/InputSystem/kMotionRecogniser.h"
#include "engine/core/InputSystem/kRingBuffer.h"
#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad.h"

class kInputControllerWii : public kInputController {
 public:
  enum eExtensionType : s32 { eExtensionNone = 0, eExtensionNunchuk = 1 };
  // Battery request states of a channel.
  enum eInfoState : s32 { eInfoIdle = 0, eInfoReady = 1, eInfoFailed = 2, eInfoPending = 3 };

  static constexpr float SAMPLE_SPACING = 0.005f;
  static constexpr float BATTERY_PERIOD = 2.0f;
  static constexpr float BATTERY_MIN_THRESHOLD = 0.375f;
  static constexpr s32 BATTERY_FULL = 4;

  explicit kInputControllerWii(s32 channel);
  ~kInputControllerWii() override;

  u32 getControllerFlags() const override;

  using kInputController::getAnalogButtonValue;
  using kInputController::isButtonDown;
  using kInputController::isButtonPressed;
  using kInputController::isButtonReleased;
  bool isButtonPressed(keDigitalButton button) const override;
  bool isButtonDown(keDigitalButton button) const override;
  bool isButtonReleased(keDigitalButton button) const override;
  float getAnalogButtonValue(keDigitalButton button) const override;
  float getAnalogAxisValue(keAnalogAxis axis) const override;

  void enableRumble() override;
  void disableRumble() override;
  // The motor has no strength control: a weaker rumble is a shorter one.
  void rumble(float duration, float strength) override;
  void stopRumble() override;

  float getBatteryLevel() const override;
  float getBatteryMinThresholdLevel() const override { return BATTERY_MIN_THRESHOLD; }

  float getAccelerationSampleSpacing() const override { return SAMPLE_SPACING; }
  void getRawAcceleration(keAccelerometer accelerometer, ktArray<kInputAcceleration>& samples) const override;
  void getMotions(keAccelerometer accelerometer, ktArray<keInputMotion>& motions) const override;
  bool getDeviceOrientation(keAccelerometer accelerometer, kVectorF3& gravity) const override;

  void enablePointer() override;
  void disablePointer() override;
  bool isPointerEnabled() const override { return m_pointerEnabled; }

  // Called by the console input system.
  void update(float timeStep, kRingBuffer<KPADStatus>& records);
  void setConnected(bool connected);
  void setExtensionConnected(eExtensionType type);
  void flush();

  s32 getChannel() const { return m_channel; }
  bool isConnected() const { return m_connected; }
  eExtensionType getExtensionType() const { return static_cast<eExtensionType>(m_extensionType); }
  bool isRumbling() const { return m_rumbling; }
  bool isRumbleEnabled() const { return m_rumbleEnabled; }
  bool isRumbleStopPending() const { return m_rumbleStopPending; }

  // The battery requests' completion, called by the controller library from outside the
  // main thread.
  static void wpadInfoCallback(s32 channel, s32 result);

  static WPADInfo s_wpadInfos[WPAD_MAX_CONTROLLERS];
  // Written by the callback and by the main thread: atomic, so a poll always sees the
  // callback's answer.
  static std::atomic<s32> s_wpadInfoResult[WPAD_MAX_CONTROLLERS];

 private:
  void checkBattery();
  void clearRemoteButtons();
  void clearNunchukButtons();

  s32 m_channel;
  s32 m_extensionType;
  float m_axes[eAnalogAxisCount];
  ktArray<kInputAcceleration> m_rawAccelerations[eAccelerometerCount];
  ktArray<keInputMotion> m_motions[eAccelerometerCount];
  kMotionRecogniser m_recognisers[eAccelerometerCount];
  float m_rumbleEndTime;
  float m_rumbleElapsedTime;
  s32 m_batteryLevel;
  kTimer m_batteryTimer;
  bool m_connected;
  bool m_rumbling;
  bool m_rumbleEnabled;
  bool m_rumbleStopPending;
  bool m_pointerEnabled;
  bool m_previousButtons[eDigitalButtonCount];
  bool m_currentButtons[eDigitalButtonCount];
};
