#pragma once
// A box volume that pushes what stands in it (belts, flowing water, wind): each frame every
// conveyable object inside is moved by the zone's velocity times the frame time. While its
// state-altering level event runs the zone uses its alternate velocity instead. Both
// velocities are fixed in world space when the zone is made.
#include "engine/core/Math/kVectorF3.h"
#include "game/MiscZoneSystem/aZoneBase.h"

class aConveyorZoneArchetype;

class aConveyorZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  void tick(float frameTime) override;
  void onActivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  // Level-event handler for both the start and the end of the state-altering event.
  void event_stateAlteringEventChange(s32 instigator, s32 running);

  const kVectorF3& getNormalVelocity() const { return m_normalVelocity; }
  const kVectorF3& getAlternateVelocity() const { return m_alternateVelocity; }
  bool isInAlternateState() const { return m_alternateState; }

 private:
  void followStateAlteringEvent();

  kVectorF3 m_normalVelocity;
  kVectorF3 m_alternateVelocity;
  kToken m_stateAlteringEvent;
  bool m_mustHaveGroundContact = true;
  bool m_alternateState = false;
  bool m_savedAlternateState = false;
};

class aConveyorZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aConveyorZoneArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aConveyorZone>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aConveyorZoneArchetype);
