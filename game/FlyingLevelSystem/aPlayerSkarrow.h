#pragma once
// The player of the flying levels: a creature carried along the level's rail, steering inside
// the view through its movement component and aiming with its reticule. It keeps lives, score
// and multiplier under the story, arcade, co-op and sudden-death rules, reports them to the
// play states every frame, answers the HUD and ends the level once the rail runs out.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kFactory.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/FlyingLevelSystem/aPlayerSkarrowMovementComponent.h"
#include "game/FlyingLevelSystem/aiPlayerSkarrow.h"
#include "game/PlayerSystem/aPlayer.h"
#include "game/PlayerSystem/aPlayerArchetype.h"

class aFlyingLevelCamera;
class aPlayerSkarrowController;

class aPlayerSkarrowArchetype : public aPlayerArchetype {
  K_DECLARE_FACTORY(aPlayerSkarrowArchetype, aPlayerArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aPlayerSkarrowArchetype() = default;
  ~aPlayerSkarrowArchetype() override = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // The player's items, then the movement and reticule items, then the creature's own.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  // The movement foundation's items, then the creature's in their fixed order; false with
  // "Could not get item: %s" at the first missing or mistyped one.
  bool readSkarrowItems(const kArchetypeRecord& record, kString& error);

  aPlayerSkarrowMovementComponentFoundation movementFoundation;
  kToken projectileNameRank1;
  kToken projectileNameRank2;
  kToken projectileNameRank3;
  kObjectMask projectileTargetMask;
  kObjectMask objectColliderMask;
  kObjectMask bashDamageTargetMask;
  float reticuleRadius = 0.0f;
  float playerXOffset = 0.0f;
  float bashDamage = 0.0f;
  float bashDuration = 0.0f;
  float movementSpeed = 0.0f;
  aDamageMask bashDamageMask;
  float wallCollisionDamage = 0.0f;
  kToken bashEffectName;
  kToken wallCollisionEffectName;
  bool playerFocusedCamera = false;
  float collisionDelayTime = 0.0f;
  s32 maximumLives = 0;
  float dizzyCooldown = 0.0f;
  bool boundToFrustrum = false;
  kToken soundCueNamePowerup;
  kToken soundCueNamePowerdown;
  kToken soundCueNameHealthUp;
  kToken soundCueNameHealthDown;
};

K_DECLARE_REGISTER_FACTORY(aPlayerSkarrowArchetype);

class aPlayerSkarrow : public aPlayer, public kiAnimationStateListener, public aiPlayerSkarrow {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken LEVEL_COMPLETE_EVENT;
  static const kToken STATS_UPDATED_EVENT;
  static const kToken LIVES_LOST_EVENT;
  static const kToken CAMERA_CATEGORY;
  // Health regained per second by a creature not bound to the view.
  static constexpr float HEALING_RATE = 0.9f;

  aPlayerSkarrow() = default;
  ~aPlayerSkarrow() override;

  // ---- kGameObject and aAvatar ----------------------------------------------------------
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float seconds) override;
  void onActivate() override;
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  bool createController(const kGameObjectRecord& record, kString& error) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void onDeath() override;
  void doTeleport(const kTransform& transform) override;
  void fireProjectile(const kTransform& launch, const kToken& archetypeName, s32 creatorId, const kVectorF3& target,
                      float speed) override;
  void fireProjectile(const kTransform&, const aRangedAttackData*, s32, const kVectorF3&, float) override {}
  void setVisible(bool value) override;
  void spawnTeleportEffect() override {}

  // ---- aiPlayerHud ----------------------------------------------------------------------
  // (-1, -1) while hidden or with no camera shown; otherwise 0..1 from the top left.
  void getReticleScreenPosition(float& x, float& y) const override;
  void getReticleType(eReticleType& type) const override;
  void getLives(s32& value) const override { value = lives; }
  void getScore(s32& value) const override { value = score; }
  void getMultiplier(s32& value) const override { value = multiplier; }
  bool hasCurrentTarget() const override { return currentTargetId != -1; }

  // ---- kiAnimationStateListener ---------------------------------------------------------
  void onAnimationTag(const kToken&, const kToken&, float) override {}

  // ---- aiPlayerSkarrow ------------------------------------------------------------------
  const kTransform& getLocalTransform() const override { return localTransform; }
  const kVectorF3& getLocalVelocity() const override { return localVelocity; }
  float getCurrentSpeed() const override;
  bool getVisible() const override { return visible; }
  const kVectorF3& getLocalReticulePosition() const override { return localReticulePosition; }
  const kVectorF3& getReticuleVelocity() const override { return reticuleVelocity; }
  float getMaximumLocalSpeed() const override;
  void setSinglePlayer(bool value) override { singlePlayer = value; }
  void setSuddenDeath() override;
  void setCoOp() override { coOp = true; }

  // ---- shots, scoring, damage and bashes --------------------------------------------------
  virtual void launchProjectile(const kTransform& launch, const kToken& archetypeName, s32 creatorId, s32 targetId);
  // One shot of the multiplier's rank, homing on the current target when there is one.
  void fireWeapon();
  // The object under the reticule, swept from the current camera; none without a camera.
  void updateTarget();
  void controller_firingWeapon(bool);
  void controller_bashLeft() { startBash(kVectorF3(1.0f, 0.0f, 0.0f), "BASHLEFT"); }
  void controller_bashRight() { startBash(kVectorF3(-1.0f, 0.0f, 0.0f), "BASHRIGHT"); }
  void se_setBashing(bool bashing);
  void se_allowBash() { bashAllowed = true; }
  void se_setBashContact(bool contact);
  void event_projectileCollided(s32 instigatorId, s32 count, s32 creatorId, s32 unused, bool killed, bool wasAlive);
  void event_projectileMissed(s32 instigatorId, s32 count, s32 creatorId, s32 unused);
  // The shot archetype of the current multiplier.
  const kToken& getShotArchetype() const;

  // ---- state-machine callbacks --------------------------------------------------------------
  void se_setStunned(bool stunned);
  void se_setReviving(bool reviving);
  void se_enableFiring(bool enable) { firingEnabled = enable; }
  // Called by the state machine once the creature has died: a life is lost in arcade play.
  void se_informPlayerOfDeath();

  // ---- state, for tests and kinds -----------------------------------------------------------
  const aPlayerSkarrowArchetype* getSkarrowArchetype() const;
  aPlayerSkarrowMovementComponent* getMovementComponent() const { return movementComponent; }
  aPlayerSkarrowController* getSkarrowController() const { return controller; }
  aFlyingLevelCamera* getFlyingCamera() const { return flyingCamera; }
  s32 getLivesLeft() const { return lives; }
  bool isSinglePlayer() const { return singlePlayer; }
  bool isCoOp() const { return coOp; }
  bool isSuddenDeath() const { return suddenDeath; }
  bool isFiringEnabled() const { return firingEnabled; }
  bool isBashAllowed() const { return bashAllowed; }
  bool isLevelCompleteSent() const { return levelCompleteSent; }
  float getCollisionCooldown() const { return collisionCooldown; }
  s32 getShotsRequested() const { return shotsRequested; }
  s32 getCurrentTargetId() const { return currentTargetId; }
  s32 getMultiplierKills() const { return multiplierKills; }
  bool isBashContact() const { return bashContact; }
  float getBashTimer() const { return bashTimer; }
  float getDizzyTimer() const { return dizzyTimer; }
  void setCurrentTargetId(s32 id) { currentTargetId = id; }

 private:
  void playCue(const kToken& cue);
  // Starts a level event with the creature as instigator.
  void startLevelEvent(const kToken& name, const kMessageVariantArray& args);
  void refreshCopies();
  // A notification for the play states and the HUD: started and ended at once, so that the
  // level's running events do not pile up.
  void notify(const kToken& name, const kMessageVariantArray& args);
  s32 ownPlayerNumber() const;
  void startBash(const kVectorF3& direction, const char* event);
  // Counts a kill towards the multiplier; it doubles at 2, 6, 14 and 30 kills.
  void countKill();
  // Creates one shot; homing with a target id, straight with -1.
  void createShot(const kTransform& launch, const kToken& archetypeName, s32 creatorId, s32 targetId, bool homing);

  bool levelCompleteSent = false;
  s32 score = 0;
  bool bashAllowed = true;
  s32 multiplier = 1;
  s32 multiplierKills = 0;
  s32 currentTargetId = -1;
  s32 lives = 0;
  bool singlePlayer = true;
  bool coOp = false;
  bool suddenDeath = false;
  bool bashContact = false;
  float bashTimer = 0.0f;
  float dizzyTimer = 0.0f;
  bool fireRequested = false;
  bool firingEnabled = true;
  bool visible = true;
  float collisionCooldown = 0.0f;
  s32 shotsRequested = 0;
  kVectorF3 reticuleVelocity;
  kVectorF3 localReticulePosition;
  kTransform localTransform;
  kVectorF3 localVelocity;
  // Instances the current bash has hit; compared only, never followed.
  ktArray<const kCollisionInstance*> bashHitInstances;
  aFlyingLevelCamera* flyingCamera = nullptr;
  aPlayerSkarrowController* controller = nullptr;
  aPlayerSkarrowMovementComponent* movementComponent = nullptr;
};
