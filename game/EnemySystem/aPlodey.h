#pragma once
// The exploding throwable enemy. Once its state machine starts the count-down it blinks and
// asks to explode when the time is up; being thrown into certain objects, touching something
// while it flies, a hit of certain damage types or death ask too. The explosion (an object of
// the kind's data spawned at its centre) happens once until a full reset: the enemy dies,
// stops flying, is let go of and hides. An explode-on-impact sphere follows it.
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/EnemySystem/aThrowableEnemy.h"

class kCollisionInstance;
class kCollisionSphere;

class aPlodeyArchetype : public aThrowableEnemyArchetype {
  K_DECLARE_FACTORY(aPlodeyArchetype, aThrowableEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  ~aPlodeyArchetype() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  float getExplodeCountDownTime() const { return explodeCountDownTime; }
  float getWanderTime() const { return wanderTime; }
  const kObjectMask& getExplodeOnImpactWithObjectMasks() const { return explodeOnImpactWithObjectMasks; }
  const kObjectMask& getDontExplodeOnImpactWithObjectMasks() const { return dontExplodeOnImpactWithObjectMasks; }
  const aDamageMask& getDamageMaskThatTriggersExplosion() const { return damageMaskThatTriggersExplosion; }
  const kToken& getExplosionEffectToSpawn() const { return explosionEffectToSpawn; }
  kCollisionSphere* getExplodeOnImpactCollisionElement() const { return explodeOnImpactCollisionElement; }
  const kVectorF3& getExplodeOnImpactCollisionOffset() const { return explodeOnImpactCollisionOffset; }

 protected:
  // The Plodey's keys in order, after the throwable ones; false at the first missing one.
  bool readPlodeyItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error);

  float explodeCountDownTime = 1.0f;
  float wanderTime = 1.0f;
  kObjectMask explodeOnImpactWithObjectMasks;
  kObjectMask dontExplodeOnImpactWithObjectMasks;
  aDamageMask damageMaskThatTriggersExplosion;
  kToken explosionEffectToSpawn;
  kCollisionSphere* explodeOnImpactCollisionElement = nullptr;
  kVectorF3 explodeOnImpactCollisionOffset;
};

class aPlodey : public aThrowableEnemy {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken CAN_DO_ATTACK_EXPLODE;
  static const kToken START_ATTACK_EXPLODE_TIMER;
  static const kToken WANDER_TIME;
  static const kToken THROWN_EVENT;
  // The alpha of the faint tenths of the blink.
  static constexpr u8 BLINK_ALPHA = 77;

  aPlodey() = default;
  ~aPlodey() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float seconds) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override;
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;

  void handleBeingPickedUp(aiThrowableObjectHandler& holder) override;
  void handleBeingThrown(s32 throwerId, const kVectorF3& velocity) override;
  void handleProjectileImpact(const kCollisionInstance& instance, const kVectorF3& point,
                              const kVectorF3& normal) override;

  void se_startExplosionCountDown();
  void se_performExplosionAttack();
  void bc_plodeyHit(s32 attackerId, s32 damageMask, const kVectorF3& direction, float damage, s32 bodyPart,
                    bool notVulnerable);
  // Dies, leaves its explosion, stops flying, is let go of and hides; once until a full reset.
  void explode();

  // The alpha of the blink with the seconds left.
  static u8 blinkAlpha(float secondsLeft);

  float getExplodeCountDown() const { return explodeCountDown; }
  bool isCountingDown() const { return countingDown; }
  bool hasExploded() const { return exploded; }
  kCollisionInstance* getExplodeOnImpactInstance() const { return explodeOnImpactInstance; }
  const aPlodeyArchetype* getPlodeyArchetype() const;

 private:
  kTransform spherePlacement(const kTransform& transform) const;
  void destroyIfSpawned();

  kCollisionInstance* explodeOnImpactInstance = nullptr;
  float explodeCountDown = 0.0f;
  bool countingDown = false;
  bool exploded = false;
};

K_DECLARE_REGISTER_FACTORY(aPlodeyArchetype);
