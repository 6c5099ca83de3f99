#pragma once
// The sample's blast effect: until the game has effects of its own, the object a shotgun blast
// or a collected pickup makes reports where it was made and how it was turned, and the
// emittance colour it is sent ("message_setEmittance"), and removes itself on its first tick.
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aSampleBlastEffect : public kGameObject {
 public:
  aSampleBlastEffect() = default;

  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float dt) override;
  void message_setEmittance(const kVectorF3& colour);

 private:
  bool m_removed = false;
};

class aSampleBlastEffectArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleBlastEffectArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSampleBlastEffectArchetype);
