#pragma once
// The hero's hold on vines, climbable rails and poles: which one is reached for, held and
// last let go (one reference each), the grab event to raise, and each tick what the stick
// asks of the held object, reported to the state machine through the controller commands.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/SoundSystem/kSoundTypes.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"

class aAudioComponent;
class aControllerCommandStructure;
class aiClimbablePole;
class aiClimbableRail;
class aiSwingingVine;
class aiTarvinGrabbableObjectHandler;
class kGameObject;
class kGameObjectManager;
class kGameObjectRecord;

class aTarvinGrabbableHandlingComponent : public kiGameObjectReferent {
 public:
  static const kToken VINE_SWINGING_SLIDING_DOWN;
  static const kToken VINE_SWINGING_FORCING;
  static const kToken RAIL_CLIMBING_STATE_INT;
  static const kToken RAIL_SWINGING_ON_RAIL;
  static const kToken POLE_CLIMBING_STATE_INT;
  static const kToken POLE_CLIMBING_DO_HANDSTAND_BOOL;
  static const kToken GRAB_RAIL_EVENT;
  static const kToken GRAB_VINE_EVENT;
  static const kToken GRAB_POLE_EVENT;
  static const kToken DDFVALUE_SLIDING_DOWN_POLE_LOOPING_SOUND_EFFECT;
  static constexpr float SLIDE_DOWN_VINE_SPEED = 90.0f;

  aTarvinGrabbableHandlingComponent() = default;
  virtual ~aTarvinGrabbableHandlingComponent();
  aTarvinGrabbableHandlingComponent(const aTarvinGrabbableHandlingComponent&) = delete;
  aTarvinGrabbableHandlingComponent& operator=(const aTarvinGrabbableHandlingComponent&) = delete;

  bool initialise(const kGameObjectRecord& record, kGameObjectManager& manager, aAudioComponent& audio,
                  kGameObject& owner, kString& error);
  void processResetMessage(bool partial);
  void tick(float dt, aControllerCommandStructure& commands);

  void tryGrabbingTarvinGrabbableObject(kGameObject* object, kToken& event);
  void succeedGrabbingTarvinGrabbableObject(const bool& lockDownSlide);
  void stopGrabbingTarvinGrabbableObject();
  void clearPreviousTarvinGrabbableObject();
  void enableTarvinGrabbableGrabbing(bool enabled) { m_grabbingEnabled = enabled; }
  bool isTarvinGrabbableGrabbingEnabled() const { return m_grabbingEnabled; }
  void setDontGrabTime(float seconds) { m_dontGrabTimer = seconds; }
  bool canGrabNewTarvinGrabbableTimerExpired() const;

  bool isAttachedToTarvinGrabbableObject() const { return m_pCurrentObject != nullptr; }
  bool getTarvinGrabbableOverrideTransform(kTransform& transform);
  kVectorF3 getPlayerOnRailWorldFacingVector();
  void updateRailState(s32 state) { m_railClimbingState = state; }
  void finishRailPositionChange();
  bool isPlayerAttachedToVine() const { return m_pVine != nullptr; }
  bool isPlayerSwingingForwardOnVine(bool forCamera);
  bool isPlayerFacingForwardOnVineForCamera();

  void processClimbablePoleMovement(float dt, aControllerCommandStructure& commands, const float& x, const float& y);
  void processSwingingVineMovement(float dt, aControllerCommandStructure& commands, const float& x, const float& y,
                                   const kTransform& transform);
  void processClimbableRailMovement(float dt, aControllerCommandStructure& commands, const kVectorF3& push);

  void detachReference(kGameObject& object) override;

  // ---- reading --------------------------------------------------------------------------
  kGameObject* getPendingObject() const { return m_pPendingObject; }
  kGameObject* getCurrentObject() const { return m_pCurrentObject; }
  kGameObject* getPreviousObject() const { return m_pPreviousObject; }
  s32 getRailClimbingState() const { return m_railClimbingState; }
  s32 getPoleClimbingState() const { return m_poleClimbingState; }
  const kVectorF3& getRailTurnTarget() const { return m_railTurnTarget; }
  bool isRailPositionChanging() const { return m_railPositionChange; }
  bool isPoleDownSlideLocked() const { return m_poleDownSlideLocked; }
  float getPoleSlideSpeed() const { return m_poleSlideSpeed; }
  kSoundHandle getSlidingSoundHandle() const { return m_slidingSoundHandle; }
  const kToken& getSlidingSound() const { return m_slidingSound; }

 private:
  // Points the held pointer at the replacement, moving the component's reference.
  void hold(kGameObject*& held, kGameObject* replacement);
  void setSlidingVolume(float db);

  kGameObject* m_pPendingObject = nullptr;
  kGameObject* m_pCurrentObject = nullptr;
  kGameObject* m_pPreviousObject = nullptr;
  kGameObjectManager* m_pManager = nullptr;
  kGameObject* m_pOwner = nullptr;
  aiTarvinGrabbableObjectHandler* m_pGrabHandler = nullptr;
  aAudioComponent* m_pAudio = nullptr;
  aiSwingingVine* m_pVine = nullptr;
  aiClimbableRail* m_pRail = nullptr;
  s32 m_railClimbingState = 0;
  kVectorF3 m_railTurnTarget;
  aiClimbablePole* m_pPole = nullptr;
  s32 m_poleClimbingState = 0;
  float m_poleSlideSpeed = 0.0f;
  float m_dontGrabTimer = 0.0f;
  kToken m_slidingSound;
  kSoundHandle m_slidingSoundHandle = -1;
  bool m_justAttached = false;
  bool m_railPositionChange = false;
  bool m_swingingOnRail = false;
  bool m_grabbingEnabled = false;
  bool m_poleDownSlideLocked = false;
  bool m_vineSlidingDown = false;
};
