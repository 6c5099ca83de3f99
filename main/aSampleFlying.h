#pragma once
// The flying level's creature as the sample runs it: the game's creature, which also reports
// what it does. Once it first ticks, where it spawned and the camera it made; each second of
// level time, where it flies in the rail frame, its reticule and where its camera looks; each
// fire request, each enemy the overseer launches and each volley such an enemy fires, each hurt
// the creature takes with its health after it, each change of the rail's speed and the level's
// completion.
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/FlyingLevelSystem/aPlayerSkarrow.h"

class aFlyingLevelEnemy;

class aSampleSkarrowArchetype : public aPlayerSkarrowArchetype {
  K_DECLARE_FACTORY(aSampleSkarrowArchetype, aPlayerSkarrowArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleSkarrowArchetype);

class aSampleSkarrow : public aPlayerSkarrow {
 public:
  void tick(float seconds) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;

 private:
  // A launched enemy and the step it was on when last looked at.
  struct tWatchedEnemy {
    s32 id = -1;
    s32 step = 0;
  };

  double levelClock() const;
  void reportSpawn() const;
  void reportSecond(s32 second) const;
  void reportLaunchedEnemies(double clock);
  // The volleys each enemy fired since the last look: the fire steps it has passed.
  void reportEnemyVolleys(const aFlyingLevelEnemy& enemy, tWatchedEnemy& watched, double clock) const;

  bool m_spawnReported = false;
  s32 m_printedSecond = 0;
  s32 m_shotsReported = 0;
  float m_speedReported = -1.0f;
  bool m_completionReported = false;
  ktArray<tWatchedEnemy> m_enemiesReported;
};
