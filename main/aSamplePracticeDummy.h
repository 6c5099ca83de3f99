#pragma once
// The sample's practice dummy: the smallest character kind. Its controller stands in for a
// sparring partner: every PUNCH_PERIOD seconds it asks, through its command structure, for
// the state-machine event PUNCHED and the variable "hits" set to its count of punches, and
// the partner's punch lands as a hit through the dummy's body. The dummy reports its
// activation with its body parts, health and attacks, what its control manager applied, each
// hit with the damage that counted, its death and its state changes.
#include "game/AvatarSystem/aAvatar.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/AvatarSystem/aAvatarController.h"

class aSamplePracticeDummyController : public aAvatarControllerBase {
 public:
  static constexpr float PUNCH_PERIOD = 1.0f;
  static constexpr float PUNCH_DAMAGE = 30.0f;
  static const kToken PUNCH_DAMAGE_TYPE;
  static const kToken EVENT_PUNCHED;
  static const kToken VARIABLE_HITS;

  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;
  void processResetMessage(bool partial, aControllerCommandStructure& commands) override;
  // True in the tick whose structure carried a punch.
  bool punchedThisTick() const { return m_punchedThisTick; }
  s32 getHits() const { return m_hits; }

 private:
  float m_clock = 0.0f;
  s32 m_hits = 0;
  bool m_punchedThisTick = false;
};

class aSamplePracticeDummy : public aAvatar {
 public:
  aSamplePracticeDummy() = default;
  ~aSamplePracticeDummy() override;

  bool createController(const kGameObjectRecord& record, kString& error) override;
  void onActivate() override;
  void tick(float seconds) override;
  // Runs right after the control manager applied the controller's structure.
  void feedValuesIntoStateEngine(float seconds) override;
  // Fires the current ranged attack at the level's player (its state machine asks).
  void performRangedAttack() override;
  // The statistics' level events of the shots, reported as they start.
  void event_shotCreated(s32 instigator, s32 running, s32 creator, s32 none);
  void event_shotMissed(s32 instigator, s32 running, s32 creator, s32 none);
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void sufferDeath(s32 deathMask) override;
  // The death-callback messages the dummy's data names.
  void message_toppled(float damage);
  void message_fallen(float damage);

 private:
  void reportDeath(bool wasDead, const aDamageMask& mask);
  void reportStateChange();
  void reportBody();
  void reportAttacks();

  aSamplePracticeDummyController* m_pController = nullptr;
  kToken m_stateName;
};

class aSamplePracticeDummyArchetype : public aAvatarArchetype {
  K_DECLARE_FACTORY(aSamplePracticeDummyArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<aSamplePracticeDummy>(record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aSamplePracticeDummyArchetype);
