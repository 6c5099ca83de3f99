#include "engine/core/InputSystem/kMotionRecogniser.h"

#include <cmath>

#include "engine/core/Math/kMath.h"

namespace {

constexpr float kStartMovingBelow = 0.6f;
constexpr float kStartMovingAbove = 1.4f;
constexpr float kCalmLow = 0.9f;
constexpr float kCalmHigh = 1.1f;
// Consecutive calm samples after the first that end a movement, and consecutive samples
// after the first that a push direction must last.
constexpr s32 kCalmSamplesToStop = 5;
constexpr s32 kHoldSamplesToReport = 5;
constexpr float kPushX = 0.4f;
constexpr float kPushUpY = -0.6f;
constexpr float kPushDownY = -1.4f;
// Rolls are only told apart while the device does not point up or down.
constexpr float kRollMaxZ = 0.9f;
constexpr float kRollOn = 0.70710677f;   // sin(0.25 pi)
constexpr float kRollOff = 0.45399049f;  // sin(0.15 pi)

}  // namespace

kMotionRecogniser::kMotionRecogniser() : m_gravity() { reset(); }

void kMotionRecogniser::reset() {
  m_sampleCount = 0;
  m_holdCount = 0;
  m_pushDirection = ePushNone;
  m_previousPushDirection = ePushNone;
  m_lastReportedDirection = ePushNone;
  m_calmCount = 0;
  m_lastCalmSample = 0;
  m_rollState = eRollLevel;
  m_moving = false;
}

bool kMotionRecogniser::getGravity(kVectorF3& gravity) const {
  if (m_moving) return false;
  gravity = m_gravity;
  return true;
}

void kMotionRecogniser::update(ktArray<keInputMotion>& motions, const kInputAcceleration& sample) {
  const float m = sample.magnitude;
  const float x = sample.acceleration.x;
  const float y = sample.acceleration.y;
  const float z = sample.acceleration.z;
  ++m_sampleCount;

  if (!m_moving && (m < kStartMovingBelow || m > kStartMovingAbove)) {
    m_moving = true;
    m_calmCount = 0;
  }

  if (m_moving && m > kCalmLow && m < kCalmHigh) {
    if (m_lastCalmSample == m_sampleCount - 1)
      ++m_calmCount;
    else
      m_calmCount = 0;
    if (m_calmCount == kCalmSamplesToStop) {
      m_calmCount = 0;
      m_moving = false;
      m_previousPushDirection = ePushNone;
      m_lastReportedDirection = ePushNone;
      m_holdCount = 0;
    }
    m_lastCalmSample = m_sampleCount;
  }

  if (!m_moving)
    updateStill(motions, x, y, z);
  else
    updateMoving(motions, x, y);
}

void kMotionRecogniser::updateStill(ktArray<keInputMotion>& motions, float x, float y, float z) {
  const float lengthSquared = x * x + y * y + z * z;
  if (lengthSquared < kMath::K_ZERO_MARGIN) {
    m_gravity = kVectorF3();
  } else {
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    m_gravity = kVectorF3(x * inverse, y * inverse, z * inverse);
  }
  if (!(kMath::fabsf(m_gravity.z) < kRollMaxZ)) return;
  switch (m_rollState) {
    case eRollLevel:
      if (m_gravity.x > kRollOn) {
        m_rollState = eRollPositive;
        motions.add(eMotionRotateLeft);
      } else if (m_gravity.x < -kRollOn) {
        m_rollState = eRollNegative;
        motions.add(eMotionRotateRight);
      }
      break;
    case eRollPositive:
      if (m_gravity.x < kRollOff) m_rollState = eRollLevel;
      break;
    case eRollNegative:
      if (m_gravity.x > -kRollOff) m_rollState = eRollLevel;
      break;
    default:
      m_rollState = eRollLevel;
      break;
  }
}

void kMotionRecogniser::updateMoving(ktArray<keInputMotion>& motions, float x, float y) {
  if (kMath::fabsf(y + 1.0f) > kMath::fabsf(x)) {
    if (y < kPushDownY)
      m_pushDirection = ePushDown;
    else if (y > kPushUpY)
      m_pushDirection = ePushUp;
  } else {
    if (x < -kPushX)
      m_pushDirection = ePushLeft;
    else if (x > kPushX)
      m_pushDirection = ePushRight;
  }

  if (m_pushDirection == m_previousPushDirection) {
    if (++m_holdCount == kHoldSamplesToReport) {
      m_holdCount = 0;
      if (m_pushDirection != m_lastReportedDirection) {
        // The second half of a movement names it: braking runs against the start.
        const s32 last = m_lastReportedDirection;
        const s32 now = m_pushDirection;
        if (last == ePushLeft && now == ePushRight)
          motions.add(eMotionTranslateLeft);
        else if (last == ePushRight && now == ePushLeft)
          motions.add(eMotionTranslateRight);
        else if (last == ePushUp && now == ePushDown)
          motions.add(eMotionTranslateDown);
        else if (last == ePushDown && now == ePushUp)
          motions.add(eMotionTranslateUp);
      }
      m_lastReportedDirection = m_pushDirection;
    }
  } else {
    m_holdCount = 0;
  }
  m_previousPushDirection = m_pushDirection;
}
