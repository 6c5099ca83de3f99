#pragma once
// The sample's blast effect: until the game has effects of its own, the object a shotgun blast
// makes at the muzzle reports where it was made and how it was turned, and removes itself on
// its first tick.
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aSampleBlastEffect : public kGameObject {
 public:
  aSampleBlastEffect() = default;

  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float dt) override;

 private:
  bool m_removed = false;
};

class aSampleBlastEffectArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleBlastEffectArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleBlastEffectArchetype);
