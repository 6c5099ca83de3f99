#pragma once
// The pots of the alcove's spawner: small throwable props that tell their name and place as
// they are made, which spawner made them, and their end, whether thrown to pieces or recycled.
#include "game/ThrowableSystem/aThrowableProp.h"

class aSamplePot : public aThrowablePropSmall {
 public:
  aSamplePot() = default;
  ~aSamplePot() override;

  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void setCreator(s32 creatorId) override;
  void overrideConstraint(kiConstraint* constraint) override;
};

class aSamplePotArchetype : public aThrowablePropSmallArchetype {
  K_DECLARE_FACTORY(aSamplePotArchetype, aThrowablePropSmallArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aSamplePotArchetype);
