#pragma once
// The sample's practice dummy: the smallest character kind, acting through the character's
// handler table. Its controller is its timer: every SWING_PERIOD seconds it asks, through its
// command structure, for the state-machine event SWING and the variable "swings" set to its
// count, and the machine swings the dummy's strike. PUNCH_DELAY seconds after every
// HIT_EVERY_SWINGS-th swing a sparring partner's punch lands on it as a "message_hit" would
// from an attacker. The dummy reports its activation with its body parts, health and attacks,
// what its control manager applied, each hit with the damage that counted, its death and its
// return through a reset, its state changes and the animations its machine plays. It fires
// only where the player can see it, so no bolt comes from out of the picture.
#include "game/AvatarSystem/aAvatar.h"
#include "game/AvatarSystem/aAvatarArchetype.h"
#include "game/AvatarSystem/aAvatarController.h"

class kFrustum;

class aSamplePracticeDummyController : public aAvatarControllerBase {
 public:
  static constexpr float SWING_PERIOD = 1.0f;
  static constexpr s32 HIT_EVERY_SWINGS = 2;
  static constexpr float PUNCH_DELAY = 0.5f;
  static constexpr float PUNCH_DAMAGE = 40.0f;
  static const kToken PUNCH_DAMAGE_TYPE;
  static const kToken EVENT_SWING;
  static const kToken VARIABLE_SWINGS;

  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override;
  void processResetMessage(bool partial, aControllerCommandStructure& commands) override;
  // True in the tick whose structure carried a swing, and in the tick the partner's punch lands.
  bool swungThisTick() const { return m_swungThisTick; }
  bool punchedThisTick() const { return m_punchedThisTick; }
  s32 getSwings() const { return m_swings; }

 private:
  float m_clock = 0.0f;
  s32 m_swings = 0;
  bool m_swungThisTick = false;
  bool m_punchDue = false;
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
  // Where its bolts leave from: this far above its feet.
  static constexpr float MUZZLE_HEIGHT = 1.0f;

  // Fires the current ranged attack at the level's player (its state machine asks), but only
  // while the muzzle is in the view the player sees; else it holds its fire and says so.
  void performRangedAttack() override;
  // Whether a dummy standing at feet may fire into the view: its muzzle must lie inside it.
  static bool mayFireInto(const kFrustum& view, const kVectorF3& feet);
  // The statistics' level events of the shots, reported as they start.
  void event_shotCreated(s32 instigator, s32 running, s32 creator, s32 none);
  void event_shotMissed(s32 instigator, s32 running, s32 creator, s32 none);
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void sufferDeath(s32 deathMask) override;
  void doProcessResetMessage(bool partial) override;
  // Reports each animation its state machine plays.
  void playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) override;
  // The death-callback messages the dummy's data names: each picks the death animation.
  void message_toppled(float damage);
  void message_fallen(float damage);

 private:
  bool inPlayersView() const;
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
