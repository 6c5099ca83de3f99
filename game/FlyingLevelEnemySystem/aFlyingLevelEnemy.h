#pragma once
// The enemy of the rail levels. It lives in the rail's frame (an offset across the rail and a
// distance along it), steers toward a wanted offset and runs a queue of timed steps that the
// enemy overseer writes before launching it: moves, swoops sent to its state machine, waits
// and volleys of flying-level projectiles.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktFunctor.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/NPCSystem/aNPC.h"

class aEnemyOverseer;

class aFlyingLevelEnemyArchetype : public aNPCArchetype {
  K_DECLARE_FACTORY(aFlyingLevelEnemyArchetype, aNPCArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aFlyingLevelEnemyArchetype() = default;
  ~aFlyingLevelEnemyArchetype() override = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override { aNPCArchetype::onLoad(); }
  void onDeload() const override { aNPCArchetype::onDeload(); }
  // The enemy's own items in their fixed order; false with "Could not get item: %s" at the
  // first missing or mistyped one.
  bool readFlyingEnemyItems(const kArchetypeRecord& record, kString& error);

  float getAcceleration() const { return acceleration; }
  float getMaxSpeed() const { return maxSpeed; }
  bool getFireHomingProjectile() const { return fireHomingProjectile; }
  bool getFireAtTarget() const { return fireAtTarget; }
  bool getFireSpreadShot() const { return fireSpreadShot; }

  kToken projectileName;
  kToken homingProjectileName;
  kObjectMask projectileTargetMask;
  float acceleration = 0.0f;
  float maxSpeed = 0.0f;
  bool fireHomingProjectile = false;
  bool fireSpreadShot = false;
  bool fireAtTarget = false;
  kToken wallCollisionEffectName;
  kObjectMask wallColliderMask;
};

K_DECLARE_REGISTER_FACTORY(aFlyingLevelEnemyArchetype);

class aFlyingLevelEnemy : public aNPC, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  enum eFLEUnionDataType { eDataNone = 0, eDataNumber = 1, eDataVector = 2 };
  typedef ktFunctor<void, float> tStepFunctor;
  typedef void (aFlyingLevelEnemy::*tStepFunction)(float);

  struct tStep {
    tStepFunctor functor;
    float duration = 0.0f;
    kVectorF3 data;
    eFLEUnionDataType dataType = eDataNone;
  };

  static constexpr float MOVEMENT_SCALE = 50.0f;

  aFlyingLevelEnemy();
  ~aFlyingLevelEnemy() override;

  // ---- kGameObject and aAvatar --------------------------------------------------------------
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onPostCreate(const kGameObjectRecord& record, kString& error) override { aNPC::onPostCreate(record, error); }
  void tick(float seconds) override;
  void onFinalizeTransform(const kTransform& transform) override { aNPC::onFinalizeTransform(transform); }
  void onActivate() override;
  void onDeactivate() override { aNPC::onDeactivate(); }
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void sufferDeath(s32 deathMask) override;

  // ---- kiAnimationStateListener ---------------------------------------------------------
  void onAnimationStart(const kToken& animation) override;
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;

  // ---- set-up, by the overseer ----------------------------------------------------------------
  virtual void setState(s32 index) { currentStep = index; }
  virtual void setOffsetPos(const kVectorF3& position) { offset.setTranslate(position); }
  virtual void setOffsetScale(float scale) { offset.setScale(scale); }
  virtual void setOffsetPosWanted(const kVectorF3& position) { wantedOffset.setTranslate(position); }
  virtual void setPlayerRelative(bool value) { playerRelative = value; }
  virtual void setSplineRelative(bool value);
  virtual void launch();

  // ---- steps ------------------------------------------------------------------------------
  virtual void stateMoveAwayFromPlayer(float dt);
  virtual void stateMoveTowardPlayer(float dt);
  virtual void stateMoveLeft(float dt);
  virtual void stateMoveRight(float dt);
  virtual void stateMoveUp(float dt);
  virtual void stateMoveDown(float dt);
  virtual void stateSetWantedPosition(float dt);
  virtual void stateAdjustWantedPosition(float dt);
  virtual void stateSwoop1(float) { sendAndEnd("SWOOP1"); }
  virtual void stateSwoop2(float) { sendAndEnd("SWOOP2"); }
  virtual void stateSwoop3(float) { sendAndEnd("SWOOP3"); }
  virtual void stateSwoop4(float) { sendAndEnd("SWOOP4"); }
  virtual void stateSwoop5(float) { sendAndEnd("SWOOP5"); }
  virtual void stateSwoop6(float) { sendAndEnd("SWOOP6"); }
  virtual void stateSwoopFront1(float) { sendAndEnd("SWOOP_FRONT1"); }
  virtual void stateSwoopFront2(float) { sendAndEnd("SWOOP_FRONT2"); }
  virtual void stateSwoopFront3(float) { sendAndEnd("SWOOP_FRONT3"); }
  virtual void stateSwoopBoost1(float) { sendAndEnd("SWOOP_BOOST1"); }
  virtual void stateHookSwoopL1(float) { sendAndEnd("HOOK_SWOOPL1"); }
  virtual void stateHookSwoopR1(float) { sendAndEnd("HOOK_SWOOPR1"); }
  virtual void stateHookSwoopL2(float) { sendAndEnd("HOOK_SWOOPL2"); }
  virtual void stateHookSwoopR2(float) { sendAndEnd("HOOK_SWOOPR2"); }
  virtual void stateHookSwoopL3(float) { sendAndEnd("HOOK_SWOOPL3"); }
  virtual void stateHookSwoopR3(float) { sendAndEnd("HOOK_SWOOPR3"); }
  virtual void stateDrivebySwoopL1(float) { sendAndEnd("DRIVEBY_SWOOPL1"); }
  virtual void stateDrivebySwoopR1(float) { sendAndEnd("DRIVEBY_SWOOPR1"); }
  virtual void stateJSwoopL1(float) { sendAndEnd("J_SWOOPL1"); }
  virtual void stateJSwoopR1(float) { sendAndEnd("J_SWOOPR1"); }
  virtual void stateSpiralStart(float);
  virtual void stateSpiralStop(float);
  virtual void stateIdle(float dt) { waitStep(dt); }
  virtual void stateTurn180(float) { sendAndEnd("TURN180"); }
  virtual void stateSet180(float);
  virtual void stateBankLeftStart(float) { sendAndEnd("BANK_LEFT"); }
  virtual void stateBankLeftStop(float) { sendAndEnd("BANK_LEFT_STOP"); }
  virtual void stateEngageStart(float) { sendAndEnd("ENGAGE"); }
  virtual void stateEngageStop(float) { sendAndEnd("DISENGAGE"); }
  virtual void statePlayerRelativeAverageStart(float);
  virtual void statePlayerRelativeAverageStop(float dt) { statePlayerRelativeStop(dt); }
  virtual void statePlayerRelativeStart(float);
  virtual void statePlayerRelativeStop(float);
  virtual void stateSplineRelativeStart(float);
  virtual void stateSplineRelativeStop(float);
  virtual void stateChangeMoveSpeedRate(float);
  virtual void stateCenterOffset(float);
  virtual void stateFire(float dt);
  virtual void stateFinished(float);
  virtual void stateDying(float dt);
  virtual void stateStartInFront(float dt) { waitStep(dt); }
  virtual void stateStartBehind(float dt) { waitStep(dt); }
  virtual void stateSetBulletSpeed(float);

  // ---- queue --------------------------------------------------------------------------------
  virtual void addState(const tStepFunctor& functor, float duration, const kVectorF3& data,
                        eFLEUnionDataType dataType);
  // The same with the functor bound to one of this enemy's steps.
  void addState(tStepFunction function, float duration, const kVectorF3& data = kVectorF3(),
                eFLEUnionDataType dataType = eDataNone);
  virtual void addSingleShoot();
  virtual void addTripleShoot();
  virtual bool isKamikaze() const { return kamikaze; }
  virtual float getKamikazeDamage() const { return kamikazeDamage; }
  virtual s32 getGroup() const { return group; }
  virtual void setGroup(s32 value) { group = value; }

  // ---- frame ----------------------------------------------------------------------------------
  virtual void doFlyingMovement(float dt);
  virtual void doFlyingRoam(float dt);
  virtual void doFlyingRotation(float dt);
  virtual void doFlyingShooting(float dt);
  virtual void fireEnemyProjectile(const kTransform& shot, s32 targetId, bool local);
  virtual void goToNextState();
  virtual void moveHorizontal(float dt, float value);
  virtual void moveVertical(float dt, float value);
  virtual void bc_enemyHit(s32 attackerId, s32 damageBits, const kVectorF3& direction, float damage, s32 bodyPart,
                           bool notVulnerable);
  virtual kGameObject* getRandomPlayer();

  // ---- state, for the overseer, tests and kinds -----------------------------------------------
  const aFlyingLevelEnemyArchetype* getArchetype() const;
  tStepFunctor makeStep(tStepFunction function);
  s32 getStepCount() const { return steps.getCount(); }
  const tStep& getStep(s32 index) const { return steps[index]; }
  // Whether the step at the index calls that step function of this enemy.
  bool stepCalls(s32 index, tStepFunction function) const;
  s32 getCurrentStep() const { return currentStep; }
  float getStepTime() const { return stepTime; }
  const kTransform& getOffset() const { return offset; }
  const kTransform& getWantedOffset() const { return wantedOffset; }
  const kTransform& getFacing() const { return facing; }
  const kTransform& getRoamJitter() const { return roamJitter; }
  const kVectorF3& getRotationDrive() const { return rotationDrive; }
  const kVectorF3& getDyingDrift() const { return dyingDrift; }
  // The followed player, looked up by id so that a player gone from the level is none.
  kGameObject* getTargetPlayer() const;
  float getBulletSpeed() const { return bulletSpeed; }
  float getSpeed() const { return speed; }
  float getSpeedRate() const { return speedRate; }
  bool isPlayerRelative() const { return playerRelative; }
  bool isSplineRelative() const { return splineRelative; }
  bool isLaunched() const { return launched; }
  bool isSteering() const { return steering; }
  void setSpeed(float value) { speed = value; }
  void setStepTime(float value) { stepTime = value; }

 protected:
  void sendEvent(const char* name);
  void sendAndEnd(const char* name) {
    sendEvent(name);
    goToNextState();
  }
  void waitStep(float);
  // Timed move of one coordinate: moves while the step time is within the duration.
  void timedMove(float& coordinate, float rate, float dt);
  void replaceCurrentStep(tStepFunction function);
  void startLevelEvent(const char* name, const kMessageVariantArray& args);
  kTransform railFrameAt(float distance) const;
  bool isStory() const;
  const tStep* currentStepOrNull() const;

  kTransform wantedOffset;
  kTransform offset;
  kTransform facing;
  kTransform animationDrive;
  kTransform roamJitter;
  kVectorF3 rotationDrive;
  kVectorF3 dyingDrift;
  kTransform heldRailFrame;
  ktArray<tStep> steps;
  s32 targetPlayerId = -1;
  float bulletSpeed = 200.0f;
  s32 currentStep = 0;
  float speed = 0.0f;
  float movementScale = MOVEMENT_SCALE;
  float speedRate = 1.0f;
  float stepTime = 0.0f;
  float roamTimer = 0.0f;
  float steerDelay = 0.0f;
  float kamikazeDamage = 5.0f;
  s32 group = -1;
  bool playerRelative = false;
  bool splineRelative = true;
  bool launched = false;
  bool steering = false;
  bool kamikaze = false;
  // A step replacing or inserting steps while it runs has the change applied after it returns.
  bool runningStep = false;
  tStepFunction pendingReplacement = nullptr;
  s32 pendingFireInserts = 0;
};
