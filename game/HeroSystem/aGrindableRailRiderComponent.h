#pragma once
// The hero's grind-rail riding: a touched rail is offered to the state machine, and once it
// confirms, the hero is placed on the rail, turned along it and, each moving tick,
// accelerated along the polyline with its left foot on the rail until the rail ends or the
// state machine lets go. A rail just left is shunned until the hero has moved away from it.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/GrindableRailSystem/aiGrindableRail.h"

class aAudioComponent;
class aMovementComponent;
class aVisualsComponent;
class kGameObject;
class kGameObjectRecord;
class kStateEngine;

class aGrindableRailRiderComponent : public kiGameObjectReferent {
 public:
  static const kToken START_GRINDING_EVENT;
  static const kToken BEGIN_FULL_RAIL_BEHAVIOUR_EVENT;
  static const kToken FALLEN_OFF_RAIL_EVENT;
  static const kToken TOKEN_ATTACHING_BONE;
  static const kToken DDFVALUE_RAIL_GRINDING_MAX_SPEED;
  static const kToken DDFVALUE_RAIL_GRINDING_ACCELERATION_PER_SECOND;
  static const kToken DDFVALUE_RAIL_GRINDING_JUMP_MOMENTUM_DECAY_RATE;
  static const kToken DDFVALUE_MINIMUM_SQUARED_DISTANCE_BEFORE_CLEARING_PREVIOUS_RAIL;
  static const kToken DDFVALUE_SOUND_CUE_GRINDING_LOOP;
  static const kToken DDFVALUE_DISTANCE_FROM_END_OF_RAIL_TO_NULLIFY_BEHAVIOUR;

  aGrindableRailRiderComponent() = default;
  // Gives up every rail reference still held: rails hold the rider as a referent.
  virtual ~aGrindableRailRiderComponent();
  aGrindableRailRiderComponent(const aGrindableRailRiderComponent&) = delete;
  aGrindableRailRiderComponent& operator=(const aGrindableRailRiderComponent&) = delete;

  bool initialise(const kGameObjectRecord& record, kGameObject& owner, aVisualsComponent& visuals,
                  kStateEngine& stateEngine, aMovementComponent& movement, aAudioComponent& audio, kString& error);
  void tick(float dt);

  bool isGrindingAllowed() const { return m_grindingAllowed; }
  void enableAllowGrinding(bool allowed) { m_grindingAllowed = allowed; }
  void enableMovingAlongGrindRail(bool moving) { m_movingAlongRail = moving; }

  // A touched rail (the hero registered a reference to it when it offered it).
  void attemptToGrindRail(aiGrindableRail* rail, const kVectorF3& position);
  void onSuccessfulAttachingToGrindableRail();
  void detachFromGrindRail(bool keepMomentum);
  bool getCurrentSegmentRotation(kQuatF4& rotation) const;
  kVectorF3 getAccumulatedGrindingMovement();

  void detachReference(kGameObject& object) override;

  // ---- reading --------------------------------------------------------------------------
  aiGrindableRail* getCandidateRail() const { return m_pCandidateRail; }
  aiGrindableRail* getAttachedRail() const { return m_pAttachedRail; }
  aiGrindableRail* getPreviousRail() const { return m_pPreviousRail; }
  float getSpeed() const { return m_speed; }
  float getMaximumSpeed() const { return m_maximumSpeed; }
  s32 getSegment() const { return m_segment; }
  float getAlong() const { return m_along; }
  const kVectorF3& getRailPosition() const { return m_railPosition; }
  const kVectorF3& getLastDetachPoint() const { return m_lastDetachPoint; }
  const kToken& getGrindingSound() const { return m_grindingSound; }
  // The momentum a detach that keeps it hands to the hero's movement: the horizontal
  // direction of travel times the speed, and the rate at which it decays.
  const kVectorF3& getDetachMomentum() const { return m_detachMomentum; }
  float getJumpMomentumDecayRate() const { return m_jumpMomentumDecayRate; }

  // The rotation turning the model's forward (0, -1, 0) onto the travel direction t, with
  // the side axis kept horizontal.
  static kQuatF4 railBasis(const kVectorF3& travel);

 private:
  void processPlayerMovementAlongRail(float dt);
  // Where the hero stands with its left foot on the rail point.
  kVectorF3 footOnRail(const kVectorF3& railPoint) const;
  kGameObject* railObject(aiGrindableRail* rail) const;
  void releaseRailReference(aiGrindableRail* rail);

  kVectorF3 m_railPosition;
  kVectorF3 m_lastDetachPoint;
  kVectorF3 m_accumulatedMovement;
  kVectorF3 m_detachMomentum;
  // The owner's step over its last tick: the speed the hero arrives on a rail with.
  kVectorF3 m_lastStep;
  kVectorF3 m_lastOwnerPosition;
  // Where the hero stood off the rail when it took it: it closes in on the rail over the
  // settle time left.
  kVectorF3 m_settleOffset;
  float m_settleTimeLeft = 0.0f;
  kGameObject* m_pOwner = nullptr;
  aVisualsComponent* m_pVisuals = nullptr;
  kStateEngine* m_pStateEngine = nullptr;
  aMovementComponent* m_pMovement = nullptr;
  aAudioComponent* m_pAudio = nullptr;
  aiGrindableRail* m_pCandidateRail = nullptr;
  aiGrindableRail* m_pAttachedRail = nullptr;
  aiGrindableRail* m_pPreviousRail = nullptr;
  aiGrindableRail::eGrindingMoveDirection m_direction = aiGrindableRail::eMoveAlongPoints;
  s32 m_segment = 0;
  float m_along = 0.0f;
  float m_maximumSpeed = 0.0f;
  float m_speed = 0.0f;
  float m_acceleration = 0.0f;
  float m_jumpMomentumDecayRate = 0.0f;
  float m_minimumSquaredDistance = 0.0f;
  float m_endDistance = 0.0f;
  kToken m_grindingSound;
  bool m_grindingAllowed = false;
  bool m_movingAlongRail = false;
};
