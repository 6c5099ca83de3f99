#pragma once
// The sample's ballistic trap: the game's trap, reporting its activation, each shot with the
// point it leaves from, and each change between shooting and holding its fire.
#include "game/BallisticTrapSystem/aBallisticTrap.h"

class aSampleTrap : public aBallisticTrap {
 public:
  aSampleTrap() = default;

  void onActivate() override;
  void tick(float seconds) override;

 private:
  void reportShooting();

  bool m_shootingReported = false;
};

class aSampleTrapArchetype : public aBallisticTrapArchetype {
  K_DECLARE_FACTORY(aSampleTrapArchetype, aBallisticTrapArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleTrapArchetype);
