#pragma once
// The base of every playable character: a character bound to a player controller that its
// kind makes, registered with the level as a player object. It answers the play states' and
// enemies' questions (aiPlayer), the cameras' (aiTrackedObject), the HUD's (aiPlayerHud) and
// the pickups' (aiPickupCollector, through a table of pickup handlers sorted by pickup
// message), applies the invincibility, invisibility and big-head cheats, reports collectibles
// and its death to the gameplay statistics and offers its state machine the controller-drive,
// camera, rumble and death-notice callbacks. A plain player never finishes initialising: it
// makes no controller.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktFunctor.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/PlayerSystem/aiPickupCollector.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/PlayerSystem/aiPlayerHud.h"
#include "game/PlayerSystem/aiTrackedObject.h"

class aPlayerArchetype;
class aPlayerControllerBase;
class kAnimatedModel;

class aPlayer : public aAvatar, public aiPlayer, public aiTrackedObject, public aiPlayerHud, public aiPickupCollector {
 public:
  typedef ktFunctor<bool> tCanCollectFunctor;
  typedef ktFunctor<void, float, const kToken&> tCollectFunctor;
  struct tPickupHandler {
    kToken message;
    tCanCollectFunctor canCollect;
    tCollectFunctor collect;
  };

  static const kFrameworkTypeInfo s_typeinfo;
  // The model's forward axis.
  static const kVectorF3 FORWARD;
  static const kToken DEFAULT_DRIVE_ENTRY;
  static const kToken CHEAT_INVINCIBILITY;
  static const kToken PLAYER_GENERATED_DAMAGE_TYPE;
  static const kToken PLAYER_DEATH_MESSAGE;
  static const kToken PLAYER_DEATH_EVENT;
  static const kToken PUFFWICK_COLLECTED_EVENT;
  static const kToken REDO_VIZUDU_COLLECTED_EVENT;
  static const kToken COLLECTIBLE_COLLECTED_EVENT;
  // A fall longer than this that ends in an instant kill stops the camera following.
  static constexpr float FREEZE_CAMERA_FALL_HEIGHT = 25.0f;
  // The height lock ends once the player is this far below the locked height.
  static constexpr float CAMERA_UNLOCK_FALL_HEIGHT = 1.0f;

  aPlayer();
  ~aPlayer() override;

  // ---- kGameObject and aAvatar ----------------------------------------------------------
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  // Logical player number, the character's tick, the camera requests, then the big head.
  void tick(float seconds) override;
  // The character's handlers, then the player's (bound to the controller of this moment).
  void onActivate() override;
  void onAttachmentMovement(const kTransform& previous, const kTransform& current) override;
  void onGroundObjectChange(kABCCollisionListener* ground) override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  // Nothing for the dead; a death it causes is reported unless the hit was fully resisted.
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void doTeleport(const kTransform& transform) override;
  // Hits the player's own side generated are ignored.
  void handleHitMessage(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage,
                        const kToken& bodyPartName) override;
  void onInstantKill(s32 damageMask) override;
  void setCheatPlayerInvincible(bool on) override;
  void setCheatPlayerInvisible(bool on) override { cheatInvisible = on; }
  void setCheatBigHead(bool on) override { cheatBigHead = on; }

  // ---- aiPlayer -------------------------------------------------------------------------
  void assignController(aiController* controller) override;
  aiController* getAssignedController() const override;
  aiController* relinquishController() override;
  bool hasPrimaryController() const override;
  bool isPlayerDead() const override { return isDead(); }
  bool isPlayerHumanControlled() const override;
  bool isPlayerVisibleToEnemies() const override { return !cheatInvisible; }
  void setPlayerInvertXCameraPreference(bool invert) override;
  void setControllerEnabled(bool) override {}
  void spawnTeleportEffect() override;
  kVectorF3Spherical getFirstPersonRotation() const override;
  kVectorF3 getFirstPersonPosition() const override { return getPosition(); }
  bool isInFirstPersonMode() const override { return false; }
  void onFirstPersonCameraReady() override {}
  void onThirdPersonCameraReady() override {}
  void onInGameMenuActivate() override {}
  void onInGameMenuDeactivate() override {}
  bool isPlayerHoldingObject() const override { return false; }
  void setPlayerSkin(const kToken& skin) override { visualsComponent.switchTexture(skin); }
  float getPlayerHealth() const override { return lifeComponent.getHealth(); }
  float getPlayerMaxHealth() const override { return lifeComponent.getMaxHealth(); }
  bool isPlayerMoving() const override;
  bool isPlayerJumping() const override;
  bool isAttachedToClimbableRail() const override { return false; }
  void setFlyCameraEnabled(bool enabled) override { flyCameraEnabled = enabled; }
  bool isFlyCameraEnabled() const override { return flyCameraEnabled; }

  // ---- aiTrackedObject ------------------------------------------------------------------
  const kVectorF3& getLastMovementImpulse() const override { return movementComponent.getLastImpulse(); }
  bool trackGroundNotObject() const override { return cameraHeightLocked; }
  bool freezeCameraTrack() const override { return freezeCameraTrackFlag; }
  // Marks the request as read: it stays up until the first tick after that.
  bool shouldResetCamera() const override;
  float getHeightFallen() const override { return fallStartHeight - getPosition().z; }
  bool hasGroundContact() const override { return hasContactWithGround(); }
  float getDistanceToLand() const override;
  bool getAllowManualControl() const override { return allowManualCameraControl; }
  kVectorF3 getAccumulatedAttachmentMovement() override;
  bool getDoAutoAimCamera(kVectorF3&) override { return false; }
  bool getLockCameraBehindObject() override { return false; }
  kQuatF4 get2DRotation() const override;

  // ---- aiPlayerHud ----------------------------------------------------------------------
  const kToken& getName() const override { return kGameObject::getName(); }
  bool hasGameActiveState() const override { return true; }
  bool hasHealth() const override { return true; }
  void getHealthData(float& health, float& maxHealth) const override;
  bool showDezizerEviFuelRatio() const override { return false; }
  bool isDezizerEviCurrentlyLifting() const override { return false; }
  float getDezizerEviFuelRatio() const override { return 0.0f; }
  kVectorF3 getPlayerLocation() const override { return getPosition(); }
  void getReticleScreenPosition(float& x, float& y) const override;
  void getReticleBaseColour(kColour& colour) const override { colour = kColour::WHITE; }
  void getReticleType(eReticleType& type) const override { type = RETICLE_DEFAULT; }
  void getLives(s32& lives) const override { lives = 0; }
  void getScore(s32& score) const override { score = 0; }
  void getMultiplier(s32& multiplier) const override { multiplier = 0; }
  bool hasCurrentTarget() const override { return false; }

  // ---- aiPickupCollector ----------------------------------------------------------------
  // Only a human-controlled player with a handler for the message wants ordinary pickups.
  bool shouldCollectPickup(const kToken& message) const override;
  void collectPickup(const kToken& message, float value, const kToken& text) override;
  bool shouldCollectCollectiblePickup(const kToken& type) const override;
  // The statistics event of the type, then "levelEvent_collectibleCollected" (type, name).
  void collectCollectiblePickup(const kToken& type, const kToken& objectName) override;

  // Where a kind reacts to the friendly-fire option changing; nothing here.
  virtual void onFriendlyFireOptionChange() {}

  // ---- for player kinds -------------------------------------------------------------------
  // Installs the kind's controller (not owned: the kind deletes it and hands null here).
  void setController(aPlayerControllerBase* newController, const aControllerCommandStructure& commands);
  aPlayerControllerBase* getPlayerController() const { return playerController; }
  // Adds the handler of a pickup message, or replaces both functors of the existing one.
  // False only when the table could not grow.
  bool registerPickUpHandlingFunction(const kToken& message, const tCanCollectFunctor& canCollect,
                                      const tCollectFunctor& collect);
  const ktArray<tPickupHandler>& getPickupHandlers() const { return pickupHandlers; }
  // The movement's drive target, which "se_setControllerDriveToTarget" makes the current
  // drive at once.
  void setControllerDriveTarget(const kVectorF3& target) { movementComponent.setVelocityDriveTarget(target); }
  const kVectorF3& getControllerDriveTarget() const { return movementComponent.getVelocityDriveTarget(); }
  // The movement's drive acceleration scale (1.0 outside a named drive).
  float getControllerDriveAccelerationScale() const { return movementComponent.getAerialAccelerationScale(); }
  const kToken& getDriveEntry() const { return driveEntry; }
  // Null unless the player was made by a player archetype.
  const aPlayerArchetype* getPlayerArchetype() const;

  // Enlarges every listed bone the model has by the uniform scale (bones it lacks are
  // skipped); the number of bones changed.
  static s32 applyBigHead(kAnimatedModel& model, const ktArray<kToken>& bones, float scale);

  // ---- state-machine callbacks --------------------------------------------------------------
  void se_startControllerDrive(const kToken& entry);
  void se_endControllerDrive();
  void se_setControllerDriveToTarget();
  void se_lockCameraHeight(bool unlockOnFall);
  void se_unlockCameraHeight() { cameraUnlockPending = true; }
  void se_informPlayStateOfDeath();
  void se_enableCameraManualControl(bool allow) { allowManualCameraControl = allow; }
  void se_setTurningAmountTweenRateModifierBackToStraight(float m);
  void se_setTurningAmountTweenRateModifierNotStraight(float m);

  // ---- state, for tests and kinds ---------------------------------------------------------
  bool isCameraResetRequested() const { return cameraResetRequested; }
  bool isCameraHeightLocked() const { return cameraHeightLocked; }
  bool isCameraUnlockPending() const { return cameraUnlockPending; }
  bool isCameraUnlockOnFall() const { return cameraUnlockOnFall; }
  float getLockedCameraHeight() const { return lockedCameraHeight; }
  bool isBigHeadCheatOn() const { return cheatBigHead; }

 protected:
  // The camera and drive state of a fresh start: a camera reset asked for, no lock, no freeze.
  void resetPlayerState();
  void requestCameraReset();
  // The index of the message's handler, or where it would go (found false).
  s32 findPickupHandler(const kToken& message, bool& found) const;
  // The handler of the message when this player is human-controlled and its test passes now.
  const tPickupHandler* wantedPickupHandler(const kToken& message) const;

  aPlayerControllerBase* playerController = nullptr;
  ktArray<tPickupHandler> pickupHandlers;
  kToken driveEntry;
  kVectorF3 accumulatedAttachmentMovement;
  float lockedCameraHeight = 0.0f;
  // The level the player registered with, so it can leave it however it ends.
  kiGameLevel* registeredLevel = nullptr;
  mutable bool cameraResetRequested = false;
  mutable bool cameraResetRead = false;
  bool cameraHeightLocked = false;
  bool cameraUnlockPending = false;
  bool cameraUnlockOnFall = false;
  bool freezeCameraTrackFlag = false;
  bool allowManualCameraControl = false;
  bool cheatBigHead = false;
  bool cheatInvisible = false;
  bool flyCameraEnabled = false;
};
