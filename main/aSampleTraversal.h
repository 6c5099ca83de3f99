#pragma once
// The sample level's traversal pieces until the hero, the throwables and the trigger zones
// arrive: a grind rail that reports its segments and boxes as it is made, a throwable crate,
// and a pit that checks its own box for characters each tick and calls its entry operation
// for each one found inside (once per stay).
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/GrindableRailSystem/aGrindableRail.h"
#include "game/PitSystem/aPitZone.h"
#include "game/ThrowableSystem/aiThrowableObject.h"

class aSampleGrindRailArchetype : public aGrindableRailArchetype {
  K_DECLARE_FACTORY(aSampleGrindRailArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aSampleThrowableCrate : public kGameObject, public aiThrowableObject {
 public:
  s32 getThunk(const char* name) const override;
  void onActivate() override;

  kVectorF3 getActionablePoint() override { return getPosition(); }
  void showActionableIndicator(bool) override {}
  bool isAutomaticallyActioned() override { return false; }
  void hasBeenPickedUp(aiThrowableObjectHandler&) override {}
  void moveToAttachmentPoint(float) override {}
  void hasBeenThrown(s32, const kVectorF3& velocity) override { m_velocity = velocity; }
  kTransform getRigidAttachmentOffset() const override { return kTransform(); }
  kVectorF3 getPickUpPoint(const kVectorF3& holder, const float&) const override { return holder; }
  bool requiresTwoHands() const override { return false; }
  kVectorF3 getLightDropVelocity() const override { return kVectorF3(); }
  kCollisionInstance* getCollisionInstance() const override { return nullptr; }

 private:
  kVectorF3 m_velocity;
};

class aSampleThrowableCrateArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleThrowableCrateArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aSamplePit : public aPitZone {
 public:
  void onEnterTriggerZone(kGameObject& object) override;
};

class aSamplePitArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSamplePitArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aSamplePit>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aSampleGrindRailArchetype);
K_DECLARE_REGISTER_FACTORY(aSampleThrowableCrateArchetype);
K_DECLARE_REGISTER_FACTORY(aSamplePitArchetype);
