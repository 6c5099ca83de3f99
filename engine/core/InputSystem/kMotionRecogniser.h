#pragma once
// Turns one accelerometer's stream of samples (one every 0.005 s) into gestures and keeps
// the direction of gravity while the device is still. A translation is recognised from
// its two halves, a sustained push one way and then the other (the start and the braking
// of the movement); a roll from the tilt of the still device, with hysteresis. At rest,
// held level, the device's y axis reads -1.
#include "engine/core/InputSystem/kInputAcceleration.h"
#include "engine/core/InputSystem/kInputEnums.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kMotionRecogniser {
 public:
  // Push directions.
  enum ePush : s32 { ePushRight = 0, ePushLeft = 1, ePushUp = 2, ePushDown = 3, ePushNone = 4 };
  enum eRoll : s32 { eRollLevel = 0, eRollPositive = 1, eRollNegative = 2 };

  kMotionRecogniser();

  // Forgets everything but the gravity.
  void reset();
  // Processes one sample, appending any recognised motion.
  void update(ktArray<keInputMotion>& motions, const kInputAcceleration& sample);
  // False while moving; otherwise the gravity of the last still sample.
  bool getGravity(kVectorF3& gravity) const;

  bool isMoving() const { return m_moving; }
  s32 getRollState() const { return m_rollState; }

 private:
  void updateStill(ktArray<keInputMotion>& motions, float x, float y, float z);
  void updateMoving(ktArray<keInputMotion>& motions, float x, float y);

  kVectorF3 m_gravity;
  s32 m_sampleCount;
  s32 m_holdCount;
  s32 m_pushDirection;
  s32 m_previousPushDirection;
  s32 m_lastReportedDirection;
  s32 m_calmCount;
  s32 m_lastCalmSample;
  s32 m_rollState;
  bool m_moving;
};
