#pragma once
// The controller through which the player steers the hero. Each tick it reads the stick, the
// direction pad and the buttons through its game pad, and fills the command structure with
// state-machine events, variable changes, named commands, a controller direction, a
// move-speed ratio and turn requests; it never moves the hero itself. It owns the hero's
// traversal components and ticks them, keeps the actionable objects in reach and picks the
// nearest, and turns the hero towards melee targets while auto-aim is on.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/HeroSystem/aFPControlFilter.h"
#include "game/HeroSystem/aLedgeGrabComponent.h"
#include "game/HeroSystem/aLedgeSaveComponent.h"
#include "game/HeroSystem/aTarvinGrabbableHandlingComponent.h"
#include "game/HeroSystem/aWallClimbComponent.h"
#include "game/HeroSystem/aWallRunComponent.h"
#include "game/PlayerSystem/aPlayerControllerBase.h"
#include "game/PlayerSystem/kVectorF3Spherical.h"

class aAudioComponent;
class aiActionable;
class kCamera;
class kDynamicsBody;
class kGameObject;
class kGameObjectManager;
class kGameObjectRecord;
class kGameObjectSelection;
class kStateEngine;
class kiGameCamera;
class kiGameLevel;

class aHeroPlayerController : public aPlayerControllerBase, public kiGameObjectReferent {
 public:
  // Input actions read by the buttons and by the analogue reading.
  static const kToken TOGGLE_FIRST_PERSON_MODE_INPUT;
  static const kToken JUMP_INPUT;
  static const kToken FRONT_ATTACK_INPUT;
  static const kToken THROW_OBJECT_INPUT;
  static const kToken LOCK_CAMERA_BEHIND_PLAYER_INPUT;
  static const kToken RANGED_ATTACK_INPUT;
  static const kToken ACTION_BUTTON_INPUT;
  static const kToken HORIZONTAL_AXIS_INPUT;
  static const kToken VERTICAL_AXIS_INPUT;
  static const kToken DPAD_UP_INPUT;
  static const kToken DPAD_DOWN_INPUT;
  static const kToken DPAD_RIGHT_INPUT;
  static const kToken DPAD_LEFT_INPUT;
  static const kToken ORBITAL_CAMERA_ROTATE_INPUT;
  static const kToken FIRST_PERSON_ROTATION_AXIS_INPUT;
  static const kToken FIRST_PERSON_ELEVATION_AXIS_INPUT;
  static const kToken POINTER_ON_SCREEN_INPUT;
  // State-machine events.
  static const kToken START_FIRST_PERSON_MODE_EVENT;
  static const kToken END_FIRST_PERSON_MODE_EVENT;
  static const kToken JUMP_EVENT;
  static const kToken FRONT_ATTACK_EVENT;
  static const kToken THROW_OBJECT_EVENT;
  static const kToken STOP_DEZIZEREVI_EVENT;
  static const kToken LEDGE_DROP_EVENT;
  static const kToken WALL_CLIMB_DROP_EVENT;
  static const kToken TARVIN_GRABBABLE_DROP_EVENT;
  static const kToken PERFORM_QUICK_STOP_EVENT;
  static const kToken CHANGE_MOVE_SPEED_RATIO_EVENT;
  static const kToken DROP_THROWABLE_OBJECT_EVENT;
  // State-machine variables.
  static const kToken JUMP_BUTTON_HELD_VAR;
  static const kToken ANALOG_DIRECTION_VAR;
  // Commands the hero handles.
  static const kToken ON_ACTION_COMMAND;
  static const kToken FIRING_WEAPON_COMMAND;
  static const kToken LOCK_CAMERA_COMMAND;
  static const kToken PLAY_BLENDED_ANIMATIONS_COMMAND;
  static const kToken LEVEL_SPECIAL_CATEGORY;

  static constexpr float POINTER_CENTER_X = 0.5f;
  static constexpr float POINTER_CENTER_Y = 0.5f;
  // A stick held across a placed camera's taking the view keeps steering in the old view while
  // it stays within an eighth of a turn of where it pointed then (the cosine of that angle).
  static constexpr float HELD_VIEW_STICK_COSINE = 0.70710678f;
  static const kVectorF3Spherical FIRST_PERSON_ROTATION_CENTER;

  aHeroPlayerController() = default;
  ~aHeroPlayerController() override;
  aHeroPlayerController(const aHeroPlayerController&) = delete;
  aHeroPlayerController& operator=(const aHeroPlayerController&) = delete;

  // ---- life cycle -------------------------------------------------------------------------
  // The base, the five components, then the controller's own items; false with the first
  // failure's error text. Ends with a reset.
  bool initialise(const kGameObjectRecord& record, kiGameLevel& level, const kDynamicsBody& body,
                  kGameObjectManager& objects, aAudioComponent& audio, aControllerCommandStructure& commands,
                  kGameObject& owner, kString& error);
  // The collision-searching components start searching only with a collision component.
  void onPostCreate(const kGameObjectManager& manager, kiGameLevel& level, kCollisionComponent* collision,
                    kABCCollisionListener& listener, float radius) override;
  void processResetMessage(bool partial, aControllerCommandStructure& commands) override;
  void reset(bool partial, aControllerCommandStructure& commands);

  // ---- per frame --------------------------------------------------------------------------
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;
  void handleHumanControlLost(aControllerCommandStructure& commands) override {
    aPlayerControllerBase::handleHumanControlLost(commands);
  }
  void processAnalogStates(float seconds, aControllerCommandStructure& commands) override;
  void processButtonStates(float seconds, aControllerCommandStructure& commands) override;

  void calculateNormalMovement(float ratio, float seconds, aControllerCommandStructure& commands);
  void calculateStrafeMovement(const kVectorF3& heroForward, const kVectorF3& cameraDirection,
                               const kVectorF3& cameraStrafe, float x, float y, aControllerCommandStructure& commands);
  void calculateFirstPersonMovement(float seconds);

  // ---- actionables and their deaths -----------------------------------------------------
  void addActionableObject(s32 id);
  void removeActionableObject(s32 id);
  void detachReference(kGameObject& object) override;
  s32 getActionableCount() const { return m_actionables.getCount(); }
  aiActionable* getCurrentActionable() const { return m_pCurrentActionable; }

  // ---- melee auto-aim ---------------------------------------------------------------------
  void setMeleeAutoAimTargets(const kGameObjectSelection& selection);
  void enableMeleeAttackAutoAiming(float halfAngleDegrees);
  void disableMeleeAttackAutoAiming() { m_autoAimCosine = 1.0f; }
  bool isAutoAimingMeleeAttacks() const { return m_autoAimCosine < 1.0f; }
  float getAutoAimCosine() const { return m_autoAimCosine; }

  // ---- grabbables and ledge save ------------------------------------------------------------
  void tryGrabbingTarvinGrabbableObject(kGameObject* object, kToken& event) {
    m_grabbableHandling.tryGrabbingTarvinGrabbableObject(object, event);
  }
  void succeedGrabbingTarvinGrabbableObject(const bool& lockDownSlide) {
    m_grabbableHandling.succeedGrabbingTarvinGrabbableObject(lockDownSlide);
  }
  void stopGrabbingTarvinGrabbableObject() { m_grabbableHandling.stopGrabbingTarvinGrabbableObject(); }
  void clearPreviousTarvinGrabbableObject() { m_grabbableHandling.clearPreviousTarvinGrabbableObject(); }
  void enableTarvinGrabbableGrabbing(bool enabled) { m_grabbableHandling.enableTarvinGrabbableGrabbing(enabled); }
  bool getTarvinGrabbableOverrideTransform(kTransform& transform) {
    return m_grabbableHandling.getTarvinGrabbableOverrideTransform(transform);
  }
  bool isAttachedToTarvinGrabbableObject() const { return m_grabbableHandling.isAttachedToTarvinGrabbableObject(); }
  void finishRailPositionChange() { m_grabbableHandling.finishRailPositionChange(); }
  void updateTarvinGrabbableHandlerRailState(s32 state) { m_grabbableHandling.updateRailState(state); }
  bool isPlayerSwingingForwardOnVine(bool forCamera) {
    return m_grabbableHandling.isPlayerSwingingForwardOnVine(forCamera);
  }
  bool isPlayerAttachedToVine() const { return m_grabbableHandling.isPlayerAttachedToVine(); }
  bool isPlayerFacingForwardOnVineForCamera() { return m_grabbableHandling.isPlayerFacingForwardOnVineForCamera(); }
  void setTarvinGrabbableDontGrabTime(float seconds) { m_grabbableHandling.setDontGrabTime(seconds); }
  kQuatF4 getCurrentTarvinGrabbableObjectRotation() const;
  bool canGrabTarvinGrabbableObject(kGameObject* object);
  void handleLedgeSave(const kVectorF3& position, kVectorF3& impulse, kStateEngine& stateEngine) {
    m_ledgeSave.handleLedgeSave(position, impulse, stateEngine);
  }

  // ---- camera and stick -------------------------------------------------------------------
  // The level's current camera; null without a level, camera manager or camera.
  const kCamera* getAssociatedCamera() const;
  kVectorF3 getPlayerPushingDirUnNormalised() const;
  kVectorF3 getFaceVectorToLookAtCamera() const;
  kVectorF3 getFaceVectorToLookInCamerasDirection() const;
  // True while a held stick steers in the view it was pushed under, the shown camera having
  // changed since.
  bool isSteeringInHeldView() const { return m_steeringHeld; }

  // ---- first person -----------------------------------------------------------------------
  void setFirstPersonMode(bool on);
  void setFirstPersonRotation(const kVectorF3& v) { m_firstPersonRotation = kVectorF3Spherical::fromVector(v); }
  bool isFirstPersonPointerOnScreen() const;
  bool isInFirstPersonMode() const { return m_inFirstPersonMode; }
  const kVectorF3Spherical& getFirstPersonRotation() const { return m_firstPersonRotation; }
  float getFirstPersonPointerX() const { return m_pointerX; }
  float getFirstPersonPointerY() const { return m_pointerY; }
  float getPointerOffScreenTime() const { return m_pointerOffScreenTime; }
  bool hasPointerMoved() const { return m_pointerMoved; }
  bool isFirstPersonModeAvailable() const { return m_firstPersonModeAvailable; }
  const aFPControlFilter& getRotationFilter() const { return m_rotationFilter; }
  const aFPControlFilter& getElevationFilter() const { return m_elevationFilter; }

  // ---- set by the hero and its state machine ------------------------------------------------
  float getCurrentMoveSpeedRatio() const { return m_currentMoveSpeedRatio; }
  // The hero's "se_setCurrentMoveSpeedRatio": the ratio and the blend ratio both.
  void setCurrentMoveSpeedRatio(float ratio) {
    m_currentMoveSpeedRatio = ratio;
    m_movementBlendRatio = ratio;
  }
  float getMovementBlendRatio() const { return m_movementBlendRatio; }
  // After a return from a pit: a direction still held from before moves nothing until the
  // stick and the d-pad are let go, so that it cannot carry the hero straight back over.
  void holdMovementUntilReleased() { m_movementHeldBack = true; }
  bool isMovementHeldBack() const { return m_movementHeldBack; }
  float getQuickStopTime() const { return m_quickStopTime; }
  void getMovementBlendingAnimNames(kToken& slow, kToken& fast) const {
    slow = m_blendSlowAnim;
    fast = m_blendFastAnim;
  }
  void setHasGroundContact(bool contact) { m_hasGroundContact = contact; }
  void updateTurningInformation(float amount) { m_turningAmount = amount; }
  void useStrafeBlendedMovement(bool on) { m_strafeBlendedMovement = on; }
  void useNormalBlendedMovement(bool on) { m_normalBlendedMovement = on; }
  void overrideDirectionToFaceCamera(bool on, bool keep);
  void faceCameraDirection() { m_faceCameraDirectionRequest = true; }
  void faceRailSwingingDirection();
  void setTurningAffectsMoveSpeed(bool on) { m_turningAffectsMoveSpeed = on; }
  void setDisableFirstPersonTimer(float seconds) { m_disableFirstPersonTimer = seconds; }
  float getDisableFirstPersonTimer() const { return m_disableFirstPersonTimer; }
  s32 getLastAnalogDirection() const { return m_lastAnalogDirection; }
  const kVectorF3& getSavedFacing() const { return m_savedFacing; }

  void setLedgeGrabbing(bool on) { m_ledgeGrab.setLedgeGrabbing(on); }
  void testForLedgeStrafeLeftMovementSafety() { m_ledgeGrab.setStrafeSafetySide(aLedgeGrabComponent::STRAFE_LEFT); }
  void testForLedgeStrafeRightMovementSafety() { m_ledgeGrab.setStrafeSafetySide(aLedgeGrabComponent::STRAFE_RIGHT); }
  void stopTestingForLedgeStrafeMovementSafety() { m_ledgeGrab.setStrafeSafetySide(aLedgeGrabComponent::STRAFE_NONE); }
  void testForLedgeGrabJumpUp() { m_ledgeGrab.testForLedgeGrabJumpUp(); }
  void isWallClimbing(bool climbing) { m_wallClimb.isWallClimbing(climbing); }
  void isMovingAcrossWall(s32 horizontal, s32 vertical) { m_wallClimb.isMovingAcrossWall(horizontal, vertical); }
  void resetWall() { m_wallClimb.resetWall(); }
  void testForClimbOverWallOntoLedge(bool test) { m_wallClimb.testForClimbOverWallOntoLedge(test); }
  void testForClimbDownFromWallOntoGround(bool test) { m_wallClimb.testForClimbDownFromWallOntoGround(test); }
  void setTestingForHorizontalWallRuns(bool on) { m_wallRun.setTestingForHorizontalWallRuns(on); }
  void setTestingForVerticalWallRuns(bool on) { m_wallRun.setTestingForVerticalWallRuns(on); }
  void beginHorizontalWallLeftRun() { m_wallRun.beginHorizontalWallLeftRun(); }
  void beginHorizontalWallRightRun() { m_wallRun.beginHorizontalWallRightRun(); }
  void beginVerticalWallRun() { m_wallRun.beginVerticalWallRun(); }
  void endWallRun() { m_wallRun.endWallRun(); }
  void setTestingForTerminatingSurfaces(bool on) { m_wallRun.setTestingForTerminatingSurfaces(on); }

  aLedgeGrabComponent& getLedgeGrab() { return m_ledgeGrab; }
  aWallClimbComponent& getWallClimb() { return m_wallClimb; }
  aWallRunComponent& getWallRun() { return m_wallRun; }
  aTarvinGrabbableHandlingComponent& getGrabbableHandling() { return m_grabbableHandling; }
  aLedgeSaveComponent& getLedgeSave() { return m_ledgeSave; }

 private:
  // One listed actionable: its interface and the object it was found on.
  struct tActionable {
    aiActionable* actionable;
    kGameObject* object;
  };

  float readValue(const kToken& action) const;
  s32 findActionable(const aiActionable* actionable) const;
  void updateMeleeAutoAim(const kTransform& transform, aControllerCommandStructure& commands) const;
  void updateNearestActionable(aControllerCommandStructure& commands);
  void releaseActionables();
  // Takes up the frame the stick steers in this frame: the camera's own, unless the shown
  // camera changed, while the stick stayed pushed the same way, to a placed camera that would
  // turn the held direction back.
  void updateSteeringFrame(const kCamera* camera, bool pushed, float x, float y);
  // The game camera shown or being changed to and its category; null (both) without one.
  const kiGameCamera* getShownGameCamera(const kToken*& category) const;

  kGameObjectManager* m_pObjects = nullptr;
  aiActionable* m_pCurrentActionable = nullptr;
  aLedgeGrabComponent m_ledgeGrab;
  aWallClimbComponent m_wallClimb;
  aWallRunComponent m_wallRun;
  aTarvinGrabbableHandlingComponent m_grabbableHandling;
  aLedgeSaveComponent m_ledgeSave;
  ktArray<tActionable> m_actionables;
  // The objects of the melee selection, in the reverse of the order they were handed over.
  ktArray<kGameObject*> m_meleeTargets;
  kToken m_strafeLeftAnim;
  kToken m_strafeRightAnim;
  kToken m_strafeForwardsAnim;
  kToken m_strafeBackwardsAnim;
  kToken m_blendSlowAnim;
  kToken m_blendFastAnim;
  aFPControlFilter m_rotationFilter;
  aFPControlFilter m_elevationFilter;
  kVectorF3Spherical m_firstPersonRotation = FIRST_PERSON_ROTATION_CENTER;
  kVectorF3 m_savedFacing;
  kVectorF3 m_railSwingFacing;
  // The view the stick steers in (direction and strafe), the camera it was taken from, the
  // stick's direction last frame and, while it is held across a camera change, its direction
  // then.
  kVectorF3 m_steeringDirection;
  kVectorF3 m_steeringStrafe;
  const kiGameCamera* m_pSteeringCamera = nullptr;
  float m_heldStickX = 0.0f;
  float m_heldStickY = 0.0f;
  float m_lastStickX = 0.0f;
  float m_lastStickY = 0.0f;
  bool m_steeringValid = false;
  bool m_steeringHeld = false;
  float m_pointerX = POINTER_CENTER_X;
  float m_pointerY = POINTER_CENTER_Y;
  float m_firstPersonStartRotation = 0.0f;
  float m_firstPersonStartElevation = 0.0f;
  float m_autoAimCosine = 1.0f;
  float m_currentMoveSpeedRatio = 0.0f;
  float m_turningAmount = 0.0f;
  float m_movementBlendRatio = 0.0f;
  float m_quickStopTime = 0.0f;
  float m_disableFirstPersonTimer = 0.0f;
  float m_firstPersonElevationSpeed = 0.0f;
  float m_firstPersonRotationSpeed = 0.0f;
  float m_firstPersonElevationMin = 0.0f;
  float m_firstPersonElevationMax = 0.0f;
  float m_pointerOffScreenTime = 0.0f;
  s32 m_lastAnalogDirection = 0;
  bool m_faceRailSwingRequest = false;
  bool m_movementHeldBack = false;
  bool m_faceCameraChangePending = false;
  bool m_faceCameraDirectionRequest = false;
  bool m_faceCameraOverride = false;
  bool m_strafeBlendedMovement = false;
  bool m_normalBlendedMovement = false;
  bool m_pointerMoved = false;
  bool m_firstPersonModeAvailable = false;
  bool m_inFirstPersonMode = false;
  bool m_keepFacingCamera = false;
  bool m_turningAffectsMoveSpeed = false;
  bool m_hasGroundContact = false;
};
