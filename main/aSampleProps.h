#pragma once
// The sample's props: a statue that tells when it shatters, a pillar that tells its fading and a
// plant that tells what enters it and what it plays.
#include "game/PropSystem/aAlphaProp.h"
#include "game/PropSystem/aReactiveProp.h"
#include "game/PropSystem/aShatteringProp.h"

// A shattering statue that reports when it breaks.
class aSampleStatue : public aShatteringProp {
 public:
  void tick(float dt) override;
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);

 private:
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

K_DECLARE_REGISTER_FACTORY(aSampleStatueArchetype);
K_DECLARE_REGISTER_FACTORY(aSamplePillarArchetype);
K_DECLARE_REGISTER_FACTORY(aSamplePlantArchetype);
