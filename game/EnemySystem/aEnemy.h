#pragma once
// The base of every ground enemy kind: an NPC with an enemy controller (engagement and attack
// tickets), the attack tunings of its kind fed to its state machine, damage and death
// bookkeeping, alarm mode, teleport and combat rush driven by level events, idle chatter,
// the Puffwick it drops, the services its state machine calls by name (timers, weighted
// random states, tickets, dizziness, a looping track, facing) and its ranged attacks.
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/MediatorSystem/kiMediatedAttacker.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/NPCSystem/aNPC.h"

class aEnemyController;
class aRangedAttackData;

class aiEnemy {
 public:
  virtual bool isMeleeEnemy() const = 0;

 protected:
  ~aiEnemy() = default;
};

class aEnemyArchetype : public aNPCArchetype {
  K_DECLARE_FACTORY(aEnemyArchetype, aNPCArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aEnemyArchetype() = default;
  ~aEnemyArchetype() override = default;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  const aDamageMask& getDamageTypeAttackEvents() const { return damageTypeAttackEvents; }
  const aDamageMask& getInstantKillDamageMask() const { return instantKillDamageMask; }
  const kToken& getProjectileDeathAnimationName() const { return projectileDeathAnimationName; }
  const kToken& getInternallyUsedDeathEvent() const { return internallyUsedDeathEvent; }
  const kToken& getDizzyEffectType() const { return dizzyEffectType; }
  const kToken& getPuffwickSpawningArchetype() const { return puffwickSpawningArchetype; }
  float getDizzyEffectOffset() const { return dizzyEffectOffset; }
  float getRangedAutoAimCosine() const { return rangedAutoAimCosine; }
  // The seven tunings in the order of ATTACK_TUNING_NAMES.
  float getAttackTuning(s32 index) const { return attackTunings[index]; }
  bool isMeleeEnemy() const { return meleeEnemy; }
  bool shouldTurnToFacePusher() const { return turnToFacePusher; }

  static constexpr s32 ATTACK_TUNING_COUNT = 7;
  // The DDF keys of the tunings, which are also the state-machine variables they feed.
  static const char* const ATTACK_TUNING_NAMES[ATTACK_TUNING_COUNT];

 protected:
  // The enemy's own keys, in order; false at the first missing one. Kinds whose avatar parts
  // come from elsewhere call it after their own base steps.
  bool readEnemyItems(const kArchetypeRecord& record, kString& error);

  aDamageMask damageTypeAttackEvents;
  aDamageMask instantKillDamageMask;
  kToken projectileDeathAnimationName;
  kToken internallyUsedDeathEvent;
  kToken dizzyEffectType;
  kToken puffwickSpawningArchetype;
  float dizzyEffectOffset = 0.0f;
  float rangedAutoAimCosine = 0.0f;
  float attackTunings[ATTACK_TUNING_COUNT] = {};
  bool meleeEnemy = false;
  bool turnToFacePusher = false;
};

class aEnemy : public aNPC, public aiEnemy, public kiMediatedAttacker {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken ATTACKED_EVENT;
  static const kToken ALARM_MODE_CHANGED_EVENT;
  static const kToken COMBAT_RUSH_CHANGED_EVENT;
  static const kToken REACHED_END_OF_PATH_EVENT;

  aEnemy() = default;
  ~aEnemy() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float seconds) override;
  void onFinalizeTransform(const kTransform& transform) override { aNPC::onFinalizeTransform(transform); }
  void onActivate() override;
  void onDeactivate() override { aNPC::onDeactivate(); }
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionAdvance() override { aNPC::onLevelProgressionAdvance(); }
  void feedValuesIntoStateEngine(float seconds) override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  void onPush(kGameObject* pusher) override;
  bool createController(const kGameObjectRecord& record, kString& error) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void sufferDeath(s32 deathMask) override;
  void performRangedAttack() override;
  void onDeath() override;

  // ---- interfaces -----------------------------------------------------------------------
  bool isMeleeEnemy() const override;
  void giveAttackTicket() override;
  void revokeAttackTicket() override;

  // ---- the enemy's own operations ---------------------------------------------------------
  virtual void performRangedObjectAttack(const aRangedAttackData* attack, const kTransform& launch);
  virtual void performRangedAreaAttack(const aRangedAttackData* attack, const kTransform& launch);
  // Put back inside its movement constraint by the avatar layer.
  void onTransformRepositionedInsideConstraints() override;

  // Restores the enemy's own state; a partial reset keeps the teleported flag.
  void reset(bool partial);
  void setInAlarmMode(bool on);
  void teleportFromEvent();
  void startCombatRush();
  void endCombatRush();

  // ---- voice hooks: the character's voice-over streams -----------------------------------------
  virtual void playSightedAlertStream() { aNPC::playSightedAlertStream(); }
  virtual void playIdleStream() { aNPC::playIdleStream(); }
  virtual void playCombatIdleStream() { aNPC::playCombatIdleStream(); }

  // ---- level events --------------------------------------------------------------------------
  void event_alarmStart(s32 instigatorId, s32 runningCount);
  void event_alarmEnd(s32 instigatorId, s32 runningCount);
  void event_teleportStart(s32, s32) { teleportFromEvent(); }
  void event_rushStart(s32, s32) { startCombatRush(); }

  // ---- handlers called by name ----------------------------------------------------------------
  void se_startLoopingSound(const kToken& cue, float fadeSeconds);
  void se_stopLoopingSound(float fadeSeconds);
  void se_startTimer(const kToken& timer, float seconds);
  void se_resetTimer(const kToken& timer);
  void se_registerRandomState(const kToken& state, float weight);
  void se_finalizeRandomState(const kToken& variable);
  void se_endCombatRush() { endCombatRush(); }
  void se_enableOneHitKill(bool on) { oneHitKillEnabled = on; }
  void se_requestAttackTicket(bool request);
  void se_returnAttackTicket();
  void se_startDizzyVO();
  void se_stopDizzyVO() { dizzyVoiceActive = false; }
  void se_startDizzyEffect();
  void se_stopDizzyEffect();
  void se_allowRandomiseFacingOnConstrained(bool on) { allowRandomFacingWhenConstrained = on; }
  void controller_reachedEndOfPath();
  void death_projectileHitHandler(float);
  void bc_otherSphereHit(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage, s32 bodyPartIndex,
                         bool notVulnerable);
  void bc_enemyHit(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage, s32 bodyPartIndex,
                   bool notVulnerable);

  // ---- accessors ------------------------------------------------------------------------------
  const aEnemyArchetype* getArchetype() const;
  aEnemyController* getEnemyController() const { return enemyController; }
  const ktArrayMap<kToken, float>& getNamedTimers() const { return namedTimers; }
  const ktArrayMap<kToken, float>& getRandomStates() const { return randomStates; }
  float getRandomStateTotal() const { return randomStateTotal; }
  float getIdleChatTimer() const { return idleChatTimer; }
  s32 getDizzyEffectObject() const { return dizzyEffectObject; }
  const kToken& getPuffwickCollectibleId() const { return puffwickCollectibleId; }
  const kVectorF3& getTeleportPosition() const { return teleportPosition; }
  bool isTeleported() const { return teleported; }
  bool isInAlarmMode() const { return inAlarmMode; }
  bool isCombatRushFinished() const { return combatRushFinished; }
  bool isDoingCombatRush() const { return doingCombatRush; }
  bool isOneHitKillEnabled() const { return oneHitKillEnabled; }
  bool isPuffwickPending() const { return puffwickPending; }
  bool isDizzyVoiceActive() const { return dizzyVoiceActive; }
  bool isRandomFacingWhenConstrainedAllowed() const { return allowRandomFacingWhenConstrained; }

 protected:
  // getThunk of a kind that answers one interface of its own besides the enemy's.
  template <class I, class Kind>
  static s32 thunkWithInterface(const Kind& kind, const char* name, const char* interfaceName) {
    const s32 found = kind.aEnemy::getThunk(name);
    if (found >= 0 || name == nullptr || kToken(name) != kToken(interfaceName)) return found;
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(&kind)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(&kind)));
  }
  // Hands a made controller to the NPC layer after initialising it; kinds with their own
  // enemy controller class use it from their createController.
  bool installController(aEnemyController* made, const kGameObjectRecord& record, kString& error);
  void armIdleChatTimer();
  void startLevelEvent(const kToken& name, s32 a, s32 b);
  void startLevelEvent(const kToken& name, s32 a, s32 b, s32 c);
  void setEngineVariable(const kToken& name, bool value);
  void setEngineEvent(const kToken& name);
  kTransform launchTransform() const;
  // The game object behind a collision listener, or null when it belongs to none.
  static kGameObject* listenerObject(kABCCollisionListener* listener);
  // The bone's model-space transform, the identity when the model has no such bone.
  virtual kTransform getModelSpaceBone(const kToken& bone) const;
  // The bone's position in the world: under the enemy's rotation and scale.
  kVectorF3 getWorldBonePosition(const kToken& bone) const;
  // Whether the player has collected this enemy's Puffwick.
  bool puffwickCollected() const;

  ktArrayMap<kToken, float> namedTimers;
  ktArrayMap<kToken, float> randomStates;
  kToken alarmEvent;
  kToken combatRushEvent;
  kToken combatRushPath;
  kToken teleportEvent;
  kToken puffwickCollectibleId;
  kVectorF3 teleportPosition;
  float idleChatTimer = 0.0f;
  float randomStateTotal = 0.0f;
  s32 dizzyEffectObject = -1;
  aEnemyController* enemyController = nullptr;
  bool teleported : 1 = false;
  bool inAlarmMode : 1 = false;
  bool combatRushFinished : 1 = false;
  bool doingCombatRush : 1 = false;
  bool oneHitKillEnabled : 1 = false;
  bool puffwickPending : 1 = false;
  bool spawnsPuffwickOnDeath : 1 = false;
  bool dizzyVoiceActive : 1 = false;
  bool allowRandomFacingWhenConstrained : 1 = false;
};

K_DECLARE_REGISTER_FACTORY(aEnemyArchetype);
