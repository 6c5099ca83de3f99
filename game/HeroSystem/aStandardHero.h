#pragma once
// The playable character of the story levels: a player with its gear (a ranged weapon and a
// flutter eye when its archetype or a level event gives them), a throw component and a rail
// rider as members, its hero player controller (which owns the traversal components) and
// seven game cameras that follow it. It answers the throwables, grabbables, grind-rail
// cameras, beams, puzzle locks, the attack mediator and conversations through seven
// interfaces found with getThunk.
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/MediatorSystem/kiMediatedDefender.h"
#include "game/BeamSystem/aiBeamComponentOwner.h"
#include "game/ConversationSystem/aiConversant.h"
#include "game/HeroSystem/aGrindableRailRiderComponent.h"
#include "game/HeroSystem/aThrowObjectsComponent.h"
#include "game/HeroSystem/aiTrackedRailGrindingObject.h"
#include "game/PlayerSystem/aPlayer.h"
#include "game/PuzzleLockSystem/aiPuzzleKeyHolder.h"
#include "game/TarvinGrabbableObjectSystem/aiTarvinGrabbableObjectHandler.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

class aDezizerEvi;
class aFirstPersonCamera;
class aGrindRailCamera;
class aHeroPlayerController;
class aQVOrbitalCamera;
class aRangedWeapon;
class aStandardHeroArchetype;
class aVerticalSurfaceCamera;
class aWallRunCamera;
class aiPuzzleKey;
class kiGameCamera;

class aStandardHero : public aPlayer,
                      public aiThrowableObjectHandler,
                      public aiTarvinGrabbableObjectHandler,
                      public aiTrackedRailGrindingObject,
                      public aiBeamComponentOwner,
                      public aiPuzzleKeyHolder,
                      public kiMediatedDefender,
                      public aiConversant {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  // Below this ground distance the state machine is told a slam attack is impossible.
  static constexpr float SLAM_ATTACK_MIN_GROUND_DISTANCE = 15.0f;
  // Fuel changes up to this size are not sent to the state machine.
  static constexpr float FUEL_SEND_STEP = 0.5f;
  static constexpr float SAFE_POINT_SAMPLE_TIME = 0.5f;
  static constexpr float PIT_RETURN_FACING_TIME = 1.5f;
  // The camera-distance fade: opaque from FADE_NEAR + FADE_RANGE (squared distances).
  static constexpr float FADE_NEAR = 150.0f;
  static constexpr float FADE_RANGE = 650.0f;
  // How far the first-person weapon turns towards the pointer at the screen's edge.
  static constexpr float FIRST_PERSON_POINTER_TURN = 0.45f;

  // The seven cameras in creation order.
  enum eCamera : s32 {
    CAMERA_MAIN_FOLLOW,
    CAMERA_FIRST_PERSON,
    CAMERA_SWINGING_VINE,
    CAMERA_LEDGE_SHIMMY,
    CAMERA_WALL_CLIMB,
    CAMERA_GRIND_RAIL,
    CAMERA_WALL_RUN,
    CAMERA_COUNT
  };

  aStandardHero();
  ~aStandardHero() override;
  aStandardHero(const aStandardHero&) = delete;
  aStandardHero& operator=(const aStandardHero&) = delete;

  // ---- kGameObject --------------------------------------------------------------------------
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  // The avatar's response, then a touched "Grindable" rail is offered to the rider.
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  void onFinalizeTransform(const kTransform& transform) override;
  // The player's handlers, then the hero's named callbacks in their fixed order, the two
  // give-gear event listeners, the weapon, the mediator and the costume.
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  // ---- aAvatar ------------------------------------------------------------------------------
  void onGroundContactStatusChange(bool contact) override;
  void getSenseTargetPoints(ktArray<kVectorF3>& points) const override;
  bool isVisible() const override { return true; }
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool hard) override;
  bool createController(const kGameObjectRecord& record, kString& error) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void doMovement(float dt) override;
  void onMovement(kVectorF3& impulse) override;
  void doTeleport(const kTransform& transform) override;
  void setVisible(bool visible) override;
  void wasConveyed(const kVectorF3& push) override;
  void setCheatInfiniteDezizerEviFuel(bool on) override;
  // Pit damage, then a return to the last safe point or the pit death.
  void handleFellIntoPit(s32 pitZoneId, s32 unused, bool liquid) override;

  // ---- aiPlayer -----------------------------------------------------------------------------
  void setControllerEnabled(bool enabled) override;
  bool isInFirstPersonMode() const override;
  // The hero's position plus the archetype's offset, in world axes (not turned with the hero).
  kVectorF3 getFirstPersonPosition() const override;
  kVectorF3Spherical getFirstPersonRotation() const override;
  void onFirstPersonCameraReady() override;
  void onInGameMenuActivate() override;
  bool isPlayerJumping() const override;
  bool isPlayerHoldingObject() const override { return getCurrentHeldThrowableObject() != nullptr; }
  bool isAttachedToClimbableRail() const override { return flags.interactingWithClimbableRails; }

  // ---- aiTrackedObject ----------------------------------------------------------------------
  kVectorF3 getAccumulatedAttachmentMovement() override;
  bool getLockCameraBehindObject() override { return flags.cameraLockedBehind; }
  kQuatF4 get2DRotation() const override;

  // ---- aiPlayerHud --------------------------------------------------------------------------
  bool showDezizerEviFuelRatio() const override;
  float getDezizerEviFuelRatio() const override;
  bool isDezizerEviCurrentlyLifting() const override;
  // (-1, -1) unless the first-person camera is the one shown.
  void getReticleScreenPosition(float& x, float& y) const override;
  void getReticleBaseColour(kColour& colour) const override;
  void getReticleType(eReticleType& type) const override;

  // ---- the hero's own -----------------------------------------------------------------------
  // Draws or puts away the weapon and tells the state machine; nothing without a weapon.
  virtual void doRangedWeaponDrawing(bool out);
  // One shot: from the first-person model towards the pointer, or from "ProjNode" along the
  // hero's facing.
  void performRangedAttack() override;
  void shoot() override {}
  // The area attack fired instead of a projectile when the ammunition is the shotgun blast.
  void doShotGunBlast(const kTransform& muzzle);
  // Turns back at most one listed projectile a frame.
  void handleDeflectingProjectiles();
  // The rotation that sends a first-person shot from the position to what the pointer covers.
  virtual void calculateFirstPersonReticuleTargetProjRotation(const kVectorF3& position, kQuatF4& rotation);
  static const kToken FIRST_PERSON_CAMERA_TYPE;
  static const kToken END_FIRST_PERSON_MODE_EVENT;

  // ---- aiThrowableObjectHandler -------------------------------------------------------------
  // The carried object's owner is not collided with from the pick-up until a forced drop.
  void beginThrowableObjectPickUp(aiThrowableObject& object) override;
  void throwableHasForcedDrop(aiThrowableObject& object, bool flag) override;
  // Throwables and grabbables share the body's one ignore listener: the last set wins.
  void setThrowableIgnoreListener(kABCCollisionListener* listener) override;
  bool canPickUpThrowableObject(const aiThrowableObject& object) const override;
  kVectorF3 getWorldSpaceAttachmentPoint() const override;
  aiThrowableObject* getCurrentHeldThrowableObject() const override {
    return throwObjects.getCurrentHeldThrowableObject();
  }
  // ---- aiTarvinGrabbableObjectHandler -------------------------------------------------------
  void tryGrabbingTarvinGrabbableObject(kGameObject* object) override;
  bool canGrabTarvinGrabbableObject(kGameObject* object) override;
  void setTarvinGrabbableIgnoreListener(kABCCollisionListener* listener) override;
  kABCCollisionListener* getTarvinGrabbableIgnoreListener() override;
  // ---- aiTrackedRailGrindingObject ----------------------------------------------------------
  bool getCurrentSegmentRotation(kQuatF4& rotation) const override {
    return grindRailRider.getCurrentSegmentRotation(rotation);
  }
  // ---- aiBeamComponentOwner -----------------------------------------------------------------
  void targetHit(const kCollisionInstance&) override {}
  // ---- aiPuzzleKeyHolder --------------------------------------------------------------------
  void pickUpPuzzleKey(aiPuzzleKey& key) override { heldPuzzleKey = &key; }
  void onReleasePuzzleKey() override { heldPuzzleKey = nullptr; }
  bool getCurrentHeldPuzzleKeyType(kToken& type) const override;
  // ---- aiConversant -------------------------------------------------------------------------
  kVectorF3 getSpeechBubbleSourcePosition() const override { return getPosition(); }
  s32 getGameObjectID() const override { return getID(); }
  void onEncounterStart() override;
  void onEncounterEnd() override;

  // The pickup handlers: health below the maximum and alive; ammunition into a magazine that is
  // not full; fuel whenever there is a flutter eye (it caps the tank). The string is unused.
  bool canPickUpAmmunition() const;
  void pickUpAmmunition(float amount, const kToken&);
  bool canPickUpDezizerEviFuel() const;
  void pickUpDezizerEviFuel(float amount, const kToken&);
  bool canPickUpHealth() const;
  void pickUpHealth(float amount, const kToken&);
  // The fruit only while the state machine allows it; other types as the player decides.
  bool shouldCollectCollectiblePickup(const kToken& type) const override;
  void collectCollectiblePickup(const kToken& type, const kToken& objectName) override;
  // The costume texture handed to the visuals at activation.
  void setCheatTextureSwapName(const kToken& name) { costumeTextureName = name; }

  // Timers and flags back to their starting values; the idle-chat timer drawn anew. Without
  // the flag the cameras are reset too and lose their jump-zone and pit-death overrides.
  void reset(bool flag);

  // Enters or leaves first-person mode through the controller.
  void setFirstPersonMode(bool on);
  // Raises the jump height to the highest zone the hero is in; tells the state machine
  // whether it is in any.
  void updateJumpZoneData();

  // ---- named callbacks: state-machine actions ------------------------------------------------
  void se_setRangedWeaponDrawnStatus(bool drawn);
  void se_performWeaponAttack(const kToken& attack);
  void se_endWeaponAttack();
  void se_setDeflectingProjectiles(bool on) { flags.deflectingProjectiles = on; }
  void se_blockFireCommand(bool blocked);
  void se_visualInstancePlayAnimation(const kToken& animation, bool looping);
  void se_setCurrentlyLifting(bool lifting);
  void se_setIsUsingDezizerEviDrive(bool on);
  void se_setFirstPersonMode(bool on);
  void se_attachToLedge(s32 ledgeId);
  void se_detachFromLedge();
  void se_goToPitReturnPoint();
  void se_detachFromTarvinGrabbableObject();
  void succeedGrabbingTarvinGrabbableObject();
  void se_enableUsingTurningTilt(bool on) { flags.turningTilt = on; }
  void se_clearAddToActorRotation();
  void se_doHandStandJump();
  void se_faceRailSwingDirection();
  void se_setSwingingVineCameraActive(bool on) { flags.cameraWanted[CAMERA_SWINGING_VINE] = on; }
  void se_setLedgeShimmyCameraActive(bool on) { flags.cameraWanted[CAMERA_LEDGE_SHIMMY] = on; }
  void se_setWallClimbCameraActive(bool on) { flags.cameraWanted[CAMERA_WALL_CLIMB] = on; }
  void se_setGrindRailCameraActive(bool on) { flags.cameraWanted[CAMERA_GRIND_RAIL] = on; }
  void se_setHorizontalWallRunCameraActive(bool active, bool side);
  void se_setVerticalWallRunCameraActive(bool active);
  void se_setJumpZoneCameraActive(bool on);
  void se_setPitDeathCameraActive(bool on);
  void se_panWithMovementCameraFeatureActive(bool on);
  void se_useStrafingVelocityDrive(bool on, float ratio);
  void se_resetCamera() { requestCameraReset(); }
  void se_useForwardBackwardsVelocityDrive(bool on, float ratio);
  void se_turn180() { flags.halfTurnPending = true; }
  void se_clearVelocityDrive();
  void se_updateJumpZoneIdleJumpOption();
  void se_calculateHeightForThisJumpZoneJump(bool) { jumpZoneTargetHeight = jumpZoneHeight; }
  void se_endJumpZoneJump() { flags.measuringJumpZoneRise = false; }
  void se_enableLedgeSave(bool on);
  void se_setCurrentMoveSpeedRatio(float ratio);
  void se_startUsingVineMomentum();
  void se_stopUsingVineMomentum() { movementComponent.setUseMomentum(false); }
  void se_setJumping(bool on) { flags.jumping = on; }
  void se_setIdling(bool on) { flags.idling = on; }
  void se_destroyAttachments();
  void se_enablePickingUpRedoVizudus(bool on) { flags.collectsFruit = on; }
  void se_setIsInteractingWithClimbableRails(bool on) { flags.interactingWithClimbableRails = on; }

  // ---- named callbacks: messages, fountains, commands and events ---------------------------
  void message_deflectableProjectileIncoming(s32 projectileId);
  void message_deflectableProjectileRemoved(s32 projectileId);
  void message_enteredJumpZone(s32 zoneId, float height);
  void message_exitedJumpZone(s32 zoneId);
  void message_queueVoiceOver(const kToken&, s32) {}
  void message_inBossFight(bool inFight);
  // Fountain zones: health heals at the zone's rate while inside; fuel refills the flutter
  // eye, when the hero has one, up to the zone's level and shows its recharge effect.
  void fountain_onEnterHealth(float rate);
  void fountain_onExitHealth();
  void fountain_onEnterFuel(float level);
  void fountain_onExitFuel();
  void controller_onAction(s32 objectId);
  void controller_incrementAmmoType(s32 step);
  void controller_switchAmmoType(s32 index);
  void controller_firingWeapon(bool firing);
  void controller_allowFiringWeapon(bool allowed) { flags.firingAllowed = allowed; }
  void controller_lockCameraBehindPlayer(bool locked) { flags.cameraLockedBehind = locked; }
  void event_givePlayerRangedWeapon(s32 instance);
  void event_givePlayerDezizerEvi(s32 instance);

  // The orbital camera's override sources and their values.
  static const kToken SOURCE_PLAYER_TARGET_JUMP_ZONE;
  static const kToken SOURCE_PLAYER_TARGET_PIT_DEATH;
  static constexpr float JUMP_ZONE_CAMERA_DISTANCE = 80.0f;
  static constexpr float JUMP_ZONE_CAMERA_ELEVATION = 1.2f;
  static constexpr float PIT_DEATH_CAMERA_ELEVATION = 0.01f;
  static constexpr float PIT_GAME_PAD_EXCLUSION_TIME = 0.4f;
  static constexpr float PIT_GRACE_TIME = 0.5f;
  static constexpr float START_JUMP_ZONE_HEIGHT = 35.0f;
  // The number of named callbacks registered at each activation, besides the two events.
  static s32 getNamedCallbackCount();
  static const kToken& getNamedCallbackName(s32 index);

  // ---- state, for the callbacks, kinds and tests --------------------------------------------
  struct tFlags {
    bool firingAllowed = false;
    bool fireCommandBlocked = false;
    bool forwardBackwardDrive = false;
    bool strafingDrive = false;
    bool turningTilt = false;
    bool cameraLockedBehind = false;
    bool halfTurnPending = false;
    bool measuringJumpZoneRise = false;
    bool deflectingProjectiles = false;
    bool idling = false;
    bool wasIdling = false;
    bool tooCloseToGroundToSlam = false;
    bool cameraWanted[CAMERA_COUNT] = {};
    bool canDropHeld = false;
    bool canThrowHeld = false;
    bool hadRangedWeapon = false;
    bool hadDezizerEvi = false;
    bool groundContact = false;
    bool jumping = false;
    bool collectsFruit = false;
    bool skipCameraHandOver = false;
    bool conveyedThisTick = false;
    // The boss zone repeats its message every update while the hero stays, and the panning it
    // holds off is counted: only a change of framing is applied.
    bool inBossFight = false;
    bool infiniteFuelCheat = false;
    bool interactingWithClimbableRails = false;
    // The weapon the hero holds initialised; one that failed is kept but never announced.
    bool rangedWeaponWorks = false;
  };

  aHeroPlayerController* getHeroController() const { return controller; }
  const aStandardHeroArchetype* getHeroArchetype() const;
  aRangedWeapon* getRangedWeapon() const { return rangedWeapon; }
  aDezizerEvi* getDezizerEvi() const { return dezizerEvi; }
  aThrowObjectsComponent& getThrowObjectsComponent() { return throwObjects; }
  aGrindableRailRiderComponent& getGrindRailRider() { return grindRailRider; }
  kiGameCamera* getCamera(eCamera which) const { return cameras[which]; }
  aQVOrbitalCamera* getMainFollowCamera() const;
  aVerticalSurfaceCamera* getVerticalSurfaceCamera(eCamera which) const;
  const kTransform& getPitReturnTransform() const { return pitReturnTransform; }

  tFlags flags;
  // The camera-distance fade's squared distances: FADE_NEAR and FADE_RANGE unless a world
  // built at another scale sets its own.
  float cameraFadeNear = FADE_NEAR;
  float cameraFadeRange = FADE_RANGE;
  float strafingDriveRatio = 0.0f;
  float forwardBackwardDriveRatio = 0.0f;
  float fidgetTimer = 0.0f;
  float jumpZoneRise = 0.0f;
  float jumpZoneTargetHeight = 0.0f;
  float jumpZoneHeight = START_JUMP_ZONE_HEIGHT;
  float lastFuelLevelSent = 0.0f;
  float idleChatTimer = 0.0f;
  float safePointSampleTimer = 0.0f;
  float pitReturnFacingTimer = 0.0f;
  s32 pitZone = -1;
  float pitTimer = 0.0f;
  kToken costumeTextureName;
  ktArray<s32> deflectableProjectiles;
  // The jump zones the hero is in, by id, with their heights.
  ktArrayMap<s32, float> jumpZones;

 protected:
  // Every named callback passes here on its way to the message component.
  virtual void registerHeroCallback(const kToken& name, const ktMessageFunc& handler);
  void registerHeroCallbacks();
  // The idle voice of the moment: the combat one while something attacks the hero.
  virtual void playIdleChat(bool inCombat);
  bool attachRangedWeapon(const kTransform& transform, kString& error);
  bool attachDezizerEvi(const kTransform& transform, kString& error);
  void removeRangedWeapon();
  void removeDezizerEvi();
  bool createCameras();
  // The world transform of a model-space bone on the tilted body at the transform.
  kTransform composeBoneTransform(const kTransform& transform, const kTransform& bone) const;
  void updateCameraFade();
  void updateSafePoint(float dt);
  void updateSoundCueFiltering();
  void updateFirstPersonWeapon();

  aThrowObjectsComponent throwObjects;
  aGrindableRailRiderComponent grindRailRider;
  aHeroPlayerController* controller = nullptr;
  aiPuzzleKey* heldPuzzleKey = nullptr;
  aRangedWeapon* rangedWeapon = nullptr;
  aDezizerEvi* dezizerEvi = nullptr;
  kiGameCamera* cameras[CAMERA_COUNT] = {};
  kTransform pitReturnTransform;
  // The lean the tick gives the visuals, kept for placing the props.
  kQuatF4 tiltRotation;
};
