#pragma once
// Turns a character toward the facing asked of it at its turn rate and sums what moves it in
// a tick (slide back after some damage, the animation's root motion, an external force, a
// steered velocity, a decaying momentum and a timed straight move) into one impulse; pushes from other characters
// met in the tick may then slow that impulse, never speed it up or reverse it.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"

class aDamageMask;
class kGameObjectRecord;

class aMovementComponent {
 public:
  struct tAvatarCollision {
    kVectorF3 pushDirection;
    s32 weight;
  };
  struct tSlideBackData {
    float priority;
    float speed;
    float decayRate;
  };

  static const kToken DDFVALUE_TURN_RATE;
  static const kToken DDFVALUE_AERIAL_ACCELERATION;
  static const kToken DDFVALUE_MOVE_IN_CONTROLLER_DIRECTION;
  static const kToken DDFVALUE_DEFAULT_ALLOWS_3D_ROTATION;
  static const kToken DDFVALUE_TURNING_AMOUNT_TWEEN_RATE;
  static const kToken DDFVALUE_SLIDE_BACK_DAMAGE_MASK_DATA;

  aMovementComponent();
  virtual ~aMovementComponent() = default;

  // Reads the movement items (stopping at the first failure), resets fully and faces the
  // record's rotation at once.
  bool initialise(const kGameObjectRecord& record, kString& error);
  // Reset, then the facing of the transform, at once.
  void processResetMessage(bool keepFacing, const kTransform& transform);
  void reset(bool keepFacing);

  // The character's new rotation this tick; root-motion rotation also turns the target.
  kQuatF4 updateFaceRotation(float seconds, const kQuatF4& current, const kTransform& animationDelta);
  // The displacement of this tick, moved along driveRotation for root motion.
  kVectorF3 updateMovementImpulse(float seconds, const kQuatF4& driveRotation, const kTransform& animationDelta,
                                  s32 ownWeight);

  // Refused (false) unless turning is allowed or the request is instant. Without 3-D
  // rotation the direction is flattened onto the ground plane first.
  bool turnToFace(const kVectorF3& direction, bool instantly);
  bool turnToFace(const kQuatF4& rotation, bool instantly);
  void rotateDestinationDirection(const kQuatF4& rotation);
  void flatten3dRotation();

  // A straight move from start to end lasting the seconds; a move without duration never starts.
  void translateOverTime(const kVectorF3& start, const kVectorF3& end, float seconds);
  // When the timed move has run out: its end point, once.
  bool needToFinishTranslateOverTime(kVectorF3& end);

  bool shouldSlideBack(const aDamageMask& mask) const;
  // Takes the slide speed and decay of the mask's highest-priority damage type.
  void setSlideBack(const aDamageMask& mask);
  // At most one push per other character until the next impulse.
  void collidedWithAvatar(const kVectorF3& pushDirection, s32 weight, s32 otherId);

  void setAllow3dRotation(bool allowed) { m_allow3dRotation = allowed; }
  void allowTurning(bool allowed) { m_allowTurning = allowed; }
  void useAnimationDrive(bool use) { m_useAnimationDrive = use; }
  void setAffectedByForce(bool affected) { m_affectedByForce = affected; }
  void setDirectionToMoveIn(bool controllerDirection) { m_moveInControllerDirection = controllerDirection; }
  void setVelocityDriveEnabled(bool enabled) { m_velocityDriveEnabled = enabled; }
  void setTurnRateScalingFactor(float factor) { turnRateScalingFactor = factor; }
  void setAnimationDrivenMovementScalingFactor(float factor) { animationDrivenMovementScalingFactor = factor; }
  void setTurningAmountTweenRateModifierBackToStraight(float m) { turningAmountTweenRateModifierBackToStraight = m; }
  void setTurningAmountTweenRateModifierNotStraight(float m) { turningAmountTweenRateModifierNotStraight = m; }
  void setAerialAccelerationScale(float scale) { aerialAccelerationScale = scale; }
  void setForceDamping(float damping) { forceDamping = damping; }
  void setForce(const kVectorF3& f) { force = f; }
  void setVelocityDrive(const kVectorF3& v) { velocityDrive = velocityDriveTarget = v; }
  void setVelocityDriveTarget(const kVectorF3& v) { velocityDriveTarget = v; }
  const kVectorF3& getVelocityDriveTarget() const { return velocityDriveTarget; }
  // Scales the drive's acceleration (a named controller drive sets it); 1.0 after a reset.
  float getAerialAccelerationScale() const { return aerialAccelerationScale; }
  // A push that carries on by itself (a jump off a swinging vine): while used, each impulse
  // gains momentum x dt and a positive decay rate takes momentum x rate x dt off it. Stopping
  // its use keeps the vector.
  void setMomentum(const kVectorF3& m) { momentum = m; }
  void setMomentumDecayRate(float rate) { momentumDecayRate = rate; }
  void setUseMomentum(bool use) { m_useMomentum = use; }
  const kVectorF3& getMomentum() const { return momentum; }
  float getMomentumDecayRate() const { return momentumDecayRate; }
  bool isUsingMomentum() const { return m_useMomentum; }
  void setGroundNormal(const kVectorF3& normal) { groundNormal = normal; }

  const float& getTurningAmount() const { return turningAmount; }
  const kQuatF4& getTargetRotation() const { return targetRotation; }
  bool isSnapToTarget() const { return m_snapToTarget; }
  bool isTurningAllowed() const { return m_allowTurning; }
  bool isAllow3dRotation() const { return m_allow3dRotation; }
  bool isUsingAnimationDrive() const { return m_useAnimationDrive; }
  bool isAffectedByForce() const { return m_affectedByForce; }
  bool isVelocityDriveEnabled() const { return m_velocityDriveEnabled; }
  bool getMoveInControllerDirection() const { return m_moveInControllerDirection; }
  float getTurnRate() const { return turnRate; }
  float getAerialAcceleration() const { return aerialAcceleration; }
  float getTurnRateScalingFactor() const { return turnRateScalingFactor; }
  float getAnimationDrivenMovementScalingFactor() const { return animationDrivenMovementScalingFactor; }
  float getSlideBackSpeed() const { return slideBackSpeed; }
  float getSlideBackDecayRate() const { return slideBackDecayRate; }
  float getTranslateTimeRemaining() const { return translateTimeRemaining; }
  const kVectorF3& getTranslateTarget() const { return translateTarget; }
  const kVectorF3& getForce() const { return force; }
  float getForceDamping() const { return forceDamping; }
  const kVectorF3& getVelocityDrive() const { return velocityDrive; }
  const kVectorF3& getGroundNormal() const { return groundNormal; }
  const kVectorF3& getLastImpulse() const { return lastImpulse; }
  const ktArrayMap<kToken, tSlideBackData>& getSlideBackData() const { return slideBackData; }
  ktArrayMap<kToken, tSlideBackData>& getSlideBackData() { return slideBackData; }
  s32 getPendingPushCount() const { return avatarCollisions.getCount(); }

  // Set by the character from its kind: facing also tilts onto the ground's normal.
  bool trackGroundOrientation;

  // The active slide back: hits and the slide-back message set these directly.
  kQuatF4 slideBackRotation;
  float slideBackRemaining;
  float slideBackSpeedScale;
  float slideBackDecayScale;
  float slideBackDecayMultiplier;

 private:
  bool readSlideBackData(const kGameObjectRecord& record);
  void updateTurningAmount(float seconds, const kQuatF4& rotation);
  void applyPushes(kVectorF3& impulse, s32 ownWeight) const;

  ktArrayMap<s32, tAvatarCollision> avatarCollisions;
  ktArrayMap<kToken, tSlideBackData> slideBackData;
  kQuatF4 targetRotation;
  kVectorF3 force;
  kVectorF3 velocityDrive;
  kVectorF3 velocityDriveTarget;
  kVectorF3 groundNormal;
  kVectorF3 lastImpulse;
  kVectorF3 translateVelocity;
  kVectorF3 translateTarget;
  kVectorF3 momentum;
  float momentumDecayRate;
  float turnRate;
  float turnRateScalingFactor;
  float aerialAccelerationScale;
  float aerialAcceleration;
  float slideBackSpeed;
  float slideBackDecayRate;
  float animationDrivenMovementScalingFactor;
  float translateTimeRemaining;
  float forceDamping;
  float turningAmount;
  float turningAmountTweenRate;
  float turningAmountTweenRateModifierBackToStraight;
  float turningAmountTweenRateModifierNotStraight;
  bool m_useAnimationDrive : 1;
  bool m_allowTurning : 1;
  bool m_snapToTarget : 1;
  bool m_affectedByForce : 1;
  bool m_velocityDriveEnabled : 1;
  bool m_moveInControllerDirection : 1;
  bool m_defaultAllows3dRotation : 1;
  bool m_allow3dRotation : 1;
  bool m_translateFinished : 1;
  bool m_useMomentum : 1;
};
