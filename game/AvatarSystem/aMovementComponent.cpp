#include "game/AvatarSystem/aMovementComponent.h"

#include "engine/core/Math/kMath.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

namespace {
const kVectorF3 MOVEMENT_FORWARD_AXIS(0.0f, -1.0f, 0.0f);
const kVectorF3 MOVEMENT_UP_AXIS(0.0f, 0.0f, 1.0f);
}  // namespace

aMovementComponent::aMovementComponent()
    : trackGroundOrientation(false),
      groundNormal(0.0f, 0.0f, 1.0f),
      translateTimeRemaining(0.0f),
      m_allowTurning(true),
      m_snapToTarget(false),
      m_defaultAllows3dRotation(false),
      m_allow3dRotation(false),
      m_translateFinished(false) {}

bool aMovementComponent::initialise(const kGameObjectRecord& record, kString&) {
  processResetMessage(false, record.getTransform());
  return true;
}

void aMovementComponent::reset(bool) {
  groundNormal = MOVEMENT_UP_AXIS;
  translateVelocity = kVectorF3(0.0f, 0.0f, 0.0f);
  translateTimeRemaining = 0.0f;
  m_translateFinished = false;
  m_allowTurning = true;
  m_allow3dRotation = m_defaultAllows3dRotation;
  slideBackRemaining = 0.0f;
  slideBackRotation = kQuatF4();
  slideBackSpeedScale = slideBackDecayScale = slideBackDecayMultiplier = 1.0f;
}

void aMovementComponent::processResetMessage(bool partial, const kTransform& transform) {
  reset(partial);
  if (m_allow3dRotation) {
    targetRotation = transform.getRotate();
    m_snapToTarget = true;
  } else {
    turnToFace(transform.getRotate().rotated(MOVEMENT_FORWARD_AXIS), true);
  }
}

bool aMovementComponent::turnToFace(const kVectorF3& direction, bool instantly) {
  if (!m_allowTurning && !instantly) return false;
  kVectorF3 d = direction;
  if (!m_allow3dRotation) {
    d.z = 0.0f;
    d = d.normalized();
  }
  if (trackGroundOrientation) {
    targetRotation = (kQuatF4::aligned(MOVEMENT_UP_AXIS, groundNormal) * kQuatF4::aligned(MOVEMENT_FORWARD_AXIS, d)).normalized();
  } else {
    targetRotation = kQuatF4::aligned(MOVEMENT_FORWARD_AXIS, d);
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

void aMovementComponent::translateOverTime(const kVectorF3& start, const kVectorF3& end, float seconds) {
  translateTimeRemaining = seconds;
  // A move of no duration arrives at once.
  translateVelocity = seconds > 0.0f ? (end - start) / seconds : kVectorF3(0.0f, 0.0f, 0.0f);
  translateTarget = end;
  m_translateFinished = seconds <= 0.0f;
}

kVectorF3 aMovementComponent::updateTranslateOverTime(float seconds) {
  if (translateTimeRemaining <= 0.0f) return kVectorF3(0.0f, 0.0f, 0.0f);
  const float step = kMath::minimum(seconds, translateTimeRemaining);
  translateTimeRemaining -= step;
  if (translateTimeRemaining <= 0.0f) m_translateFinished = true;
  return translateVelocity * step;
}

bool aMovementComponent::needToFinishTranslateOverTime(kVectorF3& end) {
  if (!m_translateFinished) return false;
  end = translateTarget;
  m_translateFinished = false;
  return true;
}

bool aMovementComponent::shouldSlideBack(const aDamageMask& mask) const {
  for (s32 i = 0; i < slideBackData.getCount(); ++i)
    if (mask.intersects(aDamageMask::getMaskFromToken(slideBackData[i].key()))) return true;
  return false;
}

void aMovementComponent::setSlideBack(const aDamageMask& mask) {
  const tSlideBackData* best = nullptr;
  for (s32 bit = 0; bit < 32; ++bit) {
    if ((mask.toMask() & (1u << bit)) == 0u) continue;
    kToken type;
    if (!aDamageMask::getTokenFromIndex(bit, type)) continue;
    const auto* entry = slideBackData.find(type);
    if (entry == slideBackData.end() || !(entry->data().priority > 0.0f)) continue;
    if (best == nullptr || entry->data().priority > best->priority) best = &entry->data();
  }
  if (best == nullptr) return;
  slideBackSpeed = best->speed;
  slideBackDecayRate = best->decayRate;
}
