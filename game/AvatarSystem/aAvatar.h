#pragma once
// The base of every character: a game object that owns its life, movement, visuals, aural
// and control components, borrows its body, attack and audio components and its state
// machine from their systems, builds them in a fixed order, resets them together (partly on
// activation and scripted sequences, fully on back-tracks, respawns and "se_reset") and
// ticks them in a fixed order every frame. A concrete character class makes its own
// controller; a plain aAvatar never finishes initialising.
#include "engine/core/Foundation/kTokenPath.h"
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
class aRangedAttackData;
class aScriptedAvatarController;
class aiAvatarController;
class kStateEngine;
class kAnimatedModel;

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
  static const kToken FUNCNAME_PERFORM_RANGED_ATTACK;
  static const kToken FUNCNAME_DEATH_DEFAULT_HANDLER;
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
  void onAttachmentMovement(const kTransform& previous, const kTransform& current) override;
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;

  // ---- interfaces -----------------------------------------------------------------------
  void playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) override;
  void onGroundObjectChange(kABCCollisionListener* ground) override;
  void onGroundContactStatusChange(bool) override {}
  void getBodyPartName(const kCollisionInstance* instance, kToken& name) const override;
  void getSenseTargetPoints(ktArray<kVectorF3>& points) const override;
  bool canBeGroundConveyed() const override { return groundConveyable; }
  void convey(const kVectorF3& displacement) override { wasConveyed(displacement); }
  void enterMaterialZone(const kToken& material, const float& priority) override;
  void exitMaterialZone(const kToken& material, const float& priority) override;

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
  // Lets a character kind change this tick's impulse before it is applied.
  virtual void onMovement(kVectorF3&) {}
  virtual void doTeleport(const kTransform& transform);
  virtual void handleChangeFacingOnKnockBack();
  virtual void setAlpha(u8 alpha);
  virtual void setVisible(bool visible);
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
  // Voice-over lines of the kind's streams: one numbered file at random, or silence by chance.
  void playIdleStream();
  void playCombatIdleStream();
  void playSightedAlertStream();
  // Plays "VO/<language>/<base>_NN" when chance beats a draw; a base without items stays silent.
  void playVOStream(const kTokenPath& base, float chance, float priority, s32 items);
  // One step of the voice bone's swing (voice-over playing or not): the bone's offset.
  kTransform advanceVOBoneMotion(float seconds, bool voPlaying);
  // The offset on the model's named bone; false without a model, or for a bone it lacks or
  // that lies beyond the model's 128 offset bits.
  static bool applyVOBoneOffset(kAnimatedModel* model, const kToken& bone, const kTransform& offset);
  float getVOPhase() const { return voPhase; }
  bool isVOBoneActive() const { return voBoneActive; }
  float getVOAmountVariance() const { return voAmountVariance; }
  float getVOSpeedVariance() const { return voSpeedVariance; }
  // The character's own ranged attack, asked for by shoot; nothing in a plain character.
  virtual void performRangedAttack() {}
  // Creates the named projectile at the launch transform (its aim corrected toward the target
  // within the tolerance), fires it, names its creator and reports the shot.
  virtual void fireProjectile(const kTransform& launch, const kToken& archetypeName, s32 creatorId,
                              const kVectorF3& aimTarget, float aimTolerance);
  // The same for the attack's projectile, fired with the attack's values.
  virtual void fireProjectile(const kTransform& launch, const aRangedAttackData* attack, s32 creatorId,
                              const kVectorF3& aimTarget, float aimTolerance);
  // The launch rotation pitched toward the target within the launch frame's vertical plane,
  // when the turn's cosine is above the tolerance; the launch rotation otherwise.
  static kQuatF4 correctAim(const kTransform& launch, const kVectorF3& aimTarget, float aimTolerance);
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
  virtual void shoot() { shootRequested = true; }
  void message_playAnimation(const kToken& name, float speed);
  void message_teleport(const kVectorF3& position, const kVectorF3& facing);
  void message_respawn(const kVectorF3& position, const kVectorF3& facing);
  void message_broadcast(const kToken& name);
  void message_slideBack(float durationFactor, float speedScale, const kVectorF3& direction);

  // ---- state-machine actions and other handlers of the table ----------------------------------
  void se_spawnEffect(const kToken& archetype, const kToken& position, bool following);
  void se_shakeCamera(float lifetime, float strength);
  void se_setKnockbackDirection();
  void se_resetPreKnockbackDirection();
  void se_stopSlideBack();
  void se_attachAttachment(const kToken& archetype, const kToken& name);
  void se_detachAttachment(const kToken& name);
  void se_reset();
  void se_bodyPartIgnoresAttacks(const kToken& part, bool ignore);
  void se_clearDamageEffects();
  void se_startInvincibility(const kToken& timer);
  void se_startTimedInvincibility(const kToken& timer, float seconds);
  void se_extendTimedInvincibility(const kToken& timer, float seconds);
  void se_stopInvincibility(const kToken& timer);
  void se_startMeleeAttacking(const kToken& attack);
  void se_stopMeleeAttacking();
  // The state machine's ranged attack: the named attack becomes current and a shot is asked
  // for, unless one is already pending (then nothing changes).
  void se_performRangedAttack(const kToken& attack);
  void se_allowToBePushedByAvatars(bool allow);
  void se_setRandomFloat(const kToken& variable, float a, float b);
  void se_setRandomInt(const kToken& variable, s32 a, s32 b);
  void se_fireInstantAuralNotification(float radius, const kToken& type);
  void se_fireTimedAuralNotification(float duration, float radius, const kToken& type);
  void se_startAuralNotification(const kToken& name, float radius, const kToken& type);
  void se_setAuralNotificationEnabled(const kToken& name, bool enabled);
  void se_setAuralNotificationRadius(const kToken& name, float radius);
  void se_setAuralNotificationType(const kToken& name, const kToken& type);
  void se_stopAuralNotification(const kToken& name);
  void se_setDamageResistance(const kToken& damageType, float ratio);
  void se_resetDamageResistance(const kToken& damageType);
  void se_isDead();
  void se_setCollisionActive(bool active);
  void se_setAllowToBePushedByAvatars(bool allow);
  void se_resetFallingHeight();
  void se_clearDestinationDirection();
  void se_playEffortSound();
  void se_setAnimation(const kToken& style);
  void se_setRandomAnimation(const kToken& style);
  void se_setSequentialAnimation(const kToken& style);
  void se_setDeathAnimation();
  void se_seekAndPlaceOnGround();
  // A death callback the kind's data may name: the default death animation.
  void death_defaultHandler(float damage);
  kAuralNotificationComponent& getAuralNotificationComponent() { return auralNotificationComponent; }
  const kVectorF3& getPreKnockbackDirection() const { return preKnockbackDirection; }

  // ---- movement, surfaces and held objects ----------------------------------------------------
  // Counted: nested pick-ups of one object need as many removals.
  void addGameObjectCollisionIgnorance(const kGameObject& object);
  void removeGameObjectCollisionIgnorance(const kGameObject& object);
  bool isCollisionIgnored(const kGameObject& object) const { return collisionIgnoredObjects.exists(&object); }
  void setHighestMaterial();
  // Points the footstep and body-fall sound tags at the material's cues (the defaults for none).
  void setImpactCues(const kToken& material);
  void setHeightSynch(bool synch);
  void setCollisionActivated(bool activated);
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
  const ktArray<tMaterialZone>& getMaterialZones() const { return materialZones; }
  const ktArray<kEventWithStatus>& getDeathEvents() const { return deathEvents; }
  const ktArray<kEventWithStatus>& getDestructionEvents() const { return destructionEvents; }
  bool hasContactWithGround() const { return groundConveyable; }
  bool isInitialGroundSeekDone() const { return initialGroundSeekDone; }
  bool isShootRequested() const { return shootRequested; }
  bool isSeekGroundRequested() const { return seekGroundRequested; }
  bool canBePushedByAvatars() const { return allowToBePushedByAvatars; }
  const kVectorF3& getKnockbackDirection() const { return knockbackDirection; }
  float getFallStartHeight() const { return fallStartHeight; }
  const aAvatarArchetype* getAvatarArchetype() const;

 protected:
  // The offset of interface I from the kGameObject part, as getThunk answers it.
  template <class I>
  s32 interfaceOffset() const;
  void processAttacks(float seconds);
  // The fixed handler table, registered afresh at every activation.
  void registerAvatarHandlers();
  // The style's name with the variant number (Idle with 2 gives Idle2).
  static kToken animationStyleName(const kToken& style, s32 variant);
  // Bobs the kind's voice bone while a voice-over line plays, then lets it finish its swing.
  void processBoneMovementFromVO(float seconds);
  void updateGroundContact();
  void startDeathEvents();
  void endDeathEvents();
  void startDestructionEvents();
  void endDestructionEvents();
  // Creates, fires (the message and its arguments) and reports one projectile.
  void launchProjectile(const kTransform& launch, const kToken& archetypeName, s32 creatorId, const kVectorF3& aimTarget,
                        float aimTolerance, const kToken& message, const kMessageVariantArray& arguments);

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
