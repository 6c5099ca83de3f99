#pragma once
// Turns a character toward the facing its controller asks for and moves it over time. A
// first version: the facing target, the turning permission and the timed move; the impulse
// sources (slide back, root motion, forces, steering) come with movement.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/DamageSystem/aDamageMask.h"

class kGameObjectRecord;

class aMovementComponent {
 public:
  aMovementComponent();
  virtual ~aMovementComponent() = default;

  // Full reset, then the starting facing from the record's rotation.
  bool initialise(const kGameObjectRecord& record, kString& error);
  // Reset, then the facing of the transform, at once.
  void processResetMessage(bool partial, const kTransform& transform);
  void reset(bool partial);

  // Refused (false) unless turning is allowed or the request is instant. Without 3-D
  // rotation the direction is flattened onto the ground plane first.
  bool turnToFace(const kVectorF3& direction, bool instantly);
  bool turnToFace(const kQuatF4& rotation, bool instantly);
  // A straight move from start to end lasting the seconds.
  void translateOverTime(const kVectorF3& start, const kVectorF3& end, float seconds);
  // Advances the timed move: the displacement of this tick (zero when none runs).
  kVectorF3 updateTranslateOverTime(float seconds);
  // When the timed move has run out: its end point, once.
  bool needToFinishTranslateOverTime(kVectorF3& end);

  void allowTurning(bool allowed) { m_allowTurning = allowed; }
  void setAllow3dRotation(bool allowed) { m_allow3dRotation = allowed; }
  const kQuatF4& getTargetRotation() const { return targetRotation; }
  bool isSnapToTarget() const { return m_snapToTarget; }
  float getTranslateTimeRemaining() const { return translateTimeRemaining; }
  const kVectorF3& getTranslateTarget() const { return translateTarget; }

  // Set by the character from its kind: facing also tilts onto the ground's normal.
  bool trackGroundOrientation;

 private:
  kQuatF4 targetRotation;
  kVectorF3 groundNormal;
  kVectorF3 translateVelocity;
  kVectorF3 translateTarget;
  float translateTimeRemaining;
  bool m_allowTurning;
  bool m_snapToTarget;
  bool m_defaultAllows3dRotation;
  bool m_allow3dRotation;
  bool m_translateFinished;

 public:
  // ---- slide back after a hit ----------------------------------------------------------------
  struct tSlideBackData {
    float priority;  // 0 to 1
    float speed;
    float decayRate;
  };
  // True when some damage type of the mask has slide-back data.
  bool shouldSlideBack(const aDamageMask& mask) const;
  // The speed and decay of the mask's type with the highest priority above 0 (the lower bit on
  // a tie); with none, both keep their values.
  void setSlideBack(const aDamageMask& mask);

  ktArrayMap<kToken, tSlideBackData> slideBackData;
  kQuatF4 slideBackRotation;
  float slideBackSpeed = 0.0f;
  float slideBackDecayRate = 0.0f;
  float slideBackRemaining = 0.0f;
  float slideBackSpeedScale = 1.0f;
  float slideBackDecayScale = 1.0f;
  float slideBackDecayMultiplier = 1.0f;
};
