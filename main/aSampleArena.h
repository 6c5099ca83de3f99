#pragma once
// The sample arena's enemy kinds: each kind as the game has it, reporting what it does (its
// state machine's states, the variables its kind sets, clones made and lost, teleports,
// volleys, its companion prop's animations and visibility, the Plodey carried, thrown and
// exploding, revivals, the boss's stages, bones, driving and bombs, hits and deaths) until the
// game has looks and sounds of its own for them.
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/EnemySystem/aFrogs.h"
#include "game/EnemySystem/aGrakmor.h"
#include "game/EnemySystem/aPiranhaPlant.h"
#include "game/EnemySystem/aPlodey.h"
#include "game/EnemySystem/aQuack.h"
#include "game/EnemySystem/aSandworm.h"
#include "game/EnemySystem/aShinobis.h"
#include "game/EnemySystem/aShooter.h"
#include "game/EnemySystem/aWitchDoctor.h"
#include "game/LazyEyeSystem/aAlarmLazyEye.h"
#include "game/NPCSystem/aCivilian.h"
#include "game/ProjectileSystem/aProjectile.h"

class kGameCameraManager;
class kiGameCamera;

// What the printing kinds share, whatever their kind.
class aSampleArenaReport {
 public:
  // The state machine's state, when it changed.
  void reportState(const aNPC& npc);
  // A bool variable of the state machine, when it changed; unless told the first value too, a
  // variable starts out as false.
  void reportVariable(const aNPC& npc, const char* variable, bool tellFirst = true);
  // The clones of a quack by name, when the list changed.
  void reportClones(const aQuack& quack);
  // The companion prop's visibility, when it changed.
  void reportProp(const aEnemy& enemy, const aCompanionProp& prop, const char* what);

 private:
  ktArray<kToken> m_variables;
  ktArray<s32> m_values;
  kToken m_state;
  kString m_clones = kString("?");
  s32 m_propShown = -1;
  // The boss's stage, bones and driving, and the Plodey's count-down and explosion, as last told.
  s32 m_stage = 0;
  s32 m_bones = -1;
  s32 m_driving = -1;
  s32 m_countingDown = 0;
  s32 m_exploded = 0;

  friend class aSampleArenaFight;
};

// What the Plodey and the boss report beyond the shared lines.
class aSampleArenaFight {
 public:
  static void reportPlodey(aSampleArenaReport& report, const aPlodey& plodey);
  static void reportBoss(aSampleArenaReport& report, const aGrakmor& boss, float health);
  // The bomb's kind, the launch bone it left from (the one nearest its launch point; the bones'
  // places in the world given in aGrakmor::LAUNCH_BONES' order) and its speed.
  static void reportBomb(const aGrakmor& boss, const aRangedAttackData& attack, const kTransform& launch,
                         const kVectorF3 (&bones)[3]);
};

template <class Kind>
class tSampleArenaEnemy : public Kind {
 public:
  void onActivate() override;
  void tick(float seconds) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void onDeath() override;
  void doTeleport(const kTransform& transform) override;
  void performRangedObjectAttack(const aRangedAttackData* attack, const kTransform& launch) override;
  void onAnimationStart(const kToken& animation);
  void onAnimationEnd(const kToken& animation);

 private:
  aSampleArenaReport m_report;
};

// The Plodey also tells who picks it up and how it is thrown.
class aSampleArenaPlodey : public tSampleArenaEnemy<aPlodey> {
 public:
  void handleBeingPickedUp(aiThrowableObjectHandler& holder) override;
  void handleBeingThrown(s32 throwerId, const kVectorF3& velocity) override;
};

template <class KindArchetype, class Kind, class Printing = tSampleArenaEnemy<Kind>>
class tSampleArenaArchetype : public KindArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<tSampleArenaArchetype>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return this->template instantiateAvatar<Printing>(record, error);
  }
};

// The civilian by the pen: its states, whether it may beckon, its encounters' starts and ends
// and the hits it takes (which never lower its health).
class aSampleArenaCivilian : public aCivilian {
 public:
  void tick(float seconds) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void onEncounterStart() override;
  void onEncounterEnd() override;

 private:
  aSampleArenaReport m_report;
};

// A lazy eye of the arena: its state when it changes (searching, attacking, sleeping) and the
// first tick of each run of ticks on which its beam hits something (the beam its state at the
// hit casts).
template <class Kind>
class tSampleArenaEye : public Kind {
 public:
  void tick(float seconds) override;
  void targetHit(const kCollisionInstance& instance) override;

 private:
  s32 m_shownState = -1;
  s32 m_hitState = -1;
  bool m_hitThisTick = false;
  bool m_hitLastTick = false;
};

template <class KindArchetype, class Kind>
class tSampleArenaEyeArchetype : public KindArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<tSampleArenaEyeArchetype>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return this->template makeEye<tSampleArenaEye<Kind>>(record, error);
  }
};

// The boss's bomb: it tells when its life runs out or the boss detonates it.
class aSampleArenaBomb : public aProjectile {
 public:
  void doProjectileTimeOut() override;
};

class aSampleArenaBombArchetype : public aProjectileArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<aSampleArenaBombArchetype>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return makeProjectile<aSampleArenaBomb>(record, error);
  }
};

// The arena's camera report: the view's switches, the gate's fly-through (its start and end,
// the players' control taken and given back with the hero where it stood, the camera's pose
// each second) and the rail camera's place along the far wall each second it is shown.
class aSampleArenaCameraWatch : public kGameObject {
 public:
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float seconds) override;

 private:
  void reportView(const kGameCameraManager& cameras, float seconds);
  void reportFlyThrough(float seconds);
  void reportControl();

  kToken m_zoneName;
  const kiGameCamera* m_shown = nullptr;
  bool m_flying = false;
  s32 m_controlOff = -1;
  float m_flyClock = 0.0f;
  float m_railClock = 0.0f;
};

class aSampleArenaCameraWatchArchetype : public kGameObjectArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<aSampleArenaCameraWatchArchetype>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

// The arena's floor: the sample's floor built in code, made in the level's world once the arena's
// objects exist, so that the ground its floor collision box holds up is drawn and lit.
class aSampleArenaFloor : public kGameObject {
 public:
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
};

class aSampleArenaFloorArchetype : public kGameObjectArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<aSampleArenaFloorArchetype>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

// Registers the arena's kinds: "aSampleFrogsArchetype" and the like, the boss's bomb, the camera
// report and the floor.
void registerSampleArenaKinds();
