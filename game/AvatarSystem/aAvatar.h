#pragma once
// The base of every character: a game object that owns its life, movement, visuals, aural
// and control components, borrows its body, attack and audio components and its state
// machine from their systems, builds them in a fixed order, resets them together (partly on
// activation and scripted sequences, fully on back-tracks, respawns and "se_reset") and
// ticks them in a fixed order every frame. A concrete character class makes its own
// controller; a plain aAvatar never finishes initialising.
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/AuralNotificationSystem/kAuralNotificationComponent.h"
#include "engine/framework/DynamicsSystem/kiGroundObjectListener.h"
#include "engine/framework/EventSystem/kEventWithStatus.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"
#include "game/AvatarSystem/aControlManager.h"
#include "game/AvatarSystem/aLifeComponent.h"
#include "game/AvatarSystem/aMovementComponent.h"
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/BodySystem/aiBodyComponentOwner.h"
#include "game/DamageSystem/aDamageResistances.h"
#include "game/GameManagement/aiCheatHandler.h"
#include "game/MiscZoneSystem/aiConveyable.h"
#include "game/MiscZoneSystem/aiMaterialListener.h"
#include "game/SenseSystem/aiSenseTarget.h"

class aAudioComponent;
class aAvatarArchetype;
class aBodyComponent;
class aControllerCommandStructure;
class aMeleeAttackComponent;
class aRangedAttackComponent;
class aScriptedAvatarController;
class aiAvatarController;
class kStateEngine;

class aAvatar : public kGameObject,
                public kiStateEngineOwner,
                public kABCCollisionListener,
                public kiGroundObjectListener,
                public aiBodyComponentOwner,
                public aiSenseTarget,
                public aiConveyable,
                public aiMaterialListener,
                public aiCheatHandler {
 public:
  struct tMaterialZone {
    kToken material;
    float priority;
  };
  struct tAnimationStyleState {
    s32 variantCount;
    s32 currentVariant;  // 1 to variantCount
  };

  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken AIRBORNE_VARIABLE;
  static const kToken SCRIPTED_SEQUENCE_VARIABLE;
  static const kToken HEALTH_RATIO_VARIABLE;
  static const kToken COLLIDED_WITH_WORLD_EVENT;
  static const kToken DDFVALUE_SEEK_GROUND_ON_FIRST_ACTIVATION;
  static const kToken DDFVALUE_DEATH_EVENTS;
  static const kToken DDFVALUE_DESTRUCTION_EVENTS;
  static const kToken NONE_BONE;
  static const kToken FUNCNAME_PLAY_ANIMATION;
  static const kToken FUNCNAME_FOLLOW_PATROL_PATH;
  static const kToken FUNCNAME_DEAL_DAMAGE;
  static const kToken FUNCNAME_INSTANT_KILL;
  static const kToken FUNCNAME_MESSAGE_HIT;
  static const kToken FUNCNAME_BC_DEFAULT_HIT;
  static const kToken FUNCNAME_MESSAGE_INSTANT_KILL;
  static const kToken FUNCNAME_MESSAGE_ENTERED_PIT;
  // The damage type of pits and falls.
  static const kToken FALLING_DAMAGE_TYPE;
  static const kToken HIT_EVENT;
  static const kToken TAKING_DAMAGE_EVENT;
  static const kToken HIT_TARGET_EVENT;
  static const kToken POST_DAMAGE_INVINCIBILITY_STRING;

  aAvatar();
  ~aAvatar() override;

  // ---- kGameObject ----------------------------------------------------------------------
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float seconds) override;
  void onScriptedSequenceStart() override;
  void onScriptedSequenceEnd() override;
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;

  // ---- interfaces -----------------------------------------------------------------------
  void playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) override;
  void onGroundObjectChange(kABCCollisionListener*) override {}
  void onGroundContactStatusChange(bool) override {}
  void getBodyPartName(const kCollisionInstance* instance, kToken& name) const override;
  void getSenseTargetPoints(ktArray<kVectorF3>& points) const override;
  bool canBeGroundConveyed() const override { return groundConveyable; }
  void convey(const kVectorF3& displacement) override { wasConveyed(displacement); }
  void enterMaterialZone(const kToken&, const float&) override {}
  void exitMaterialZone(const kToken&, const float&) override {}

  // ---- the character's own virtual operations ---------------------------------------------
  virtual bool isDead() const { return lifeComponent.isDead(); }
  virtual bool isVisible() const { return true; }
  virtual void feedValuesIntoStateEngine(float seconds);
  virtual bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error);
  virtual void doProcessResetMessage(bool partial);
  virtual bool canBePushed() { return !isDead() && allowToBePushedByAvatars; }
  virtual void onPush(kGameObject*) {}
  // Fails in aAvatar: every concrete character class makes its own controller.
  virtual bool createController(const kGameObjectRecord& record, kString& error);
  virtual void doMovement(float seconds);
  virtual void onDeath();
  // Hands the hit to the body component, which answers with its body-part hit messages.
  virtual void handleHitMessage(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage,
                                const kToken& bodyPartName);
  // The reaction to a hit whose damage has been resisted: life, invincibility and events.
  virtual void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                            s32 bodyPartIndex, bool notVulnerable);
  // Death without damage; nothing for the dead.
  virtual void sufferDeath(s32 deathMask);
  virtual void onInstantKill(s32 damageMask) { sufferDeath(damageMask); }
  virtual void handleFellIntoPit(s32 pit, s32 damageMask, bool respawn);
  // The sighted-alert voice stream; silent until the character voice streams exist.
  void playSightedAlertStream() {}
  // The character's own ranged attack, asked for by shoot; nothing in a plain character.
  virtual void performRangedAttack() {}
  virtual void wasConveyed(const kVectorF3& displacement) { addImpulse(displacement); }

  // ---- lifecycle ----------------------------------------------------------------------------
  bool initialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error);
  // A partial reset of a dead character does nothing: it stays dead.
  void processResetMessage(bool partial);
  void reset(bool partial);
  // Installs the character kind's controller; the structure holds what its initialise asked.
  void setController(aiAvatarController* controller, const aControllerCommandStructure& commands);

  // ---- script functions and messages ------------------------------------------------------
  // A null attacker (scripts can pass one) deals damage from no object: attacker id -1.
  void script_dealDamage(kGameObject* attacker, float damage, s32 damageMask, const kVectorF3& direction,
                         const kToken& bodyPartName);
  void script_instantKill(kGameObject* ignored, s32 damageMask);
  void message_instantKill(s32 damageMask);
  void message_hit(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage, const kToken& bodyPartName);
  void message_enteredPit(s32 pit, s32 damageMask, bool respawn);
  // The default body-part handler: resists the damage and suffers it.
  void bc_defaultHit(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage, s32 bodyPartIndex,
                     bool notVulnerable);
  // The damage left once the flag, the resistances, invincibility and death have blocked it.
  float getResistedDamage(float damage, const aDamageMask& mask, bool notVulnerable) const;
  // Asks for one ranged attack at the next attack step, however often it is called.
  void shoot() { shootRequested = true; }
  void message_playAnimation(const kToken& name, float speed);
  void message_followPatrolPath(const kToken& path, s32 startWaypoint, s32 endWaypoint, bool forward, float speedRatio);

  // ---- accessors --------------------------------------------------------------------------
  kStateEngine* getStateEngine() const { return stateEngine; }
  aLifeComponent& getLifeComponent() { return lifeComponent; }
  aMovementComponent& getMovementComponent() { return movementComponent; }
  aVisualsComponent& getVisualsComponent() { return visualsComponent; }
  aAudioComponent* getAudioComponent() const { return audioComponent; }
  aMeleeAttackComponent* getMeleeAttackComponent() const { return meleeAttackComponent; }
  aRangedAttackComponent* getRangedAttackComponent() const { return rangedAttackComponent; }
  aBodyComponent* getBodyComponent() const { return bodyComponent; }
  aControlManager& getControlManager() { return controlManager; }
  aScriptedAvatarController* getScriptedController() const { return scriptedController; }
  aiAvatarController* getController() const { return controller; }
  const aDamageResistances& getDamageResistances() const { return damageResistances; }
  const ktArrayMap<kToken, tAnimationStyleState>& getAnimationStyleStates() const { return animationStyleStates; }
  const ktArray<kEventWithStatus>& getDeathEvents() const { return deathEvents; }
  const ktArray<kEventWithStatus>& getDestructionEvents() const { return destructionEvents; }
  bool hasContactWithGround() const { return groundConveyable; }
  bool isInitialGroundSeekDone() const { return initialGroundSeekDone; }
  bool isShootRequested() const { return shootRequested; }
  const kVectorF3& getKnockbackDirection() const { return knockbackDirection; }
  float getFallStartHeight() const { return fallStartHeight; }
  const aAvatarArchetype* getAvatarArchetype() const;

 protected:
  // The offset of interface I from the kGameObject part, as getThunk answers it.
  template <class I>
  s32 interfaceOffset() const;
  void processAttacks(float seconds);
  void processBoneMovementFromVO(float) {}
  void updateGroundContact();
  void startDeathEvents();
  void endDeathEvents();
  void endDestructionEvents();

  ktArray<tMaterialZone> materialZones;
  aLifeComponent lifeComponent;
  aMeleeAttackComponent* meleeAttackComponent;
  aRangedAttackComponent* rangedAttackComponent;
  ktArrayMap<kToken, tAnimationStyleState> animationStyleStates;
  aDamageResistances damageResistances;
  aBodyComponent* bodyComponent;
  aMovementComponent movementComponent;
  aVisualsComponent visualsComponent;
  aAudioComponent* audioComponent;
  kAuralNotificationComponent auralNotificationComponent;
  aControlManager controlManager;
  kStateEngine* stateEngine;
  kVectorF3 preKnockbackDirection;
  kVectorF3 knockbackDirection;
  aScriptedAvatarController* scriptedController;
  aiAvatarController* controller;
  float fallStartHeight;
  float voPhase;
  bool voBoneActive;
  float voAmountVariance;
  float voSpeedVariance;
  ktArray<kEventWithStatus> deathEvents;
  ktArray<kEventWithStatus> destructionEvents;
  ktArrayMap<const void*, s32> collisionIgnoredObjects;
  bool groundConveyable : 1;
  bool shootRequested : 1;
  bool allowToBePushedByAvatars : 1;
  bool attackSoundPlayed : 1;
  bool initialGroundSeekDone : 1;
  bool seekGroundRequested : 1;
  bool justTeleported : 1;
};
