#pragma once
// The sample's props: a barrel that takes the player's swing, as the sentry does, until the
// hero's weapon strikes what it meets.
#include "game/PropSystem/aProp.h"

class aSampleBarrel : public aProp {
 public:
  static constexpr float SWING_REACH = 2.0f;

  aSampleBarrel() = default;

  void tick(float dt) override;
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);

 private:
  // A swing lands once, as it starts.
  void takePlayerSwing();

  bool m_playerSwinging = false;
};

class aSampleBarrelArchetype : public aPropArchetype {
  K_DECLARE_FACTORY(aSampleBarrelArchetype, aPropArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleBarrelArchetype);
