#pragma once
// The sample's standard hero, the player of the hero level: the player manager makes it at the
// level's start checkpoint and hands it its controller. It reports what its state machine does
// and what the hero's tick changes: the cameras it made, the gear it carries, the controller
// it is given, its drive while it runs, the slam-attack height flag, each new pit-return point
// and the fade.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "game/HeroSystem/aStandardHero.h"
#include "game/HeroSystem/aStandardHeroArchetype.h"

class aiController;

class aSampleHero : public aStandardHero {
 public:
  aSampleHero() = default;

  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void onActivate() override;
  void assignController(aiController* controller) override;
  void tick(float dt) override;
  void doMovement(float dt) override;

 private:
  void reportChanges(float dt);
  // The traversal (main/aSampleHeroTraversal.cpp): the jump's rise and what it reports.
  void driveJumpRise(float dt);
  void reportTraversal();
  // The ride and the vine (main/aSampleHeroVine.cpp): what the hero is carried by.
  void reportRideAndVine(float dt);

  kToken m_stateName;
  kToken m_driveEntry;
  float m_driveClock = 0.0f;
  bool m_tooCloseReported = false;
  kVectorF3 m_pitReturnReported;
  s32 m_alphaReported = -1;
  // The jump's rise: seconds into it (negative before it starts), and the body's own snap
  // distance, put back on landing.
  float m_jumpRiseClock = -1.0f;
  float m_jumpSnapDistance = -1.0f;
  bool m_jumpRiseDone = false;
  bool m_jumpingReported = false;
  bool m_jumpTopReported = false;
  // The object carrying the hero (by id, -1 for none), the vine's spring it holds, and the
  // seconds since the ride was last reported.
  s32 m_carrierId = -1;
  s32 m_vineBoneReported = -1;
  float m_rideClock = 0.0f;
};

// The hero kind of the sample: the standard hero's items, making sample heroes.
class aSampleHeroArchetype : public aStandardHeroArchetype {
  K_DECLARE_FACTORY(aSampleHeroArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleHeroArchetype);
