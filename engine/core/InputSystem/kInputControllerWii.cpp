#include "engine/core/InputSystem/kInputControllerWii.h"

#include "engine/core/Math/kMath.h"
#include "platform/os/os.h"

WPADInfo kInputControllerWii::s_wpadInfos[WPAD_MAX_CONTROLLERS] = {};
std::atomic<s32> kInputControllerWii::s_wpadInfoResult[WPAD_MAX_CONTROLLERS] = {};

namespace {

// Held-button bits of the remote and the buttons they drive.
struct tRemoteButtonBit {
  u32 bit;
  keDigitalButton button;
};
constexpr tRemoteButtonBit kRemoteButtonBits[] = {
    {KPAD_BUTTON_LEFT, eButtonRemoteDPadLeft}, {KPAD_BUTTON_RIGHT, eButtonRemoteDPadRight},
    {KPAD_BUTTON_UP, eButtonRemoteDPadUp},     {KPAD_BUTTON_DOWN, eButtonRemoteDPadDown},
    {KPAD_BUTTON_A, eButtonRemoteA},           {KPAD_BUTTON_B, eButtonRemoteB},
    {KPAD_BUTTON_1, eButtonRemote1},           {KPAD_BUTTON_2, eButtonRemote2},
    {KPAD_BUTTON_MINUS, eButtonRemoteMinus},   {KPAD_BUTTON_PLUS, eButtonRemotePlus},
    {KPAD_BUTTON_HOME, eButtonRemoteHome},
};

bool validDigitalButton(keDigitalButton button) { return button >= 0 && button < eDigitalButtonCount; }
bool validAccelerometer(keAccelerometer a) { return a >= 0 && a < eAccelerometerCount; }
bool validWpadChannel(s32 channel) { return channel >= 0 && channel < WPAD_MAX_CONTROLLERS; }

kInputAcceleration accelerationRecord(const KPADVec3& v, float magnitude, float speed) {
  kInputAcceleration record;
  record.acceleration = kVectorF3(v.x, v.y, v.z);
  record.magnitude = magnitude;
  record.speed = speed;
  return record;
}

// Sample lists are emptied without giving their storage back: they fill again next frame.
template <class T>
void emptyKeepingStorage(ktArray<T>& list) {
  list.expandCount(0);
}

// The most records one frame can hand over: a full ring.
constexpr s32 kMostRecordsPerFrame = 100;

}  // namespace

kInputControllerWii::kInputControllerWii(s32 channel)
    : m_channel(channel),
      m_extensionType(eExtensionNone),
      m_rumbleEndTime(0.0f),
      m_rumbleElapsedTime(0.0f),
      m_batteryLevel(BATTERY_FULL),
      m_connected(false),
      m_rumbling(false),
      m_rumbleEnabled(true),
      m_rumbleStopPending(false),
      m_pointerEnabled(false) {
  for (float& axis : m_axes) axis = 0.0f;
  for (s32 i = 0; i < eDigitalButtonCount; ++i) m_previousButtons[i] = m_currentButtons[i] = false;
}

kInputControllerWii::~kInputControllerWii() {
  if (m_rumbling) stopRumble();
}

u32 kInputControllerWii::getControllerFlags() const {
  if (!m_connected) return 0;
  return eControllerFlagRemote | (m_extensionType == eExtensionNunchuk ? eControllerFlagNunchuk : 0u);
}

bool kInputControllerWii::isButtonPressed(keDigitalButton button) const {
  return validDigitalButton(button) && m_currentButtons[button] && !m_previousButtons[button];
}

bool kInputControllerWii::isButtonDown(keDigitalButton button) const {
  return validDigitalButton(button) && m_currentButtons[button];
}

bool kInputControllerWii::isButtonReleased(keDigitalButton button) const {
  return validDigitalButton(button) && m_previousButtons[button] && !m_currentButtons[button];
}

float kInputControllerWii::getAnalogButtonValue(keDigitalButton button) const {
  return isButtonDown(button) ? 1.0f : 0.0f;
}

float kInputControllerWii::getAnalogAxisValue(keAnalogAxis axis) const {
  if (axis < 0 || axis >= eAnalogAxisCount) return 0.0f;
  return m_axes[axis];
}

void kInputControllerWii::enableRumble() { m_rumbleEnabled = true; }

void kInputControllerWii::disableRumble() {
  m_rumbleEnabled = false;
  stopRumble();
}

void kInputControllerWii::rumble(float duration, float strength) {
  if (!m_rumbleEnabled) return;
  strength = kMath::clamp(strength, 0.0f, 1.0f);
  if (WPADProbe(m_channel, nullptr) != WPAD_ERR_NONE) return;
  WPADControlMotor(m_channel, WPAD_MOTOR_RUMBLE);
  m_rumbling = true;
  m_rumbleElapsedTime = 0.0f;
  m_rumbleEndTime = duration * strength;
}

void kInputControllerWii::stopRumble() {
  const s32 probe = WPADProbe(m_channel, nullptr);
  if (probe == WPAD_ERR_NONE) WPADControlMotor(m_channel, WPAD_MOTOR_STOP);
  if (probe == WPAD_ERR_NONE || probe == WPAD_ERR_NO_CONTROLLER) {
    m_rumbling = false;
    m_rumbleStopPending = false;
    m_rumbleEndTime = 0.0f;
  } else {
    // The remote is busy: try again at the next update.
    m_rumbleStopPending = true;
  }
}

float kInputControllerWii::getBatteryLevel() const { return static_cast<float>(m_batteryLevel) * 0.25f; }

void kInputControllerWii::getRawAcceleration(keAccelerometer accelerometer,
                                             ktArray<kInputAcceleration>& samples) const {
  if (!validAccelerometer(accelerometer)) return;
  for (const kInputAcceleration& sample : m_rawAccelerations[accelerometer]) samples.add(sample);
}

void kInputControllerWii::getMotions(keAccelerometer accelerometer, ktArray<keInputMotion>& motions) const {
  if (!validAccelerometer(accelerometer)) return;
  for (const keInputMotion& motion : m_motions[accelerometer]) motions.add(motion);
}

bool kInputControllerWii::getDeviceOrientation(keAccelerometer accelerometer, kVectorF3& gravity) const {
  if (!validAccelerometer(accelerometer)) return false;
  return m_recognisers[accelerometer].getGravity(gravity);
}

void kInputControllerWii::enablePointer() { m_pointerEnabled = true; }

void kInputControllerWii::disablePointer() {
  m_pointerEnabled = false;
  m_axes[eAxisPointerX] = 0.0f;
  m_axes[eAxisPointerY] = 0.0f;
}

void kInputControllerWii::clearRemoteButtons() {
  for (s32 b = eButtonRemote1; b <= eButtonRemotePointer; ++b) m_previousButtons[b] = m_currentButtons[b] = false;
  m_axes[eAxisPointerX] = 0.0f;
  m_axes[eAxisPointerY] = 0.0f;
}

void kInputControllerWii::clearNunchukButtons() {
  for (s32 b = eButtonNunchukZ; b <= eButtonNunchukC; ++b) m_previousButtons[b] = m_currentButtons[b] = false;
  m_axes[eAxisNunchukX] = 0.0f;
  m_axes[eAxisNunchukY] = 0.0f;
}

void kInputControllerWii::setConnected(bool connected) {
  m_connected = connected;
  clearRemoteButtons();
  if (connected) {
    m_recognisers[eAccelerometerRemote].reset();
  } else {
    m_rawAccelerations[eAccelerometerRemote].clear();
    m_motions[eAccelerometerRemote].clear();
    if (m_rumbling) stopRumble();
  }
}

void kInputControllerWii::setExtensionConnected(eExtensionType type) {
  if (m_extensionType == eExtensionNunchuk) {
    clearNunchukButtons();
    m_recognisers[eAccelerometerNunchuk].reset();
    m_rawAccelerations[eAccelerometerNunchuk].clear();
    m_motions[eAccelerometerNunchuk].clear();
  }
  m_extensionType = type;
}

void kInputControllerWii::flush() {
  for (s32 a = 0; a < eAccelerometerCount; ++a) {
    m_rawAccelerations[a].clear();
    m_motions[a].clear();
  }
}

void kInputControllerWii::wpadInfoCallback(s32 channel, s32 result) {
  if (!validWpadChannel(channel)) return;
  s_wpadInfoResult[channel].store(result == WPAD_ERR_NONE ? eInfoReady : eInfoFailed);
}

void kInputControllerWii::checkBattery() {
  if (!validWpadChannel(m_channel)) return;
  std::atomic<s32>& state = s_wpadInfoResult[m_channel];
  const BOOL level = OSDisableInterrupts();
  switch (state.load()) {
    case eInfoReady: {
      const s32 battery = s_wpadInfos[m_channel].battery;
      m_batteryLevel = battery > BATTERY_FULL ? BATTERY_FULL : battery;
      state.store(eInfoIdle);
      break;
    }
    case eInfoFailed:
      state.store(eInfoIdle);
      break;
    case eInfoPending:
      break;
    default:
      if (m_batteryTimer.timeUp()) {
        // Pending before the request: its callback may come at once, from another thread.
        state.store(eInfoPending);
        if (WPADGetInfoAsync(m_channel, &s_wpadInfos[m_channel], &kInputControllerWii::wpadInfoCallback) !=
            WPAD_ERR_NONE)
          state.store(eInfoIdle);
        else
          m_batteryTimer.prime(kTimer::toCounter(BATTERY_PERIOD));
      }
      break;
  }
  OSRestoreInterrupts(level);
}

void kInputControllerWii::update(float timeStep, kRingBuffer<KPADStatus>& records) {
  checkBattery();

  for (s32 i = 0; i < eDigitalButtonCount; ++i) m_previousButtons[i] = m_currentButtons[i];

  const bool nunchuk = m_extensionType == eExtensionNunchuk;
  emptyKeepingStorage(m_rawAccelerations[eAccelerometerRemote]);
  emptyKeepingStorage(m_motions[eAccelerometerRemote]);
  if (nunchuk) {
    emptyKeepingStorage(m_rawAccelerations[eAccelerometerNunchuk]);
    emptyKeepingStorage(m_motions[eAccelerometerNunchuk]);
  }

  KPADStatus arrived[kMostRecordsPerFrame];
  s32 count = 0;
  {
    const BOOL level = OSDisableInterrupts();
    while (count < kMostRecordsPerFrame && records.pop(arrived[count])) ++count;
    // A ring larger than a frame's worth holds nothing older that still matters.
    records.clear();
    OSRestoreInterrupts(level);
  }

  if (count > 0) {
    const KPADStatus& newest = arrived[count - 1];
    for (const tRemoteButtonBit& b : kRemoteButtonBits) m_currentButtons[b.button] = (newest.hold & b.bit) != 0;
    const bool onScreen = newest.pos.x >= -1.0f && newest.pos.x <= 1.0f && newest.pos.y >= -1.0f &&
                          newest.pos.y <= 1.0f;
    m_currentButtons[eButtonRemotePointer] = m_pointerEnabled && onScreen;
    // A disabled pointer reads 0 on both axes, whatever the remote reports.
    m_axes[eAxisPointerX] = m_pointerEnabled ? kMath::clamp(newest.pos.x, -1.0f, 1.0f) : 0.0f;
    m_axes[eAxisPointerY] = m_pointerEnabled ? kMath::clamp(newest.pos.y, -1.0f, 1.0f) : 0.0f;
    if (nunchuk) {
      m_currentButtons[eButtonNunchukZ] = (newest.hold & KPAD_BUTTON_Z) != 0;
      m_currentButtons[eButtonNunchukC] = (newest.hold & KPAD_BUTTON_C) != 0;
      m_axes[eAxisNunchukX] = newest.ext.stick.x;
      m_axes[eAxisNunchukY] = newest.ext.stick.y;
    }
  }

  for (s32 i = 0; i < count; ++i) {
    const KPADStatus& record = arrived[i];
    const kInputAcceleration remote = accelerationRecord(record.acc, record.accValue, record.accSpeed);
    m_rawAccelerations[eAccelerometerRemote].add(remote);
    m_recognisers[eAccelerometerRemote].update(m_motions[eAccelerometerRemote], remote);
    if (nunchuk) {
      const kInputAcceleration ext = accelerationRecord(record.ext.acc, record.ext.accValue, record.ext.accSpeed);
      m_rawAccelerations[eAccelerometerNunchuk].add(ext);
      m_recognisers[eAccelerometerNunchuk].update(m_motions[eAccelerometerNunchuk], ext);
    }
  }

  if (m_rumbling) {
    m_rumbleElapsedTime += timeStep;
    if (m_rumbleElapsedTime >= m_rumbleEndTime) stopRumble();
  }
  if (m_rumbleStopPending) stopRumble();
}
