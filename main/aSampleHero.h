#pragma once
// The sample's standard hero: steered from the second remote, so that it walks its own corner
// of the sample level while the sample player keeps the first. It reports what its state
// machine does and what the hero's tick changes: the cameras it made, the gear it carries, its
// drive while it runs, the slam-attack height flag, each new pit-return point and the fade.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/HeroSystem/aStandardHeroArchetype.h"

class aSampleHero : public aStandardHero {
 public:
  // Remote 2: the sample player keeps remote 1.
  static constexpr s32 CONTROLLER_PORT = 1;

  aSampleHero() = default;

  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void onActivate() override;
  void tick(float dt) override;

 private:
  void reportChanges(float dt);

  kToken m_stateName;
  kToken m_driveEntry;
  float m_driveClock = 0.0f;
  bool m_tooCloseReported = false;
  kVectorF3 m_pitReturnReported;
  s32 m_alphaReported = -1;
};

// The hero kind of the sample: the standard hero's items, making sample heroes.
class aSampleHeroArchetype : public aStandardHeroArchetype {
  K_DECLARE_FACTORY(aSampleHeroArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleHeroArchetype);
