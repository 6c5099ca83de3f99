#pragma once
// The sample level's watch ("aSampleLevelWatch"): a placed object with no body that, from its
// first tick on, prints what the sample shows of the running level (checkpoints, doors, zones,
// platforms, the floor built in code, the water, cameras and lights) and steers the debug fly camera
// while controller 0 holds the minus button. The game's own objects print nothing.
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class kGameLevel;

class aSampleLevelWatch : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aSampleLevelWatch() = default;
  ~aSampleLevelWatch() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float timeStep) override;

 private:
  kGameLevel* m_pWatched = nullptr;
  // The level's water was active at the last tick.
  bool m_waterActive = false;
};

class aSampleLevelWatchArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleLevelWatchArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleLevelWatchArchetype);
