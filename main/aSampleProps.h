#pragma once
// The sample's props: a barrel and a statue that take the player's swing, as the sentry does,
// until the hero's weapon strikes what it meets, and a pillar that tells its fading.
#include "game/PropSystem/aAlphaProp.h"
#include "game/PropSystem/aProp.h"
#include "game/PropSystem/aReactiveProp.h"
#include "game/PropSystem/aShatteringProp.h"

// Hits the target with the player's swing as the swing starts, when the player is within reach.
void sampleTakePlayerSwing(kGameObject& target, bool& playerSwinging);

class aSampleBarrel : public aProp {
 public:
  static constexpr float SWING_REACH = 2.0f;

  aSampleBarrel() = default;

  void tick(float dt) override;
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);

 private:
  bool m_playerSwinging = false;
};

class aSampleBarrelArchetype : public aPropArchetype {
  K_DECLARE_FACTORY(aSampleBarrelArchetype, aPropArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

// A shattering statue that reports when it breaks.
class aSampleStatue : public aShatteringProp {
 public:
  void tick(float dt) override;
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);

 private:
  bool m_playerSwinging = false;
  bool m_shatterReported = false;
};

class aSampleStatueArchetype : public aShatteringPropArchetype {
  K_DECLARE_FACTORY(aSampleStatueArchetype, aShatteringPropArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

// An alpha prop that reports the camera's calls.
class aSamplePillar : public aAlphaProp {
 public:
  void alphaOut() override;
  void alphaIn() override;
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
};

class aSamplePillarArchetype : public aAlphaPropArchetype {
  K_DECLARE_FACTORY(aSamplePillarArchetype, aAlphaPropArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

// A reactive plant that reports each entry into its zone and each animation it starts.
class aSamplePlant : public aReactiveProp {
 public:
  void onEnterTriggerZone(kGameObject& object) override;
  void onAnimationStart(const kToken& name) override;
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
};

class aSamplePlantArchetype : public aReactivePropArchetype {
  K_DECLARE_FACTORY(aSamplePlantArchetype, aReactivePropArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleBarrelArchetype);
K_DECLARE_REGISTER_FACTORY(aSampleStatueArchetype);
K_DECLARE_REGISTER_FACTORY(aSamplePillarArchetype);
K_DECLARE_REGISTER_FACTORY(aSamplePlantArchetype);
