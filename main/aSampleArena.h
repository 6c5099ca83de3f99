#pragma once
// The sample arena's enemy kinds: each kind as the game has it, reporting what it does (its
// state machine's states, the variables its kind sets, clones made and lost, teleports,
// volleys, its companion prop's animations and visibility, hits and deaths) until the game
// has looks and sounds of its own for them.
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/EnemySystem/aFrogs.h"
#include "game/EnemySystem/aPiranhaPlant.h"
#include "game/EnemySystem/aQuack.h"
#include "game/EnemySystem/aSandworm.h"
#include "game/EnemySystem/aShinobis.h"
#include "game/EnemySystem/aShooter.h"

// What the printing kinds share, whatever their kind.
class aSampleArenaReport {
 public:
  // The state machine's state, when it changed.
  void reportState(const aEnemy& enemy);
  // A bool variable of the state machine, when it changed.
  void reportVariable(const aEnemy& enemy, const char* variable);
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

template <class KindArchetype, class Kind>
class tSampleArenaArchetype : public KindArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<tSampleArenaArchetype>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return this->template instantiateAvatar<tSampleArenaEnemy<Kind>>(record, error);
  }
};

// Registers the arena's kinds: "aSampleFrogsArchetype" and the like.
void registerSampleArenaKinds();
