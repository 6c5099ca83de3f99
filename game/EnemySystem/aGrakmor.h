#pragma once
// The boss: a three-stage fight chosen by its remaining health, contact damage through its
// attack bones against the hero it is engaged with, volleys of bombs from three launch bones
// (a weighted random bone and bomb kind per bomb, the volley's interval jittered), a driving
// and an idle engine loop, level events its state machine fires and a trap event it hears.
#include "game/EnemySystem/aEnemy.h"
#include "game/EnemySystem/aRandomizer.h"

class aGrakmorArchetype : public aEnemyArchetype {
  K_DECLARE_FACTORY(aGrakmorArchetype, aEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  ~aGrakmorArchetype() override { defaultAttackBones.clear(); }
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  const ktArray<kToken>& getDefaultAttackBones() const { return defaultAttackBones; }
  const aDamageMask& getAttackBoneDamageMask() const { return attackBoneDamageMask; }
  float getAttackBoneDamage() const { return attackBoneDamage; }
  float getSecondStageHealth() const { return secondStageHealth; }
  float getThirdStageHealth() const { return thirdStageHealth; }

 protected:
  // The boss's keys in order, after the enemy's; false at the first missing one.
  bool readGrakmorItems(const kArchetypeRecord& record, kString& error);

  ktArray<kToken> defaultAttackBones;
  aDamageMask attackBoneDamageMask;
  float attackBoneDamage = 0.0f;
  float secondStageHealth = 0.0f;
  float thirdStageHealth = 0.0f;
};

class aGrakmor : public aEnemy {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken CURRENT_STAGE;
  static const kToken IN_STAGE_TRANSITION;
  static const kToken TRAP_SPRUNG;
  static const kToken IDLE_LOOP;
  static const kToken DRIVE_LOOP;
  static const kToken LAST_EVENT;
  static const kToken LAUNCH_BONES[3];
  // A volley whose bombs come closer together than this is cancelled.
  static constexpr float MINIMUM_BOMB_INTERVAL = 0.1f;

  aGrakmor() = default;
  ~aGrakmor() override = default;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float seconds) override;
  void onActivate() override;
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;

  // Moves to the stage the health calls for; the state machine hears only of a change.
  void updateBattleStageData();
  // One step of the running volley: at most one bomb a tick.
  void updateBombFiring(float seconds);

  void event_trapSprung(s32, s32);
  void se_enableAttackBones(bool on) { attackBonesEnabled = on; }
  void se_addBombType(const kToken& name, float weight);
  void se_fireBombs(s32 count, float interval);
  void se_stopBombs();
  void se_detonateBombs();
  void se_fireEvent(const kToken& name);
  void se_setDriving(bool driving);

  s32 getCurrentStage() const { return currentStage; }
  s32 getBombsToFire() const { return bombsToFire; }
  float getBombInterval() const { return bombInterval; }
  float getBombTimer() const { return bombTimer; }
  bool areAttackBonesEnabled() const { return attackBonesEnabled; }
  bool isDriving() const { return driving; }
  const aRandomizer& getLaunchBoneRandomizer() const { return launchBoneRandomizer; }
  const aRandomizer& getBombTypeRandomizer() const { return bombTypeRandomizer; }
  const aGrakmorArchetype* getGrakmorArchetype() const;

 protected:
  // Sends the bomb on its way; kinds of other attack types leave nothing.
  void launchBomb(const aRangedAttackData& attack, const kTransform& launch);
  // Restores the fight's own state (initialisation and resets alike).
  void restart();

  aRandomizer launchBoneRandomizer;
  aRandomizer bombTypeRandomizer;
  float bombInterval = 0.0f;
  float bombTimer = 0.0f;
  s32 currentStage = 0;
  s32 bombsToFire = 0;
  bool attackBonesEnabled = false;
  bool driving = false;
};

K_DECLARE_REGISTER_FACTORY(aGrakmorArchetype);
