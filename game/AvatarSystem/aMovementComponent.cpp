#include "game/AvatarSystem/aMovementComponent.h"

#include <cstdlib>
#include <string>

#include "engine/core/Math/kMath.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/UtilitySystem/aMathsUtil.h"

const kToken aMovementComponent::DDFVALUE_TURN_RATE("turnRate");
const kToken aMovementComponent::DDFVALUE_AERIAL_ACCELERATION("aerialAccelerationInUnitsPerSecondSquared");
const kToken aMovementComponent::DDFVALUE_MOVE_IN_CONTROLLER_DIRECTION("moveInControllerDirection");
const kToken aMovementComponent::DDFVALUE_DEFAULT_ALLOWS_3D_ROTATION("defaultAllows3dRotation");
const kToken aMovementComponent::DDFVALUE_TURNING_AMOUNT_TWEEN_RATE("turningAmountTweenRate");
const kToken aMovementComponent::DDFVALUE_SLIDE_BACK_DAMAGE_MASK_DATA("slideBackDamageMaskData");

namespace {
const kVectorF3 MOVEMENT_FORWARD_AXIS(0.0f, -1.0f, 0.0f);
const kVectorF3 MOVEMENT_UP_AXIS(0.0f, 0.0f, 1.0f);
const kVectorF3 MOVEMENT_SIDE_AXIS(1.0f, 0.0f, 0.0f);

enum : s32 {
  MOVEMENT_LEX_WORD = 1,
  MOVEMENT_LEX_COMMA = 2,
  MOVEMENT_LEX_STRING = 3,
  MOVEMENT_LEX_BRACKET = 4,
  MOVEMENT_LEX_NUMBER = 5
};

bool readMovementNumber(kLexer& lexer, float& out) {
  if (!lexer.checkToken(MOVEMENT_LEX_NUMBER)) return false;
  out = std::strtof(lexer.getLastMatch().str(), nullptr);
  return true;
}

// Moves value toward goal by at most step without passing it.
float approachMovementGoal(float value, float goal, float step) {
  if (value < goal) return kMath::minimum(value + step, goal);
  return kMath::maximum(value - step, goal);
}
}  // namespace

aMovementComponent::aMovementComponent()
    : trackGroundOrientation(false),
      slideBackRemaining(0.0f),
      slideBackSpeedScale(0.0f),
      slideBackDecayScale(0.0f),
      slideBackDecayMultiplier(0.0f),
      groundNormal(0.0f, 0.0f, 1.0f),
      momentumDecayRate(0.0f),
      turnRate(0.0f),
      turnRateScalingFactor(0.0f),
      aerialAccelerationScale(0.0f),
      aerialAcceleration(0.0f),
      slideBackSpeed(0.0f),
      slideBackDecayRate(0.0f),
      animationDrivenMovementScalingFactor(0.0f),
      translateTimeRemaining(0.0f),
      forceDamping(0.0f),
      turningAmount(0.0f),
      turningAmountTweenRate(0.0f),
      turningAmountTweenRateModifierBackToStraight(1.0f),
      turningAmountTweenRateModifierNotStraight(1.0f),
      m_useAnimationDrive(false),
      m_allowTurning(false),
      m_snapToTarget(false),
      m_affectedByForce(false),
      m_velocityDriveEnabled(false),
      m_moveInControllerDirection(false),
      m_defaultAllows3dRotation(false),
      m_allow3dRotation(false),
      m_translateFinished(false),
      m_useMomentum(false) {
  // Usable before initialise (components that borrow one in tests and tools): the reset values.
  reset(false);
}

bool aMovementComponent::initialise(const kGameObjectRecord& record, kString& error) {
  s32 degreesPerSecond = 0;
  if (!kRecordItems::readItem(record, DDFVALUE_TURN_RATE, degreesPerSecond, error)) return false;
  turnRate = static_cast<float>(degreesPerSecond) * kMath::K_DEG_TO_RAD;
  if (!kRecordItems::readItem(record, DDFVALUE_AERIAL_ACCELERATION, aerialAcceleration, error)) return false;
  bool flag = false;
  if (!kRecordItems::readItem(record, DDFVALUE_MOVE_IN_CONTROLLER_DIRECTION, flag, error)) return false;
  m_moveInControllerDirection = flag;
  if (!kRecordItems::readItem(record, DDFVALUE_DEFAULT_ALLOWS_3D_ROTATION, flag, error)) return false;
  m_defaultAllows3dRotation = flag;
  if (!kRecordItems::readItem(record, DDFVALUE_TURNING_AMOUNT_TWEEN_RATE, turningAmountTweenRate, error)) return false;
  if (!readSlideBackData(record)) return false;
  processResetMessage(false, record.getTransform());
  return true;
}

// "priority, damage type, speed, decay rate" per entry; a later entry for a type replaces
// an earlier one.
bool aMovementComponent::readSlideBackData(const kGameObjectRecord& record) {
  slideBackData.clear();
  const kDDFVariant* value = record.getVariant(DDFVALUE_SLIDE_BACK_DAMAGE_MASK_DATA);
  if (value == nullptr || !value->isType<ktArray<kToken>>()) return true;
  const ktArray<kToken>& entries = value->get<ktArray<kToken>>();
  kLexer lexer;
  lexer.registerToken(MOVEMENT_LEX_WORD, kString("[\\w|\\s]*"));
  lexer.registerToken(MOVEMENT_LEX_COMMA, kString(","));
  lexer.registerToken(MOVEMENT_LEX_STRING, kString("[((\\\\\")|\\.|\\w|\\s)]*"));
  lexer.registerToken(MOVEMENT_LEX_BRACKET, kString("[\\(|\\)]"));
  lexer.registerToken(MOVEMENT_LEX_NUMBER, kString("-?[0-9]+(\\.[0-9]+)?f?"));
  for (s32 i = 0; i < entries.getCount(); ++i) {
    lexer.loadString(kString(entries[i].str()));
    tSlideBackData data{0.0f, 0.0f, 0.0f};
    if (!readMovementNumber(lexer, data.priority)) return false;
    if (data.priority < 0.0f || data.priority > 1.0f) return false;
    if (!lexer.checkToken(MOVEMENT_LEX_COMMA) || !lexer.checkToken(MOVEMENT_LEX_WORD)) return false;
    std::string type = lexer.getLastMatch().str();
    const size_t first = type.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    type = type.substr(first, type.find_last_not_of(" \t\r\n") - first + 1);
    if (!lexer.checkToken(MOVEMENT_LEX_COMMA) || !readMovementNumber(lexer, data.speed)) return false;
    if (!lexer.checkToken(MOVEMENT_LEX_COMMA) || !readMovementNumber(lexer, data.decayRate)) return false;
    if (!lexer.isFinished()) return false;
    slideBackData.replace(kToken(type.c_str()), data);
  }
  return true;
}

void aMovementComponent::reset(bool keepFacing) {
  slideBackRemaining = 0.0f;
  slideBackRotation = kQuatF4();
  slideBackSpeedScale = 1.0f;
  slideBackDecayScale = 1.0f;
  slideBackDecayMultiplier = 1.0f;
  m_useAnimationDrive = true;
  animationDrivenMovementScalingFactor = 1.0f;
  velocityDrive = kVectorF3(0.0f, 0.0f, 0.0f);
  velocityDriveTarget = kVectorF3(0.0f, 0.0f, 0.0f);
  aerialAccelerationScale = 1.0f;
  m_velocityDriveEnabled = false;
  force = kVectorF3(0.0f, 0.0f, 0.0f);
  m_affectedByForce = true;
  forceDamping = 0.0f;
  groundNormal = MOVEMENT_UP_AXIS;
  if (!keepFacing) targetRotation = kQuatF4();
  m_allowTurning = true;
  turnRateScalingFactor = 1.0f;
  turningAmount = 0.0f;
  lastImpulse = kVectorF3(0.0f, 0.0f, 0.0f);
  m_allow3dRotation = m_defaultAllows3dRotation;
  // A character reset (a respawn, a teleport) must not carry on the last jump's push.
  momentum = kVectorF3(0.0f, 0.0f, 0.0f);
  momentumDecayRate = 0.0f;
  m_useMomentum = false;
}

void aMovementComponent::processResetMessage(bool keepFacing, const kTransform& transform) {
  reset(keepFacing);
  if (m_allow3dRotation) {
    targetRotation = transform.getRotate();
    m_snapToTarget = true;
  } else {
    turnToFace(transform.getRotate().rotated(MOVEMENT_FORWARD_AXIS), true);
  }
}

// ---- facing ------------------------------------------------------------------------------------

bool aMovementComponent::turnToFace(const kVectorF3& direction, bool instantly) {
  if (!m_allowTurning && !instantly) return false;
  kVectorF3 d = direction;
  if (!m_allow3dRotation) {
    d.z = 0.0f;
    d.normalize();
  }
  if (trackGroundOrientation) {
    targetRotation = (aMathsUtil::alignQuaternion(MOVEMENT_UP_AXIS, groundNormal) *
                      aMathsUtil::alignQuaternion(MOVEMENT_FORWARD_AXIS, d))
                         .normalized();
  } else {
    targetRotation = aMathsUtil::alignQuaternion(MOVEMENT_FORWARD_AXIS, d);
  }
  m_snapToTarget = instantly;
  return true;
}

bool aMovementComponent::turnToFace(const kQuatF4& rotation, bool instantly) {
  if (!m_allow3dRotation) return turnToFace(rotation.rotated(MOVEMENT_FORWARD_AXIS), instantly);
  if (!m_allowTurning && !instantly) return false;
  targetRotation = rotation;
  m_snapToTarget = instantly;
  return true;
}

void aMovementComponent::rotateDestinationDirection(const kQuatF4& rotation) {
  targetRotation = (rotation * targetRotation).normalized();
}

void aMovementComponent::flatten3dRotation() {
  kVectorF3 d = targetRotation.rotated(MOVEMENT_FORWARD_AXIS);
  d.z = 0.0f;
  d.normalize();
  targetRotation = aMathsUtil::alignQuaternion(MOVEMENT_FORWARD_AXIS, d);
}

kQuatF4 aMovementComponent::updateFaceRotation(float seconds, const kQuatF4& current, const kTransform& animationDelta) {
  const float w = animationDelta.getRotate().w;
  const bool rotating = kMath::notEpsilonEqual(w, 1.0f) && kMath::notEpsilonEqual(w, -1.0f);
  kQuatF4 result = targetRotation;
  if (rotating) targetRotation = targetRotation * animationDelta.getRotate();
  const float rate = turnRate * turnRateScalingFactor;
  if (!m_snapToTarget && !rotating && rate > 0.0f)
    result = aMathsUtil::turnQuaternion(current, targetRotation, rate, seconds);
  updateTurningAmount(seconds, result);
  return result;
}

void aMovementComponent::updateTurningAmount(float seconds, const kQuatF4& rotation) {
  const float side = rotation.rotated(MOVEMENT_SIDE_AXIS).dot(targetRotation.rotated(MOVEMENT_FORWARD_AXIS));
  const float goal = side < -0.1f ? -1.0f : (side > 0.1f ? 1.0f : 0.0f);
  if (kMath::epsilonEqual(turningAmount, goal)) {
    turningAmount = goal;
    return;
  }
  const float modifier =
      goal == 0.0f ? turningAmountTweenRateModifierBackToStraight : turningAmountTweenRateModifierNotStraight;
  turningAmount = approachMovementGoal(turningAmount, goal, seconds * turningAmountTweenRate * modifier);
}

// ---- impulse -----------------------------------------------------------------------------------

kVectorF3 aMovementComponent::updateMovementImpulse(float seconds, const kQuatF4& driveRotation,
                                                    const kTransform& animationDelta, s32 ownWeight) {
  kVectorF3 impulse(0.0f, 0.0f, 0.0f);

  if (slideBackRemaining > 0.0f) {
    const float decayed =
        slideBackRemaining -
        slideBackDecayMultiplier * (slideBackRemaining * (slideBackDecayScale * (seconds * slideBackDecayRate)));
    slideBackRemaining = kMath::clamp(decayed, 0.0f, slideBackRemaining);
    impulse += slideBackRotation.rotated(
        kVectorF3(0.0f, -(slideBackSpeedScale * slideBackSpeed * slideBackRemaining * seconds), 0.0f));
  }

  if (m_useAnimationDrive)
    impulse += driveRotation.rotated(animationDelta.getTranslate() * animationDrivenMovementScalingFactor);

  if (m_affectedByForce) {
    impulse += force * seconds;
    if (forceDamping > 0.0f) force -= force * forceDamping * seconds;
  }

  if (m_velocityDriveEnabled) {
    const kVectorF3 delta = velocityDriveTarget - velocityDrive;
    const float length = delta.length();
    if (length > kMath::K_ZERO_MARGIN) {
      const float t = kMath::minimum(seconds * aerialAcceleration * aerialAccelerationScale / length, 1.0f);
      velocityDrive = velocityDrive * (1.0f - t) + velocityDriveTarget * t;
    }
    impulse += velocityDrive * seconds;
  }

  if (m_useMomentum) {
    impulse += momentum * seconds;
    if (momentumDecayRate > 0.0f) momentum -= momentum * momentumDecayRate * seconds;
  }

  if (translateTimeRemaining > 0.0f) {
    const float step = kMath::minimum(seconds, translateTimeRemaining);
    translateTimeRemaining -= step;
    if (translateTimeRemaining <= kMath::K_EPSILON) {
      translateTimeRemaining = 0.0f;
      m_translateFinished = true;
    }
    impulse = translateVelocity * step;
  }

  if (avatarCollisions.getCount() > 0) {
    applyPushes(impulse, ownWeight);
    avatarCollisions.clear();
  }

  lastImpulse = impulse;
  return impulse;
}

// Each push may only take the impulse toward zero on x and y, never past it.
void aMovementComponent::applyPushes(kVectorF3& impulse, s32 ownWeight) const {
  const float length = impulse.length();
  for (s32 i = 0; i < avatarCollisions.getCount(); ++i) {
    const tAvatarCollision& push = avatarCollisions[i].data();
    const float factor = ownWeight < push.weight ? 1.0f : (ownWeight == push.weight ? 0.8f : 0.6f);
    const kVectorF3 p = push.pushDirection * length * factor;
    float* const components[2] = {&impulse.x, &impulse.y};
    const float pushed[2] = {p.x, p.y};
    for (s32 axis = 0; axis < 2; ++axis) {
      float& c = *components[axis];
      if (kMath::epsilonZero(c) || kMath::epsilonZero(pushed[axis])) continue;
      const float sum = c + pushed[axis];
      if (kMath::fabsf(sum) >= kMath::fabsf(c)) continue;
      c = c > 0.0f ? kMath::maximum(sum, 0.0f) : kMath::minimum(sum, 0.0f);
    }
  }
}

// ---- timed move --------------------------------------------------------------------------------

void aMovementComponent::translateOverTime(const kVectorF3& start, const kVectorF3& end, float seconds) {
  // A move without duration would need an infinite speed: it never starts.
  const bool starts = seconds > 0.0f;
  translateTimeRemaining = starts ? seconds : 0.0f;
  translateVelocity = starts ? (end - start) / seconds : kVectorF3(0.0f, 0.0f, 0.0f);
  translateTarget = end;
  m_translateFinished = false;
}

bool aMovementComponent::needToFinishTranslateOverTime(kVectorF3& end) {
  if (!m_translateFinished) return false;
  end = translateTarget;
  m_translateFinished = false;
  return true;
}

// ---- slide back and pushes ---------------------------------------------------------------------

bool aMovementComponent::shouldSlideBack(const aDamageMask& mask) const {
  for (s32 bit = 0; bit < 32; ++bit) {
    if ((mask.toMask() & (1u << bit)) == 0u) continue;
    kToken type;
    if (aDamageMask::getTokenFromIndex(bit, type) && slideBackData.exists(type)) return true;
  }
  return false;
}

void aMovementComponent::setSlideBack(const aDamageMask& mask) {
  const tSlideBackData* best = nullptr;
  float bestPriority = 0.0f;
  for (s32 bit = 0; bit < 32; ++bit) {
    if ((mask.toMask() & (1u << bit)) == 0u) continue;
    kToken type;
    if (!aDamageMask::getTokenFromIndex(bit, type)) continue;
    const auto* entry = slideBackData.find(type);
    if (entry == slideBackData.end() || !(entry->data().priority > bestPriority)) continue;
    best = &entry->data();
    bestPriority = best->priority;
  }
  if (best == nullptr) return;
  slideBackSpeed = best->speed;
  slideBackDecayRate = best->decayRate;
}

void aMovementComponent::collidedWithAvatar(const kVectorF3& pushDirection, s32 weight, s32 otherId) {
  avatarCollisions.insert(otherId, tAvatarCollision{pushDirection, weight});
}
