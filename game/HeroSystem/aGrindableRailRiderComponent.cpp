#include "game/HeroSystem/aGrindableRailRiderComponent.h"

#include "engine/core/Math/kMatrixF44.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aMovementComponent.h"
#include "game/HeroSystem/aHeroComponentSupport.h"
#include "game/HeroSystem/aTraversalSupport.h"

using namespace aHeroComponentSupport;

const kToken aGrindableRailRiderComponent::START_GRINDING_EVENT("START_GRINDING");
const kToken aGrindableRailRiderComponent::BEGIN_FULL_RAIL_BEHAVIOUR_EVENT("BEGIN_FULL_RAIL_BEHAVIOUR");
const kToken aGrindableRailRiderComponent::FALLEN_OFF_RAIL_EVENT("FALLEN_OFF_RAIL");
const kToken aGrindableRailRiderComponent::TOKEN_ATTACHING_BONE("Bip01 L Foot");
const kToken aGrindableRailRiderComponent::DDFVALUE_RAIL_GRINDING_MAX_SPEED("railGrindingMaxSpeed");
const kToken aGrindableRailRiderComponent::DDFVALUE_RAIL_GRINDING_ACCELERATION_PER_SECOND(
    "railGrindingAccelerationPerSecond");
const kToken aGrindableRailRiderComponent::DDFVALUE_RAIL_GRINDING_JUMP_MOMENTUM_DECAY_RATE(
    "railGrindingJumpMomentumDecayRate");
const kToken aGrindableRailRiderComponent::DDFVALUE_MINIMUM_SQUARED_DISTANCE_BEFORE_CLEARING_PREVIOUS_RAIL(
    "minimumSquaredDistanceBeforeClearingPreviousRail");
const kToken aGrindableRailRiderComponent::DDFVALUE_SOUND_CUE_GRINDING_LOOP("soundCueGrindingLoop");
const kToken aGrindableRailRiderComponent::DDFVALUE_DISTANCE_FROM_END_OF_RAIL_TO_NULLIFY_BEHAVIOUR(
    "distanceFromEndOfRailToNullifyBehaviour");

namespace {
// One unit in the last place below 60: a per-frame step to units per second.
constexpr float kStepsPerSecond = 59.999996f;
}  // namespace

aGrindableRailRiderComponent::~aGrindableRailRiderComponent() {
  // The rail left last holds no reference (it was given up on the detach) and may be gone.
  aiGrindableRail* held[] = {m_pCandidateRail, m_pAttachedRail};
  m_pCandidateRail = m_pAttachedRail = m_pPreviousRail = nullptr;
  for (aiGrindableRail* rail : held) releaseRailReference(rail);
}

bool aGrindableRailRiderComponent::initialise(const kGameObjectRecord& record, kGameObject& owner,
                                              aVisualsComponent& visuals, kStateEngine& stateEngine,
                                              aMovementComponent& movement, aAudioComponent& audio, kString& error) {
  m_pOwner = &owner;
  m_pVisuals = &visuals;
  m_pStateEngine = &stateEngine;
  m_pMovement = &movement;
  m_pAudio = &audio;
  m_lastOwnerPosition = owner.getPosition();
  float* const floats[] = {&m_maximumSpeed, &m_acceleration, &m_jumpMomentumDecayRate, &m_minimumSquaredDistance,
                           &m_endDistance};
  const kToken* const names[] = {&DDFVALUE_RAIL_GRINDING_MAX_SPEED, &DDFVALUE_RAIL_GRINDING_ACCELERATION_PER_SECOND,
                                 &DDFVALUE_RAIL_GRINDING_JUMP_MOMENTUM_DECAY_RATE,
                                 &DDFVALUE_MINIMUM_SQUARED_DISTANCE_BEFORE_CLEARING_PREVIOUS_RAIL,
                                 &DDFVALUE_DISTANCE_FROM_END_OF_RAIL_TO_NULLIFY_BEHAVIOUR};
  for (int i = 0; i < 5; ++i) {
    *floats[i] = kGameObjectArchetype::getValueFromRecord<float>(record, *names[i], error);
    if (!error.isEmpty()) return false;
  }
  m_grindingSound = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_SOUND_CUE_GRINDING_LOOP, error);
  return error.isEmpty();
}

void aGrindableRailRiderComponent::tick(float dt) {
  if (m_pOwner == nullptr) return;
  const kVectorF3 position = m_pOwner->getPosition();
  if (m_pPreviousRail != nullptr && (position - m_lastDetachPoint).squaredLength() > m_minimumSquaredDistance) {
    m_pPreviousRail = nullptr;
    m_lastDetachPoint = kVectorF3();
  }
  if (m_movingAlongRail) processPlayerMovementAlongRail(dt);
  m_lastStep = m_pOwner->getPosition() - m_lastOwnerPosition;
  m_lastOwnerPosition = m_pOwner->getPosition();
}

void aGrindableRailRiderComponent::attemptToGrindRail(aiGrindableRail* rail, const kVectorF3&) {
  if (rail == nullptr || rail == m_pPreviousRail) return;
  m_pCandidateRail = rail;
  if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(START_GRINDING_EVENT);
}

kQuatF4 aGrindableRailRiderComponent::railBasis(const kVectorF3& travel) {
  const kVectorF3 y = travel.negated();
  const kVectorF3 flat = flattened(y);
  const kVectorF3 x(flat.y, -flat.x, 0.0f);
  const kVectorF3 z = x.crossed(y);
  return kMatrixF44(x, y, z, kMatrixRows).toQuaternion();
}

void aGrindableRailRiderComponent::onSuccessfulAttachingToGrindableRail() {
  // detachReference may have cleared the candidate since the touch.
  if (m_pCandidateRail == nullptr || m_pOwner == nullptr) return;
  m_pAttachedRail = m_pCandidateRail;
  float toEnd = 0.0f;
  m_pAttachedRail->getStartingGrindRailData(m_pOwner->getPosition(), facingOf(m_pOwner->getRotation()), m_segment,
                                            m_railPosition, m_along, m_direction, toEnd);
  if (toEnd > m_endDistance && m_pStateEngine != nullptr) m_pStateEngine->setEvent(BEGIN_FULL_RAIL_BEHAVIOUR_EVENT);
  const kVectorF3 travel = m_pAttachedRail->getPlayerFacingDirection(m_direction, m_segment);
  // The hero turns along the rail at its own turn rate; at once only where it may not turn.
  if (m_pMovement != nullptr && !m_pMovement->turnToFace(railBasis(travel), false))
    m_pMovement->turnToFace(railBasis(travel), true);
  m_settleOffset = m_pOwner->getPosition() - footOnRail(m_railPosition);
  m_settleTimeLeft = aTraversal::SETTLE_SECONDS;
  const float arrival = m_lastStep.length() * kStepsPerSecond;
  m_speed = arrival < m_maximumSpeed ? arrival : m_maximumSpeed;
  if (m_pAudio != nullptr)
    m_pAudio->playLoopingTrack(m_grindingSound, aAudioComponent::DEFAULT_LOOPING_CROSSFADE_TIME, 0);
}

kVectorF3 aGrindableRailRiderComponent::footOnRail(const kVectorF3& railPoint) const {
  const kTransform foot = boneModelTransform(m_pVisuals, TOKEN_ATTACHING_BONE);
  return railPoint - m_pOwner->getRotation().rotated(foot.getTranslate());
}

void aGrindableRailRiderComponent::processPlayerMovementAlongRail(float dt) {
  if (m_pAttachedRail == nullptr) return;
  const float faster = m_speed + m_acceleration * dt;
  m_speed = faster < m_maximumSpeed ? faster : m_maximumSpeed;
  // A rail without a top speed is silent rather than a division by zero.
  if (m_pAudio != nullptr) m_pAudio->setLoopingTrackVolume(0, m_maximumSpeed > 0.0f ? m_speed / m_maximumSpeed : 0.0f);
  const kVectorF3 previous = m_railPosition;
  kVectorF3 segmentDirection;
  bool ranOut = false;
  m_railPosition = m_pAttachedRail->advancePositionAlongRail(m_direction, m_segment, m_along, segmentDirection, ranOut,
                                                            m_speed * dt);
  if (ranOut) {
    if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(FALLEN_OFF_RAIL_EVENT);
    return;
  }
  kVectorF3 placed = footOnRail(m_railPosition);
  if (m_settleTimeLeft > 0.0f) {
    m_settleTimeLeft = m_settleTimeLeft > dt ? m_settleTimeLeft - dt : 0.0f;
    placed += m_settleOffset * (m_settleTimeLeft / aTraversal::SETTLE_SECONDS);
  }
  m_pOwner->setPosition(placed);
  m_accumulatedMovement += m_railPosition - previous;
  const kVectorF3 travel = m_direction == aiGrindableRail::eMoveAlongPoints ? segmentDirection : segmentDirection.negated();
  if (m_pMovement != nullptr) m_pMovement->turnToFace(railBasis(travel), false);
}

void aGrindableRailRiderComponent::detachFromGrindRail(bool keepMomentum) {
  if (m_pAttachedRail != nullptr) {
    const kVectorF3 d = flattened(m_pAttachedRail->getPlayerFacingDirection(m_direction, m_segment));
    if (m_pMovement != nullptr) m_pMovement->turnToFace(d, true);
    if (keepMomentum) {
      // The jump off carries the grind speed on, fading at the jump momentum decay rate.
      m_detachMomentum = d * m_speed;
      if (m_pMovement != nullptr) {
        m_pMovement->setAffectedByForce(true);
        m_pMovement->setForce(m_detachMomentum);
        m_pMovement->setForceDamping(m_jumpMomentumDecayRate);
      }
    }
  }
  m_settleTimeLeft = 0.0f;
  aiGrindableRail* left = m_pAttachedRail;
  // The candidate named the same rail: a stray attach must not take the rail just left.
  if (m_pCandidateRail == left) m_pCandidateRail = nullptr;
  m_pPreviousRail = left;
  m_pAttachedRail = nullptr;
  if (m_pOwner != nullptr) m_lastDetachPoint = m_pOwner->getPosition();
  m_speed = 0.0f;
  m_railPosition = kVectorF3();
  releaseRailReference(left);
  if (m_pAudio != nullptr) m_pAudio->stopLoopingTrack(0.0f, 0);
}

bool aGrindableRailRiderComponent::getCurrentSegmentRotation(kQuatF4& rotation) const {
  if (m_pAttachedRail == nullptr) return false;
  const kVectorF3 d = flattened(m_pAttachedRail->getPlayerFacingDirection(m_direction, m_segment));
  rotation = kQuatF4::aligned(kVectorF3(0.0f, -1.0f, 0.0f), d);
  return true;
}

kVectorF3 aGrindableRailRiderComponent::getAccumulatedGrindingMovement() {
  const kVectorF3 movement = m_accumulatedMovement;
  m_accumulatedMovement = kVectorF3();
  return movement;
}

kGameObject* aGrindableRailRiderComponent::railObject(aiGrindableRail* rail) const {
  if (rail == nullptr || rail->getThunk("aiGrindableRail") < 0) return nullptr;
  kGameObject* object = dynamic_cast<kGameObject*>(rail);
  return object != nullptr && object->typeinfo().isKindOf(kGameObject::s_typeinfo) ? object : nullptr;
}

void aGrindableRailRiderComponent::releaseRailReference(aiGrindableRail* rail) {
  // The manager keeps one reference per rail and rider: it goes when no pointer names it.
  if (rail == nullptr || rail == m_pCandidateRail || rail == m_pAttachedRail) return;
  kGameObject* object = railObject(rail);
  kGameObjectManager* manager = m_pOwner != nullptr ? m_pOwner->getGameObjectManager() : nullptr;
  if (object != nullptr && manager != nullptr) manager->deregisterReference(*object, *this);
}

void aGrindableRailRiderComponent::detachReference(kGameObject& object) {
  const aiGrindableRail* removed = object.getInterface<aiGrindableRail>("aiGrindableRail");
  if (removed == nullptr) return;
  if (removed == m_pAttachedRail) {
    if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(FALLEN_OFF_RAIL_EVENT);
    m_pAttachedRail = nullptr;
  }
  if (removed == m_pCandidateRail) m_pCandidateRail = nullptr;
  if (removed == m_pPreviousRail) m_pPreviousRail = nullptr;
}
